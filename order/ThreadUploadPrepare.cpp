#include "order/ThreadUploadPrepare.h"

#include "controls/SMyShape.h"
#include "platform/WindowMessage.h"

ThreadUploadPrepare::ThreadUploadPrepare(bool createSuspended, const QString& outDir,
                                         QObject* notifyWnd, QList<SMyShape*>* photos)
    : fx::WorkerThread(true), outDir(outDir), notifyWnd(notifyWnd), photos_(photos) {
    if (!createSuspended)
        start();
}

QString ThreadUploadPrepare::DestFilePath(const SMyShape* photo, int index) const {
    return UploadCopy::destFilePath(outDir, index, photo->FileName());
}

QString ThreadUploadPrepare::FailedFilePath(const SMyShape* photo) const {
    return UploadCopy::failedFilePath(outDir, photo->FileName());
}

static_assert(CropSettings::unsetOffset == SMyShape::kCropUnset);

CopyRequest ThreadUploadPrepare::requestOf(const SMyShape* photo, int index) {
    CopyRequest r;
    r.fullPath = photo->FullPath;
    r.fileName = photo->FileName();
    r.index = index;
    r.crop.printSize = photo->PrintSize;
    r.crop.printMode = photo->PrintMode;
    r.crop.printModeW = photo->printModeW;
    r.crop.printModeH = photo->printModeH;
    r.crop.expireLeft = photo->expireLeft;
    r.crop.expireTop = photo->expireTop;
    r.crop.expireWidth = photo->expireWidth;
    r.crop.expireHeight = photo->expireHeight;
    r.crop.panelWidth = photo->panelWidth;
    r.crop.panelHeight = photo->panelHeight;
    return r;
}

void ThreadUploadPrepare::applyResult(SMyShape* photo, const CopyResult& result) {
    photo->dealFailed = result.dealFailed;
    photo->destComment = result.destComment;
    photo->destSize = result.destSize;
    if (result.saved) {
        photo->destPath = result.destPath;
        photo->realPixelX = result.realPixelX;
        photo->realPixelY = result.realPixelY;
    }
}

void ThreadUploadPrepare::Execute() {
    imageCount = 0;
    UploadCopy maker(outDir);
    for (int i = 0;; ++i) {
        bool end = false;
        SMyShape* photo = nullptr;
        CopyRequest request;
        synchronize([&] {
            if (!photos_ || i >= photos_->size()) {
                end = true;
                return;
            }
            photo = photos_->at(i);
            if (photo && photo->GetCheck())
                request = requestOf(photo, i);
            else
                photo = nullptr;
        });
        if (end || stopRequested())
            break;
        if (!photo)
            continue;

        ++imageCount;
        fx::sendMessage(notifyWnd, fx::WM_PREPARE_PROGRESS, imageCount, 0);
        const CopyResult result = maker.make(request);
        synchronize([&] {
            if (photos_ && photos_->contains(photo))
                applyResult(photo, result);
        });
    }
    fx::sendMessage(notifyWnd, fx::WM_PREPARE_DONE, imageCount, 0);
}
