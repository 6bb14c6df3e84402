#include "order/ThreadUploadPrepare.h"

#include "controls/SMyShape.h"
#include "platform/WindowMessage.h"
#include "platform/image/ImageIO.h"

#include <QFileInfo>
#include <future>
#include <optional>
#include <system_error>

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
    r.pictureSize = photo->pictureSize();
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
    // The next photo is read and cut on a second thread while this one is
    // written: the two halves take about as long, so a preparation takes
    // little more than its writing. At most two pictures are held at once,
    // and two only where they fit beside each other, each as large as its
    // tile saw it (unknown, as large as any picture may be).
    const auto heldBytes = [](const CopyRequest& r) {
        return r.pictureSize.isEmpty() ? fx::ImageIO::WorkingBytes
                                       : qint64(r.pictureSize.width()) * r.pictureSize.height() * 4;
    };
    struct Pending {
        SMyShape* photo = nullptr;
        CopyRequest request;
        std::future<UploadCopy::Loaded> loaded;
    };
    std::optional<Pending> pending;
    const auto finish = [&] {
        Pending p = std::move(*pending);
        pending.reset();
        ++imageCount;
        fx::sendMessage(notifyWnd, fx::WM_PREPARE_PROGRESS, imageCount, 0);
        const CopyResult result = maker.save(p.request, p.loaded.get());
        synchronize([&] {
            if (photos_ && photos_->contains(p.photo))
                applyResult(p.photo, result);
        });
    };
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

        // A photo kept in the copies' folder may be the copy being written:
        // it is read only once that copy is complete.
        if (pending && QFileInfo(request.fullPath).absoluteFilePath() ==
                           QFileInfo(UploadCopy::destFilePath(outDir, pending->request.index,
                                                              pending->request.fileName))
                               .absoluteFilePath())
            finish();
        if (pending && !fx::ImageIO::fitsBeside(heldBytes(pending->request), heldBytes(request)))
            finish();
        const auto read = [request] { return UploadCopy::load(request); };
        Pending next{photo, request, {}};
        try {
            next.loaded = std::async(std::launch::async, read);
        } catch (const std::system_error&) {
            next.loaded = std::async(std::launch::deferred, read); // no thread to be had
        }
        if (pending)
            finish();
        pending = std::move(next);
    }
    if (pending && !stopRequested())
        finish();
    fx::sendMessage(notifyWnd, fx::WM_PREPARE_DONE, imageCount, 0);
}
