// The desktop's shared thumbnail cache: which entries a tile may take
// instead of decoding its photo, which it replaces, how it writes them, and
// the picture sizes read from a file's header alone.
#include "platform/image/ThumbnailCache.h"
#include "ImageTestUtil.h"
#include "TiffWriter.h"
#include "common/TempDir.h"
#include "platform/image/ImageHeader.h"
#include "platform/image/ImageIO.h"
#include "platform/image/ImageOps.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tiffio.h>

using fx::ImageHeader;
using fx::ImageIO;
using fx::ThumbnailCache;

namespace {

const QColor kPhoto(200, 30, 40);  // the photo itself
const QColor kCached(20, 180, 60); // what another program left in the cache

qint64 mtimeOf(const QString& path) {
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_mtime) : -1;
}

// The colour in the middle of a picture, as a JPEG keeps it or not.
bool looksLike(const QImage& picture, const QColor& colour) {
    return imagetest::near(picture.pixel(picture.width() / 2, picture.height() / 2), colour.rgb(),
                           8);
}

unsigned modeOf(const QString& path) {
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
}

// A cache of its own for each test, as XDG_CACHE_HOME names it.
class CacheTest : public ::testing::Test {
public:
    void SetUp() override {
        old_ = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", tmp.file("cache").toLocal8Bit());
        photo = tmp.file(QStringLiteral("照片 one;two.jpg"));
        ImageIO::save(fx::ImageOps::created({400, 300}, kPhoto), photo);
    }
    void TearDown() override {
        ThumbnailCache::flush(); // into this test's cache, not the next one's
        qputenv("XDG_CACHE_HOME", old_);
    }

    QString entry() const { return ThumbnailCache::entryOf(photo); }

    // An entry as another program writes it: a thumbnail of kCached with
    // the given keys only.
    void writeEntry(const QList<std::pair<QString, QString>>& keys, QSize size = {128, 96}) {
        QDir().mkpath(QFileInfo(entry()).path());
        QImage thumb = fx::ImageOps::created(size, kCached);
        for (const auto& [key, value] : keys)
            thumb.setText(key, value);
        ASSERT_TRUE(QImageWriter(entry(), "png").write(thumb));
    }
    QList<std::pair<QString, QString>> uriAndMTime(qint64 mtimeShift = 0) const {
        return {{"Thumb::URI", QString::fromLatin1(ThumbnailCache::uriOf(photo))},
                {"Thumb::MTime", QString::number(mtimeOf(photo) + mtimeShift)}};
    }
    QImage readEntry() const {
        QImageReader reader(entry(), "png");
        return reader.read();
    }

    TempDir tmp;
    QString photo;

private:
    QByteArray old_;
};

} // namespace

// The name is the MD5 of the file's URI, percent-encoded as GLib encodes it:
// the standard's own example, and a path with bytes that must be escaped.
TEST(ThumbnailCacheNames, EntryIsTheMd5OfTheUri) {
    const QByteArray old = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", "/tmp/xdg-cache");
    EXPECT_EQ(ThumbnailCache::entryOf("/home/jens/photos/me.png"),
              "/tmp/xdg-cache/thumbnails/normal/c6ee772d9e49320e97ec29a7eb5b1697.png");
    EXPECT_EQ(ThumbnailCache::uriOf(QStringLiteral("/p/a b;c#d%e!$&'()*+,:=@~_-.照.jpg")),
              "file:///p/a%20b%3Bc%23d%25e!$&'()*+,:=@~_-.%E7%85%A7.jpg");
    // A relative XDG_CACHE_HOME does not count.
    qputenv("XDG_CACHE_HOME", "relative/cache");
    EXPECT_EQ(ThumbnailCache::folder(), QDir::homePath() + "/.cache/thumbnails");
    qputenv("XDG_CACHE_HOME", old);
}

// Which entry a tile takes, and what the cache holds afterwards.
TEST_F(CacheTest, EntriesTakenIgnoredAndReplaced) {
    struct Case {
        const char* name;
        std::function<void(CacheTest&)> prepare;
        bool taken;     // the thumbnail is the entry's, the photo is not decoded
        QSize fullSize; // as the tile learns it
        bool rewritten; // afterwards the entry is this client's, of the photo
    };
    const Case cases[] = {
        {"no entry yet", [](CacheTest&) {}, false, {400, 300}, true},
        {"another program's entry: URI and MTime only",
         [](CacheTest& t) { t.writeEntry(t.uriAndMTime()); },
         true,
         {400, 300},
         false},
        {"an entry stating the file's size and sides",
         [](CacheTest& t) {
             auto keys = t.uriAndMTime();
             keys << std::pair{QString("Thumb::Size"), QString::number(QFileInfo(t.photo).size())}
                  << std::pair{QString("Thumb::Image::Width"), QString("800")}
                  << std::pair{QString("Thumb::Image::Height"), QString("600")};
             t.writeEntry(keys);
         },
         true,
         {800, 600},
         false},
        {"sides stated as stored, the thumbnail upright",
         [](CacheTest& t) {
             auto keys = t.uriAndMTime();
             keys << std::pair{QString("Thumb::Image::Width"), QString("800")}
                  << std::pair{QString("Thumb::Image::Height"), QString("600")};
             t.writeEntry(keys, {96, 128});
         },
         true,
         {600, 800},
         false},
        {"stale by MTime",
         [](CacheTest& t) { t.writeEntry(t.uriAndMTime(-1)); },
         false,
         {400, 300},
         true},
        {"stale by Size",
         [](CacheTest& t) {
             auto keys = t.uriAndMTime();
             keys << std::pair{QString("Thumb::Size"), QString("12")};
             t.writeEntry(keys);
         },
         false,
         {400, 300},
         true},
        {"without MTime",
         [](CacheTest& t) { t.writeEntry({t.uriAndMTime().first()}); },
         false,
         {400, 300},
         true},
        {"damaged PNG",
         [](CacheTest& t) {
             t.writeEntry(t.uriAndMTime());
             QByteArray bytes = imagetest::readAll(t.entry());
             imagetest::writeAll(t.entry(), bytes.left(bytes.size() / 2));
         },
         false,
         {400, 300},
         true},
        {"not a PNG at all",
         [](CacheTest& t) {
             t.writeEntry({});
             imagetest::writeAll(t.entry(), "junk");
         },
         false,
         {400, 300},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(tmp.file("cache")).removeRecursively();
        c.prepare(*this);
        QSize full;
        const QImage thumb = ThumbnailCache::thumbnail(photo, &full);
        ThumbnailCache::flush();
        ASSERT_FALSE(thumb.isNull());
        EXPECT_TRUE(looksLike(thumb, c.taken ? kCached : kPhoto));
        EXPECT_EQ(full, c.fullSize);

        const QImage after = readEntry();
        ASSERT_FALSE(after.isNull());
        if (c.rewritten) {
            EXPECT_EQ(after.size(), QSize(128, 96));
            EXPECT_TRUE(looksLike(after, kPhoto));
            EXPECT_EQ(after.text("Thumb::URI").toLatin1(), ThumbnailCache::uriOf(photo));
            EXPECT_EQ(after.text("Thumb::MTime").toLongLong(), mtimeOf(photo));
            EXPECT_EQ(after.text("Thumb::Size").toLongLong(), QFileInfo(photo).size());
            EXPECT_EQ(after.text("Thumb::Image::Width"), "400");
            EXPECT_EQ(after.text("Thumb::Image::Height"), "300");
        } else {
            EXPECT_TRUE(looksLike(after, kCached)); // left as it was
        }
        // The next open takes what is there now.
        EXPECT_FALSE(ThumbnailCache::lookup(photo).isNull());
    }
}

// Private to the user, and written whole or not at all.
TEST_F(CacheTest, WrittenPrivatelyAndWhole) {
    ThumbnailCache::thumbnail(photo);
    ThumbnailCache::flush();
    const QString normal = QFileInfo(entry()).path();
    EXPECT_EQ(modeOf(entry()), 0600u);
    for (const QString& dir : {normal, QFileInfo(normal).path()})
        EXPECT_EQ(modeOf(dir), 0700u) << dir.toStdString();
    // Nothing but the entry: its temporary file was renamed into place.
    EXPECT_EQ(QDir(normal).entryList(QDir::Files), QStringList{QFileInfo(entry()).fileName()});
}

// A cache that cannot be written costs the tile nothing but the cache.
TEST_F(CacheTest, UnwritableCacheFolderStillGivesTheThumbnail) {
    // A file where the cache folder should be: no one, root included, can
    // make the folders under it.
    imagetest::writeAll(tmp.file("blocked"), "a file");
    qputenv("XDG_CACHE_HOME", tmp.file("blocked").toLocal8Bit());
    QSize full;
    const QImage thumb = ThumbnailCache::thumbnail(photo, &full);
    EXPECT_TRUE(looksLike(thumb, kPhoto));
    EXPECT_EQ(full, QSize(400, 300));
    EXPECT_FALSE(ThumbnailCache::store(photo, thumb, full));
    EXPECT_TRUE(QFileInfo(tmp.file("blocked")).isFile());
}

// A photo rewritten in the same second keeps its MTime, and maybe its size:
// the client's own rewrite replaces the entry, so the old picture never shows.
TEST_F(CacheTest, ARewrittenPhotoGetsItsEntryReplaced) {
    // The entry of the old picture may still be waiting to be written: it
    // must not land over the new one.
    ThumbnailCache::thumbnail(photo);
    const QImage turned = fx::ImageOps::created({300, 400}, kCached);
    ImageIO::save(turned, photo);
    ASSERT_TRUE(ThumbnailCache::store(photo, turned, turned.size()));
    QSize full;
    const QImage thumb = ThumbnailCache::thumbnail(photo, &full);
    EXPECT_EQ(thumb.size(), QSize(96, 128));
    EXPECT_TRUE(looksLike(thumb, kCached));
    EXPECT_EQ(full, QSize(300, 400));
}

// The sides a header states, upright, without the pixels being decoded.
TEST(ImageHeader, SizesOfEveryFormatUpright) {
    TempDir tmp;
    const QImage picture = imagetest::sample(40, 30);
    for (const char* ext : {"jpg", "png", "gif", "bmp", "tif"}) {
        const QString path = tmp.file(QStringLiteral("p.%1").arg(QLatin1String(ext)));
        ImageIO::save(picture, path);
        EXPECT_EQ(ImageHeader::uprightSize(path), QSize(40, 30)) << ext;
    }
    // A JPEG whose EXIF turns it a quarter, and one turned upside down.
    for (const auto& [orientation, size] :
         {std::pair{6, QSize(30, 40)}, std::pair{3, QSize(40, 30)}}) {
        fx::SaveParams params;
        params.exif = imagetest::exifBlock(orientation);
        const QString path = tmp.file(QStringLiteral("o%1.jpg").arg(orientation));
        ImageIO::save(picture, path, params);
        EXPECT_EQ(ImageHeader::uprightSize(path), size) << orientation;
    }
    // A TIFF whose own tag turns it, classic or BigTIFF.
    for (const bool big : {false, true}) {
        const QString tiff = tmp.file(big ? "turned-big.tif" : "turned.tif");
        imagetest::writeTiff(tiff, imagetest::sample(8, 6),
                             {.big = big, .orientation = ORIENTATION_LEFTBOT});
        EXPECT_EQ(ImageHeader::uprightSize(tiff), QSize(6, 8)) << "big " << big;
    }
    // Not a picture, cut off before its frame header, or missing.
    imagetest::writeAll(tmp.file("junk.jpg"), "not a picture");
    EXPECT_TRUE(ImageHeader::uprightSize(tmp.file("junk.jpg")).isEmpty());
    imagetest::writeAll(tmp.file("cut.jpg"), imagetest::readAll(tmp.file("p.jpg")).left(20));
    EXPECT_TRUE(ImageHeader::uprightSize(tmp.file("cut.jpg")).isEmpty());
    EXPECT_TRUE(ImageHeader::uprightSize(tmp.file("none.jpg")).isEmpty());
}
