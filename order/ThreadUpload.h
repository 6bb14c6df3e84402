#pragma once
#include "platform/WorkerThread.h"

#include <QPointer>
#include <string>

// The worker of one upload: runs UploadEngine over myinfo and uploadFileList
// on serviceContext and posts every step to notifyWnd (the notify send: the
// worker never waits for the window). Not freed when it ends: the window
// that started it waits for it and deletes it.
class ThreadUpload : public fx::WorkerThread {
public:
    // Starts at once unless createSuspended; the handle is stored first. A
    // class derived from this one (a test's) is created suspended.
    ThreadUpload(bool createSuspended, QObject* notifyWnd, const std::string& endpoint = {});

    QPointer<QObject> notifyWnd;

    // What WM_UPLOAD_DONE carried, once the run has ended. A run that ended
    // without it (the engine threw: see fatalException()) failed.
    int result() const { return result_; }

protected:
    void Execute() override;

private:
    std::string endpoint_;
    int result_ = -1;
};
