// Peak memory of one picture load, for bench/image/peak-memory.sh.
//
//   image_peak_memory make DIR          writes the damaged and extreme samples
//   image_peak_memory load|thumb FILE   loads FILE (whole, or as a 160-pixel
//                                       thumbnail) and prints the rise of the
//                                       process's peak resident memory
#include "platform/Exception.h"
#include "platform/image/ImageIO.h"
#include "tests/image/ImageTestUtil.h"

#include <QFile>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
#include <sys/resource.h>
#include <vector>
#include <zlib.h>

using namespace imagetest;

namespace {

long peakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A grey picture through libjpeg, baseline or progressive, with optimised
// Huffman tables so the largest honest picture stays under 1 MB.
QByteArray jpeg(int width, int height, bool progressive) {
    const std::vector<unsigned char> row(size_t(width) * 3, 128);
    return libjpegFile(width, height, 3, JCS_RGB, row.data(), {}, progressive, true);
}

QByteArray gif(int screenWidth, int screenHeight, int width, int height) {
    QByteArray b("GIF89a");
    le16(b, screenWidth);
    le16(b, screenHeight);
    b.append("\x80\x00\x00", 3);
    b.append("\x00\x00\x00\xff\xff\xff", 6);
    b.append(',');
    le16(b, 0);
    le16(b, 0);
    le16(b, width);
    le16(b, height);
    b.append("\x00\x02", 2);
    // Real LZW data for a while (clear codes), so the decoder gets going.
    for (int i = 0; i < 14; ++i)
        b.append("\xff", 1).append(QByteArray(255, '\x44'));
    b.append("\x00;", 2);
    return b;
}

bool write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

int make(const QString& dir) {
    const int w = 30000, h = 13333;
    const QByteArray smallBaseline = jpeg(64, 48, false), smallProgressive = jpeg(64, 48, true);
    QByteArray textChunk = pngHeaderOnly(1, 1) + pngChunk("tEXt", QByteArray(160, 'x'), 0x7fffffff);
    QByteArray junk(1000 * 1000, '\0');
    for (qsizetype i = 0; i < junk.size(); ++i)
        junk[i] = char((i * 7919) >> 3);
    // The largest grey picture whose file stays under 1 MB and that a load
    // still accepts: what an honest file of that size may cost.
    const struct {
        const char* name;
        QByteArray bytes;
    } samples[] = {
        {"png-text-chunk-2g.png", textChunk},
        {"png-text-chunk-2g-named.jpg", textChunk},
        {"jpeg-baseline-30000x13333.jpg", withSize(smallBaseline, w, h)},
        {"jpeg-progressive-30000x13333.jpg", withSize(smallProgressive, w, h)},
        {"gif-30000x13333.gif", gif(w, h, w, h)},
        {"gif-screen-30000x13333.gif", gif(w, h, 16, 16)},
        {"png-30000x13333.png",
         pngHeaderOnly(w, h) + pngChunk("IDAT", QByteArray("\x78\x9c", 2), 2)},
        {"junk-1mb.jpg", junk},
        {"jpeg-grey-8000x8000.jpg", jpeg(8000, 8000, false)},
        {"jpeg-grey-progressive-6000x6000.jpg", jpeg(6000, 6000, true)},
    };
    for (const auto& s : samples)
        if (!write(dir + QLatin1Char('/') + QLatin1String(s.name), s.bytes)) {
            std::fprintf(stderr, "cannot write %s\n", s.name);
            return 1;
        }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && !std::strcmp(argv[1], "make"))
        return make(QString::fromLocal8Bit(argv[2]));
    if (argc != 3 || (std::strcmp(argv[1], "load") && std::strcmp(argv[1], "thumb"))) {
        std::fprintf(stderr, "usage: %s make DIR | load FILE | thumb FILE\n", argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[2]);
    const long before = peakKb();
    const char* outcome = "loaded";
    QSize size;
    try {
        const QImage image = std::strcmp(argv[1], "load") ? fx::ImageIO::loadThumbnail(path, 160)
                                                          : fx::ImageIO::load(path);
        size = image.size();
    } catch (const fx::Exception&) {
        outcome = "refused";
    }
    std::printf("%s %ld %dx%d\n", outcome, (peakKb() - before) / 1024, size.width(), size.height());
    return 0;
}
