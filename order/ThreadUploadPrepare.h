#pragma once
#include "order/UploadCopy.h"
#include "platform/WorkerThread.h"

#include <QList>
#include <QPointer>
#include <QString>

class SMyShape;

// The worker of one preparation: one upload copy per checked photo of the
// list, reported to notifyWnd with WM_PREPARE_PROGRESS (photo number from 1)
// and WM_PREPARE_DONE (photos handled), both sent and waited for. It frees
// itself when done.
//
// Tiles are read and written through synchronize(), on the user-interface
// thread, so a tile is never touched while that thread works on it. A stop
// request ends the loop before the next photo (the window asks for it when
// it is closed early, then waits, so no tile is freed under the worker).
class ThreadUploadPrepare : public fx::WorkerThread {
public:
    ThreadUploadPrepare(bool createSuspended, const QString& outDir, QObject* notifyWnd,
                        QList<SMyShape*>* photos);

    QString DestFilePath(const SMyShape* photo, int index) const;
    QString FailedFilePath(const SMyShape* photo) const;

    static CopyRequest requestOf(const SMyShape* photo, int index);
    static void applyResult(SMyShape* photo, const CopyResult& result);

    const QString outDir;
    int imageCount = 0;
    QPointer<QObject> notifyWnd;

protected:
    void Execute() override;

private:
    QList<SMyShape*>* photos_;
};
