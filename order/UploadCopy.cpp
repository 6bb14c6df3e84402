#include "order/UploadCopy.h"

#include "app/Sglobal.h"
#include "platform/image/ImageIO.h"

#include <QFile>
#include <exception>

const QString UploadCopy::TooLargeText = QStringLiteral("文件长度超过限制，将不上传。");
const QString UploadCopy::ProcessingErrorText = QStringLiteral("文件处理过程中出错，将不上传。");

QString UploadCopy::destFilePath(const QString& outDir, int index, const QString& fileName) {
    return outDir + QLatin1Char('/') + QString::number(index) + QLatin1Char('_') + fileName;
}

QString UploadCopy::failedFilePath(const QString& outDir, const QString& fileName) {
    return outDir + QLatin1Char('/') + fileName;
}

UploadCopy::Loaded UploadCopy::load(const CopyRequest& request) {
    Loaded l;
    try {
        l.photo = fx::ImageIO::load(request.fullPath, &l.params);
        l.plan = CopyGeometry::plan(l.photo.size(), request.crop);
        l.ok = true;
    } catch (const std::exception&) {
        l.photo = QImage();
    }
    return l;
}

CopyResult UploadCopy::save(const CopyRequest& request, Loaded loaded) {
    if (!loaded.ok)
        return failure(request);
    CopyResult r;
    try {
        const QString dest = destFilePath(outDir_, request.index, request.fileName);
        const CopyPlan& plan = loaded.plan;
        fx::SaveParams& params = loaded.params;

        // The loaded file's parameters go on; prints are made from the best
        // JPEG, and "1 dpi" from some cameras would print at a silly size.
        params.jpegQuality = 100;
        // Half-resolution colour, whatever the photo had: full colour makes
        // a copy half as large again, against the service's size limit.
        params.jpegSubsampling = fx::SaveParams().jpegSubsampling;
        if (params.dpiY == 1)
            params.dpiY = 96;
        if (params.dpiX == 1)
            params.dpiX = 96;
        // A padded copy is white around the photo; a cut one lies within it.
        const fx::ImageIO::Placement placement{plan.canvas, plan.source, plan.at,
                                               plan.pad ? Qt::white : Qt::black};
        fx::ImageIO::save(loaded.photo, placement, dest, params);
        r.saved = true;
        r.destPath = dest;
        r.realPixelX = plan.canvas.width();
        r.realPixelY = plan.canvas.height();

        const qint64 size = fileSizeOfPath(dest);
        r.destSize = int(qMin<qint64>(size, INT_MAX));
        if (!fitsLimit(size)) {
            r.dealFailed = true;
            r.destComment = TooLargeText;
        }
    } catch (const std::exception&) {
        return failure(request);
    }
    return r;
}

CopyResult UploadCopy::failure(const CopyRequest& request) {
    CopyResult r;
    r.dealFailed = true;
    r.destComment = ProcessingErrorText;
    // The size of an earlier copy would be shown against this failure.
    r.destSize = 0;
    // The placeholder never empties a file with content: its name can be
    // another photo's copy ("1_b.jpg") or, for photos kept in the temp
    // folder itself, the photo.
    QFile f(failedFilePath(outDir_, request.fileName));
    if (!f.exists() || f.size() == 0) {
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.close();
    }
    return r;
}

CopyResult UploadCopy::make(const CopyRequest& request) {
    return save(request, load(request));
}
