#pragma once
#include "order/CopyGeometry.h"
#include "platform/image/ImageIO.h"

#include <QImage>
#include <QString>

// One checked photo as the preparation reads it from its tile.
struct CopyRequest {
    QString fullPath;
    QString fileName;
    int index = 0; // position in the photo list, unchecked photos counted
    CropSettings crop;
    QSize pictureSize; // the photo's size as its tile last saw it; empty when unknown
};

// What the preparation writes back into the tile.
struct CopyResult {
    bool dealFailed = false;
    QString destComment;
    bool saved = false; // destPath and the pixel sizes are new only when a copy was saved
    QString destPath;
    int destSize = 0;
    int realPixelX = 0;
    int realPixelY = 0;
};

// Makes the upload copies of one preparation in one folder: each photo cut
// or padded to its print's aspect and saved in its own format (JPEG at
// quality 100), refused when larger than the service takes.
class UploadCopy {
public:
    static constexpr qint64 MaxBytes = 8'000'000;
    static const QString TooLargeText;        // "文件长度超过限制，将不上传。"
    static const QString ProcessingErrorText; // "文件处理过程中出错，将不上传。"

    // The service takes copies up to MaxBytes, that size included.
    static bool fitsLimit(qint64 bytes) { return bytes <= MaxBytes; }

    explicit UploadCopy(const QString& outDir) : outDir_(outDir) {}

    // outDir/<index>_<fileName>
    static QString destFilePath(const QString& outDir, int index, const QString& fileName);
    // outDir/<fileName>: the empty file left for a photo that could not be made.
    static QString failedFilePath(const QString& outDir, const QString& fileName);

    // Never throws: every failure ends in the result.
    CopyResult make(const CopyRequest& request);

    // make() in its two halves, so the next photo can be read while this one
    // is written. load() reads the photo and plans its copy, writing nothing,
    // and may run on any thread; save() writes the copy, cut or padded from
    // the photo as it is encoded (never made whole beside it), or the
    // placeholder of a failure, and gives the result.
    struct Loaded {
        QImage photo;
        CopyPlan plan;
        fx::SaveParams params;
        bool ok = false;
    };
    static Loaded load(const CopyRequest& request);
    CopyResult save(const CopyRequest& request, Loaded loaded);

private:
    // The remark of a copy that could not be made, and its empty placeholder.
    CopyResult failure(const CopyRequest& request);

    QString outDir_;
};
