#include "workspace/ThreadImportPic.h"

#include "platform/Exception.h"
#include "platform/WindowMessage.h"
#include "platform/image/ImageIO.h"
#include "workspace/FolderScan.h"
#include "workspace/sFormMain.h"

#include <QFileInfo>
#include <algorithm>
#include <deque>
#include <future>
#include <mutex>

#ifdef __GLIBC__
#include <malloc.h>
#endif

std::atomic<int> ThreadImportPic::live_{0};

ThreadImportPic::ThreadImportPic(QObject* notifyWnd, const QString& folder)
    : fx::WorkerThread(true), notifyWnd(notifyWnd), folder(folder) {
    ++live_;
#ifdef __GLIBC__
    // A photo's file and its decoded picture are megabytes each and live for
    // a moment; left to the heap they stay with the process after the load
    // (tens of megabytes), mapped on their own they go back when freed.
    static std::once_flag tuned;
    std::call_once(tuned, [] { mallopt(M_MMAP_THRESHOLD, 256 * 1024); });
#endif
}

ThreadImportPic::~ThreadImportPic() {
    --live_;
}

QImage ThreadImportPic::decodeForTile(const QString& path, QSize* realSize) {
    return fx::ImageIO::loadThumbnail(path, 72, realSize);
}

void ThreadImportPic::Execute() {
    imageCount = 0;
    if (!QFileInfo(folder).isDir()) {
        if (!stopRequested())
            fx::sendMessage(notifyWnd, fx::WM_IMPORT_DONE, 0);
        return;
    }
    const QStringList names = FolderScan::pictureFiles(folder);

    // Pictures are decoded ahead on every core, in listing order, while the
    // user-interface thread makes the tiles of those already done. Each
    // decode reads its file as it goes and keeps only the small picture, so
    // the memory in flight stays small whatever the files.
    struct Decoded {
        QImage picture;
        QSize realSize;
        bool ok = false;
    };
    const qsizetype depth = std::max(QThread::idealThreadCount(), 1);
    std::deque<std::future<Decoded>> ahead;
    qsizetype started = 0;
    auto fill = [&] {
        while (qsizetype(ahead.size()) < depth && started < names.size()) {
            const QString path = FolderScan::join(folder, names[started++]);
            ahead.push_back(std::async(std::launch::async, [path] {
                Decoded d;
                try {
                    d.picture = decodeForTile(path, &d.realSize);
                    d.ok = true;
                } catch (const fx::Exception&) {
                    // A file that is there but cannot be decoded (empty, cut
                    // off, not a picture) still gets a tile, with an empty
                    // thumbnail, so the customer sees it and can delete it;
                    // one removed since the listing is left out.
                    d.ok = QFileInfo(path).isFile();
                }
                return d;
            }));
        }
    };

    for (qsizetype i = 0; i < names.size(); ++i) {
        if (stopRequested())
            return;
        fill();
        Decoded d = ahead.front().get();
        ahead.pop_front();
        // A picture that is gone is left out; the rest of the folder still
        // comes in and the window still gets its end message.
        if (!d.ok)
            continue;
        curFullPath = FolderScan::join(folder, names[i]);
        curFileName = names[i];
        curPicture = std::move(d.picture);
        curRealSize = d.realSize;
        // Checked on the user-interface thread, where the window asks for the
        // stop: a cancelled load never adds a tile to the next one.
        synchronize([this] {
            if (!stopRequested())
                AddThumbnail();
        });
        if (stopRequested())
            return;
        curPicture = QImage();
        ++imageCount;
        fx::sendMessage(notifyWnd, fx::WM_IMPORT_PROGRESS, imageCount);
    }
    // After a stop request the window has gone on without us: no end message.
    if (!stopRequested())
        fx::sendMessage(notifyWnd, fx::WM_IMPORT_DONE, imageCount);
}

void ThreadImportPic::AddThumbnail() {
    if (FormMain)
        FormMain->AddThumbnail(curFullPath, curFileName, curPicture, curRealSize);
}
