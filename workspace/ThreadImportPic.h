#pragma once
#include "platform/WorkerThread.h"

#include <QImage>
#include <QPointer>
#include <QSize>
#include <QString>
#include <atomic>

// The import worker: goes through the picture files of one folder, decodes
// each (small, as the thumbnail needs it) and has its tile made on the
// user-interface thread, reporting progress and the end to its window with
// WM_IMPORT_PROGRESS and WM_IMPORT_DONE. Frees itself when it ends.
class ThreadImportPic : public fx::WorkerThread {
public:
    ThreadImportPic(QObject* notifyWnd, const QString& folder);
    ~ThreadImportPic() override;

    QPointer<QObject> notifyWnd;
    QString folder;
    int imageCount = 0;
    // The picture being added, read by AddThumbnail while the worker waits.
    QString curFullPath;
    QString curFileName;
    QImage curPicture;
    QSize curRealSize;

    // Workers alive (running or waiting to be freed); lets a caller wait for
    // the end of a stopped import.
    static int liveCount() { return live_.load(); }

    // The tile's thumbnail, and the file's real size. Throws fx::EFOpenError
    // for a file that cannot be read.
    static QImage decodeForTile(const QString& path, QSize* realSize);

protected:
    void Execute() override;

private:
    // On the user-interface thread: one tile for curFullPath.
    void AddThumbnail();

    static std::atomic<int> live_;
};
