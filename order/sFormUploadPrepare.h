#pragma once
#include "platform/Form.h"
#include "platform/WorkerThread.h"

#include <QList>
#include <QPointer>

class QPushButton;
class QTimer;
class SMyShape;
class ThreadUploadPrepare;
namespace fx {
class Gauge;
}

// The preparation window: once modal, it starts the worker that makes the
// upload copies, follows its progress and ends with mrOk when the worker has
// handled every checked photo. Closed early (frame or Cancel), it stops the
// worker after the photo in hand and waits for it, then ends with mrCancel.
class TFormUploadPrepare : public fx::Form {
public:
    TFormUploadPrepare();

    fx::Gauge* bsSkinGauge1 = nullptr;
    QPushButton* bsSkinButton1 = nullptr; // Cancel
    QTimer* Timer1 = nullptr;             // starts the worker once the window is modal

    // The running worker; it frees itself.
    QPointer<ThreadUploadPrepare> prepareThread;

    // One preparation of the photos (the main window's list when none is
    // given): gauge 1..count, timer on, modal. Answers the modal result.
    int runPreparation(int count, QList<SMyShape*>* photos = nullptr);

    void Timer1Timer();
    void OnPrepareProgress(int number);
    void OnPrepareDone(int handled);

protected:
    bool messageEvent(fx::WindowMessage& message) override;
    void FormClose(fx::CloseAction& action) override;

private:
    QList<SMyShape*>* photos_ = nullptr;
    bool done_ = false;
    bool closing_ = false;
};

inline TFormUploadPrepare* FormUploadPrepare = nullptr;
