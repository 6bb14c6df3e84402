// The upload preparation of generated 12-megapixel JPEGs: each cut to its
// print's aspect and saved at quality 100, one after another as the
// preparation worker makes them. run.sh beside it times `vips crop` over the
// same cuts.
//
//   order_prepare_bench cuts <folder> <count>       one line a photo: file left top width height
//   order_prepare_bench prepare <folder> <count>    the time of the preparation in ms
#include "BenchPhotos.h"
#include "order/CopyGeometry.h"
#include "order/UploadCopy.h"
#include "platform/image/ImageIO.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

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

int prepare(const QString& folder, int count) {
    QTemporaryDir out;
    std::vector<CopyRequest> requests;
    for (int n = 0; n < count; ++n)
        requests.push_back(requestFor(folder, n));
    UploadCopy maker(out.path());
    const double t0 = benchphotos::nowMs();
    for (const CopyRequest& r : requests) {
        const CopyResult result = maker.make(r);
        if (result.dealFailed) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(r.fileName),
                         qPrintable(result.destComment));
            return 1;
        }
    }
    std::printf("prepared %d in %.1f ms\n", count, benchphotos::nowMs() - t0);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args[1] == QLatin1String("cuts"))
        return cuts(args[2], args[3].toInt());
    if (args.size() >= 4 && args[1] == QLatin1String("prepare"))
        return prepare(args[2], args[3].toInt());
    std::fprintf(stderr, "usage: %s cuts|prepare <folder> <count>\n", argv[0]);
    return 2;
}
