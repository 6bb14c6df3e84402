// Peak memory of one picture's way through the client, for
// bench/image/peak-memory.sh.
//
//   image_peak_memory make DIR       writes the damaged and extreme samples
//   image_peak_memory MODE FILE      takes FILE one way and prints the rise of
//                                    the process's peak resident memory:
//     load     read whole
//     thumb    the folder load's tile: a thumbnail read, then fitted to the tile
//     jpeg     read, then saved as a JPEG at quality 100
//     library  through the main window: the folder loaded, the photo shown,
//              turned left, cut to a centre window and brightened, each
//              edit saved over the file with its tile rebuilt
//     copy     the upload preparation of two such photos, each padded to a
//              3 : 2 print and saved in its own format
#include "BenchPhotos.h"
#include "MainWindowSteps.h"
#include "app/Sglobal.h"
#include "app/StartUp.h"
#include "controls/SMyShape.h"
#include "order/ThreadUploadPrepare.h"
#include "order/UploadCopy.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Exception.h"
#include "platform/ImageView.h"
#include "platform/SkinControls.h"
#include "platform/image/ImageIO.h"
#include "tests/image/ImageTestUtil.h"
#include "workspace/ThreadImportPic.h"
#include "workspace/sFormAdj.h"
#include "workspace/sFormAdjConfirm.h"
#include "workspace/sFormMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <vector>
#include <zlib.h>

using namespace imagetest;

namespace {

using benchwindow::repaintShown;
using benchwindow::whenModal;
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

// A drawing or a cut-out on a transparent ground: a disc, a band fading
// from opaque to clear, and nothing elsewhere.
QImage cutOut(int side) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 40, 30));
    p.drawEllipse(QRect(side / 8, side / 8, side / 2, side / 2));
    QLinearGradient fade(0, 0, side, 0);
    fade.setColorAt(0, QColor(20, 90, 200, 255));
    fade.setColorAt(1, QColor(20, 90, 200, 0));
    p.fillRect(QRect(0, side * 3 / 4, side, side / 8), fade);
    return image;
}

// A flat opaque picture with a few shapes: a scan of a drawing.
QImage drawing(int side) {
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(QColor(240, 236, 220));
    QPainter p(&image);
    p.setPen(QPen(QColor(30, 30, 30), 9));
    p.setBrush(QColor(90, 160, 60));
    p.drawRect(QRect(side / 10, side / 10, side / 3, side / 4));
    p.drawEllipse(QRect(side / 2, side / 2, side / 3, side / 3));
    return image;
}

QByteArray encoded(const QImage& image, fx::ImageFormat format,
                   fx::TiffCompression tiff = fx::TiffCompression::Lzw) {
    fx::SaveParams params;
    params.tiffCompression = tiff;
    return fx::ImageIO::encode(image, format, params);
}

// A black-and-white bitmap, a bit a pixel: the most pixels a BMP holds for
// its size, which the loader takes without a budget of its own.
QByteArray bitmap1(int width, int height) {
    const int stride = (width + 31) / 32 * 4;
    const int pixelsAt = 14 + 40 + 8;
    QByteArray b("BM");
    const auto u32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            b.append(char(v >> (8 * i) & 0xff));
    };
    u32(quint32(pixelsAt + stride * height));
    u32(0);
    u32(pixelsAt);
    u32(40);
    u32(quint32(width));
    u32(quint32(height));
    le16(b, 1);
    le16(b, 1);
    for (int i = 0; i < 6; ++i)
        u32(i == 4 ? 2 : 0); // no compression, sizes and resolution unset, 2 colours
    u32(0x00000000);
    u32(0x00ffffff);
    for (int y = 0; y < height; ++y)
        b.append(QByteArray(stride, (y / 64) % 2 ? '\xf0' : '\x0f'));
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
    // The largest pictures a load accepts from a small file: what an honest
    // file of that size may cost. The cut-outs are the largest a GIF's
    // screen and frame together may be; the TIFF holds its strip buffer
    // beside the picture; the bitmap is as large as its own bytes allow
    // within the same budget.
    const QImage transparent = cutOut(7300);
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
        {"gif-alpha-7300x7300.gif", encoded(transparent, fx::ImageFormat::Gif)},
        {"png-alpha-7300x7300.png", encoded(transparent, fx::ImageFormat::Png)},
        {"png-rgb-8000x8000.png", encoded(drawing(8000), fx::ImageFormat::Png)},
        {"tiff-alpha-5792x5792.tif",
         encoded(cutOut(5792), fx::ImageFormat::Tiff, fx::TiffCompression::Deflate)},
        {"bmp-1bit-8000x8000.bmp", bitmap1(8000, 8000)},
    };
    for (const auto& s : samples)
        if (!write(dir + QLatin1Char('/') + QLatin1String(s.name), s.bytes)) {
            std::fprintf(stderr, "cannot write %s\n", s.name);
            return 1;
        }
    return 0;
}

struct Outcome {
    const char* what = "done";
    QSize size;
};

Outcome load(const QString& path) {
    return {"loaded", fx::ImageIO::load(path).size()};
}

// As the folder load makes a tile's picture.
Outcome thumb(const QString& path) {
    QSize full;
    const QImage read = fx::ImageIO::loadThumbnail(path, SMyShape::kThumbSide, &full);
    const QImage tile = SMyShape::thumbnailOf(read, full);
    return {"loaded", full};
}

Outcome saveAsJpeg(const QString& path) {
    fx::SaveParams params;
    const QImage picture = fx::ImageIO::load(path, &params);
    params.jpegQuality = 100;
    QTemporaryDir out;
    fx::ImageIO::save(picture, out.filePath(QStringLiteral("copy.jpg")), params);
    return {"saved", picture.size()};
}

// The folder is loaded before the measure starts, with the photo kept aside,
// so the window's own start costs nothing here.
Outcome library(const QString& path, long* before) {
    QTemporaryDir work;
    workPath = work.path();
    const QString folder = work.filePath(QStringLiteral("photos"));
    QDir().mkpath(folder);
    createForms(*fx::Application::instance());
    FormMain->resize(1024, 768);
    FormMain->show();
    fx::Application::processMessages();
    fx::dialogHooks().messageBox = [](const QString&, fx::MsgType, fx::MsgButtons) {
        return int(fx::mrNo); // no backup before the cut
    };
    *before = peakKb();

    const QString photo = folder + QLatin1Char('/') + QFileInfo(path).fileName();
    QFile::copy(path, photo);
    FormMain->bsSkinComboBox1->insertItem(0, folder);
    FormMain->bsSkinComboBox1->setItemIndex(0);
    while (ThreadImportPic::liveCount() > 0)
        fx::Application::processMessages();
    if (FormMain->photoList->isEmpty())
        return {"refused"};
    FormMain->ShowThumbnail(FormMain->photoList->first());
    repaintShown();
    fx::ImageView* view = FormMain->ImageEnView1;
    const QSize size = view->image().size();
    if (size.isEmpty())
        return {"refused"};

    FormMain->ImgBtn10Click();
    repaintShown();
    const QSize turned = view->image().size();
    view->setSelection(QRect(turned.width() / 20, turned.height() / 20, turned.width() * 9 / 10,
                             turned.height() * 9 / 10));
    FormMain->ImgBtn12Click();
    repaintShown();
    whenModal(FormAdj, [] {
        FormAdj->TrackBar6->setValue(30);
        whenModal(FormAdjConfirm, [] { FormAdjConfirm->bsSkinButton3->click(); });
        FormAdj->bsSkinButton1->click();
    });
    FormMain->ImgBtn17Click();
    repaintShown();
    return {"edited", size};
}

Outcome copy(const QString& path) {
    QTemporaryDir work;
    const QString second = work.filePath(QStringLiteral("second.") + QFileInfo(path).suffix());
    QFile::copy(path, second);
    QList<SMyShape*> tiles;
    for (const QString& photo : {path, second}) {
        auto* tile = new SMyShape;
        // As the folder load made it: the thumbnail tells the photo's size.
        QSize full;
        const QImage thumb = fx::ImageIO::loadThumbnail(photo, SMyShape::kThumbSide, &full);
        tile->SetGlyph(thumb, full);
        tile->FullPath = photo;
        tile->SetFileName(QFileInfo(photo).fileName());
        tile->SetCheck(true);
        tile->PrintMode = 2; // the whole picture on a 3 : 2 print
        tile->printModeW = 60;
        tile->printModeH = 40;
        tile->expireLeft = 0;
        tile->expireTop = 0;
        tiles << tile;
    }
    QTemporaryDir out;
    auto* worker = new ThreadUploadPrepare(true, out.path(), nullptr, &tiles);
    worker->start();
    worker->waitFor();
    Outcome o{"copied", QSize(tiles[0]->realPixelX, tiles[0]->realPixelY)};
    for (const SMyShape* tile : tiles)
        if (tile->dealFailed)
            o.what = tile->destComment == UploadCopy::TooLargeText ? "too-large" : "refused";
    qDeleteAll(tiles);
    return o;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && !std::strcmp(argv[1], "make"))
        return make(QString::fromLocal8Bit(argv[2]));
    const char* modes[] = {"load", "thumb", "jpeg", "library", "copy"};
    if (argc != 3 || std::none_of(std::begin(modes), std::end(modes),
                                  [&](const char* m) { return !std::strcmp(argv[1], m); })) {
        std::fprintf(stderr, "usage: %s make DIR | load|thumb|jpeg|library|copy FILE\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    const QString path = QString::fromLocal8Bit(argv[2]);
    std::unique_ptr<fx::Application> app;
    if (mode == "library" || mode == "copy") {
        benchphotos::headless();
        app = std::make_unique<fx::Application>(argc, argv);
    }
    long before = peakKb();
    Outcome outcome;
    try {
        if (mode == "load")
            outcome = load(path);
        else if (mode == "thumb")
            outcome = thumb(path);
        else if (mode == "jpeg")
            outcome = saveAsJpeg(path);
        else if (mode == "library")
            outcome = library(path, &before);
        else
            outcome = copy(path);
    } catch (const fx::EFOpenError&) {
        outcome.what = "refused";
    } catch (const fx::Exception&) {
        outcome.what = "failed";
    }
    std::printf("%s %ld %dx%d\n", outcome.what, (peakKb() - before) / 1024, outcome.size.width(),
                outcome.size.height());
    std::fflush(stdout);
    // The windows are left to the system: their teardown is no part of the measure.
    std::_Exit(0);
}
