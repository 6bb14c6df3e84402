// What a file holds beyond the picture the decoders hand back: frames, pages
// and sample depth that a rewrite would lose, JPEG metadata a rewrite must
// carry, and picture data that is damaged though the file looks complete.
#include "ImageTestUtil.h"
#include "common/DiskFull.h"
#include "common/PictureFixtures.h"
#include "common/TempDir.h"
#include "platform/Exception.h"
#include "platform/FileError.h"
#include "platform/image/ImageIO.h"
#include "platform/image/ImageOps.h"

#include <QDir>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>

using namespace fx;
using namespace imagetest;

namespace {

struct Held {
    int frames;
    int bits;
};

Held heldBy(const QString& path) {
    SaveParams params;
    ImageIO::load(path, &params);
    return {params.frameCount, params.bitsPerSample};
}

// A JPEG as a camera or a photo program writes it: JFIF, an XMP packet and a
// comment, from libjpeg directly.
QByteArray jpegWithXmpAndComment(const QByteArray& xmp, const QByteArray& comment) {
    unsigned char row[16 * 3];
    for (int i = 0; i < 16 * 3; ++i)
        row[i] = static_cast<unsigned char>(i * 5);
    return libjpegFile(16, 8, 3, JCS_RGB, row, [&](jpeg_compress_struct* info) {
        const QByteArray app1 = QByteArray("http://ns.adobe.com/xap/1.0/", 29) + xmp;
        jpeg_write_marker(info, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(app1.constData()),
                          unsigned(app1.size()));
        jpeg_write_marker(info, JPEG_COM, reinterpret_cast<const JOCTET*>(comment.constData()),
                          unsigned(comment.size()));
    });
}

} // namespace

TEST(WholeFile, FramesPagesAndSampleDepthAreReported) {
    TempDir dir;
    fixtures::writeAnimatedGif(dir.file("anim.gif"), 3);
    fixtures::writeAnimatedGif(dir.file("still.gif"), 1);
    fixtures::writeTiff(dir.file("two.tif"), 2);
    fixtures::writeTiff(dir.file("one.tif"), 1);
    fixtures::writeTiff(dir.file("deep.tif"), 1, 16);
    fixtures::writePng16(dir.file("deep.png"));
    for (const char* ext : {"jpg", "png", "bmp"})
        ImageIO::save(sample(), dir.file(QStringLiteral("plain.%1").arg(ext)));
    const QSize fixture(8, 6), ours = sample().size();
    const struct {
        const char* name;
        QSize size;
        int frames, bits;
        bool loses;
    } cases[] = {
        {"anim.gif", fixture, 3, 8, true},  {"still.gif", fixture, 1, 8, false},
        {"two.tif", fixture, 2, 8, true},   {"one.tif", fixture, 1, 8, false},
        {"deep.tif", fixture, 1, 16, true}, {"deep.png", fixture, 1, 16, true},
        {"plain.jpg", ours, 1, 8, false},   {"plain.png", ours, 1, 8, false},
        {"plain.bmp", ours, 1, 8, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SaveParams params;
        EXPECT_EQ(ImageIO::load(dir.file(c.name), &params).size(), c.size);
        EXPECT_EQ(params.frameCount, c.frames);
        EXPECT_EQ(params.bitsPerSample, c.bits);
        EXPECT_EQ(params.losesOnRewrite(), c.loses);
    }
    // The first frame is the one shown: red in the GIF, the red page of the TIFF.
    EXPECT_TRUE(near(ImageIO::load(dir.file("anim.gif")).pixel(1, 1), qRgb(255, 0, 0), 0));
    EXPECT_TRUE(near(ImageIO::load(dir.file("two.tif")).pixel(1, 1), qRgb(0xC0, 0, 0), 0));
    // Written back, a file holds one frame at 8 bits: that is what an edit must not do.
    SaveParams params;
    const QImage first = ImageIO::load(dir.file("anim.gif"), &params);
    ImageIO::save(first, dir.file("rewritten.gif"), params);
    EXPECT_EQ(heldBy(dir.file("rewritten.gif")).frames, 1);
}

TEST(WholeFile, JpegXmpAndCommentSurviveAnEdit) {
    TempDir dir;
    const QByteArray xmp = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF/></x:xmpmeta>";
    const QByteArray comment = "Holiday 2026, camera 2";
    const QString path = dir.file("meta.jpg");
    writeAll(path, jpegWithXmpAndComment(xmp, comment));

    SaveParams params;
    const QImage picture = ImageIO::load(path, &params);
    EXPECT_EQ(params.xmp, xmp);
    EXPECT_EQ(params.comment, comment);
    params.exif = exifBlock(1);
    params.jpegQuality = 100;
    ImageIO::save(ImageOps::rotated(picture, 90), path, params);

    SaveParams back;
    EXPECT_EQ(ImageIO::load(path, &back).size(), QSize(8, 16));
    EXPECT_EQ(back.xmp, xmp);
    EXPECT_EQ(back.comment, comment);
    EXPECT_EQ(back.exif, exifBlock(1));
    // Stored where other programs look for them.
    const QByteArray bytes = readAll(path);
    EXPECT_TRUE(bytes.contains(QByteArray("http://ns.adobe.com/xap/1.0/", 29) + xmp));
    EXPECT_TRUE(bytes.contains(comment));

    // Formats without a place for them write the picture without them.
    EXPECT_NO_THROW(ImageIO::save(picture, dir.file("meta.png"), params));
    // A packet too large for one marker is left out, not cut.
    params.xmp = QByteArray(70000, 'x');
    ImageIO::save(picture, path, params);
    ImageIO::load(path, &back);
    EXPECT_TRUE(back.xmp.isEmpty());
    EXPECT_EQ(back.comment, comment);
}

// A JPEG cut short that still ends with its end-of-image marker (a copy
// broken off and closed by a camera or a tool) is as damaged as one without
// it: libjpeg would fill the missing part with grey.
TEST(WholeFile, CutJpegEndingWithItsMarkerIsRefused) {
    TempDir dir;
    ImageIO::save(sample(64, 48), dir.file("good.jpg"));
    const QByteArray good = readAll(dir.file("good.jpg"));
    const qsizetype scan = good.indexOf("\xFF\xDA");
    ASSERT_GT(scan, 0);
    for (double kept : {0.2, 0.5, 0.9}) {
        SCOPED_TRACE(kept);
        const qsizetype cut = scan + qsizetype((good.size() - scan) * kept);
        const QString path = dir.file(QStringLiteral("cut%1.jpg").arg(int(kept * 10)));
        writeAll(path, good.left(cut) + QByteArray("\xFF\xD9", 2));
        EXPECT_THROW(ImageIO::load(path), EFOpenError);
        EXPECT_THROW(ImageIO::loadThumbnail(path, 8), EFOpenError);
    }
    // The whole file still reads, at full size and as a thumbnail.
    EXPECT_EQ(ImageIO::load(dir.file("good.jpg")).size(), QSize(64, 48));
    EXPECT_FALSE(ImageIO::loadThumbnail(dir.file("good.jpg"), 8).isNull());
}

// A save that fails tells the customer why, in words, and leaves the old file.
TEST(WholeFile, FailedSavesNameTheCause) {
    TempDir dir;
    const QString kept = dir.file("kept.bmp");
    ImageIO::save(sample(300, 200), kept); // 180 kB
    const QByteArray before = readAll(kept);
    const auto messageOf = [](const std::function<void()>& save) {
        try {
            save();
        } catch (const EFCreateError& e) {
            return e.message();
        }
        return QStringLiteral("saved");
    };
    const QString longName = dir.file(QString(300, QLatin1Char('n')) + ".png");
    const struct {
        const char* what;
        QString message, cause;
    } cases[] = {
        {"folder gone", messageOf([&] { ImageIO::save(sample(), dir.file("gone/a.png")); }),
         QStringLiteral("文件或文件夹已不存在")},
        {"name too long", messageOf([&] { ImageIO::save(sample(), longName); }),
         QStringLiteral("文件名太长")},
        {"disk full", messageOf([&] {
             const DiskFull full(64 * 1024);
             ImageIO::save(ImageOps::rotated(sample(300, 200), 90), kept);
         }),
         QStringLiteral("磁盘空间不足")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.message.startsWith(QStringLiteral("无法保存文件“")))
            << c.message.toStdString();
        EXPECT_TRUE(c.message.contains(c.cause)) << c.message.toStdString();
        EXPECT_FALSE(c.message.contains(QStringLiteral("Cannot"))) << c.message.toStdString();
    }
    EXPECT_EQ(readAll(kept), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.bmp"});
    // Where the library kept the reason to itself, the place is asked.
    EXPECT_EQ(writeErrorOf(dir.file("gone/a.png"), 0), ENOENT);
    EXPECT_EQ(writeErrorOf(longName, 0), ENAMETOOLONG);
    EXPECT_EQ(writeErrorOf(kept, 0, qint64(1) << 62), ENOSPC);
    EXPECT_EQ(writeErrorOf(kept, 0, 10), 0);
}
