// The upload preparation of generated 12-megapixel JPEGs by the preparation
// worker over checked tiles: each cut to its print's aspect and saved at
// quality 100. run.sh beside it times `vips crop` over the
// same cuts.
//
//   order_prepare_bench cuts <folder> <count>       one line a photo: file left top width height
//   order_prepare_bench prepare <folder> <count>    the time of the preparation in ms
#include "BenchPhotos.h"
#include "controls/SMyShape.h"
#include "order/CopyGeometry.h"
#include "order/ThreadUploadPrepare.h"
#include "order/UploadCopy.h"
#include "platform/image/ImageIO.h"

#include <QApplication>
#include <QList>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Landscape and portrait prints in turn, their windows at different places.
CopyRequest requestFor(const QString& folder, int n) {
    CopyRequest r;
    r.fileName = benchphotos::nameOf(n);
    r.fullPath = folder + QLatin1Char('/') + r.fileName;
    r.index = n;
    r.crop.printMode = n % 2 == 0 ? 1 : 3;
    r.crop.printModeW = 60;
    r.crop.printModeH = 40;
    r.crop.expireWidth = 400;
    r.crop.expireHeight = 300;
    r.crop.expireLeft = (n * 37) % 200;
    r.crop.expireTop = (n * 23) % 100;
    return r;
}

int cuts(const QString& folder, int count) {
    for (int n = 0; n < count; ++n) {
        const CopyRequest r = requestFor(folder, n);
        QSize size;
        fx::ImageIO::loadThumbnail(r.fullPath, 1, &size);
        const CopyPlan plan = CopyGeometry::plan(size, r.crop);
        if (plan.pad) {
            std::fprintf(stderr, "%s: padded, not a cut\n", qPrintable(r.fileName));
            return 1;
        }
        std::printf("%s %d %d %d %d\n", qPrintable(r.fileName), plan.source.x(), plan.source.y(),
                    plan.source.width(), plan.source.height());
    }
    return 0;
}

// Through the preparation worker, over checked tiles, as the upload does it.
int prepare(const QString& folder, int count) {
    QTemporaryDir out;
    QList<SMyShape*> tiles;
    for (int n = 0; n < count; ++n) {
        const CopyRequest r = requestFor(folder, n);
        auto* tile = new SMyShape;
        // As the folder load made it: the thumbnail tells the photo's size.
        QSize full;
        tile->SetGlyph(fx::ImageIO::loadThumbnail(r.fullPath, SMyShape::kThumbSide, &full), full);
        tile->FullPath = r.fullPath;
        tile->SetFileName(r.fileName);
        tile->SetCheck(true);
        tile->PrintMode = r.crop.printMode;
        tile->printModeW = r.crop.printModeW;
        tile->printModeH = r.crop.printModeH;
        tile->expireWidth = r.crop.expireWidth;
        tile->expireHeight = r.crop.expireHeight;
        tile->expireLeft = r.crop.expireLeft;
        tile->expireTop = r.crop.expireTop;
        tiles << tile;
    }
    const double t0 = benchphotos::nowMs();
    auto* worker = new ThreadUploadPrepare(true, out.path(), nullptr, &tiles);
    worker->start();
    worker->waitFor();
    const double ms = benchphotos::nowMs() - t0;
    int failed = 0;
    for (SMyShape* tile : tiles) {
        if (tile->dealFailed) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(tile->FileName()),
                         qPrintable(tile->destComment));
            ++failed;
        }
    }
    qDeleteAll(tiles);
    if (failed)
        return 1;
    std::printf("prepared %d in %.1f ms\n", count, ms);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    benchphotos::headless();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args[1] == QLatin1String("cuts"))
        return cuts(args[2], args[3].toInt());
    if (args.size() >= 4 && args[1] == QLatin1String("prepare"))
        return prepare(args[2], args[3].toInt());
    std::fprintf(stderr, "usage: %s cuts|prepare <folder> <count>\n", argv[0]);
    return 2;
}
