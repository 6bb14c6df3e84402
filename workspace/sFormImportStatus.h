#pragma once
#include "platform/Form.h"
#include "platform/WorkerThread.h"

#include <QPointer>

class QPushButton;
class QTimer;
class ThreadImportPic;
namespace fx {
class Gauge;
}

// The import progress window: starts the import worker once it is modal,
// follows its progress and closes at its end, or stops it on Cancel.
class TFormImportStatus : public fx::Form {
public:
    TFormImportStatus();

    fx::Gauge* bsSkinGauge1 = nullptr;
    QPushButton* bsSkinButton1 = nullptr; // Cancel
    QTimer* Timer1 = nullptr;

    // The running worker, from the timer's start to the window's closing.
    QPointer<ThreadImportPic> importThread;

    void Timer1Timer();
    void OnImportProgress(int count);
    void OnImportDone(int count);

protected:
    void FormClose(fx::CloseAction& action) override;
    void showEvent(QShowEvent* event) override;
    bool messageEvent(fx::WindowMessage& message) override;

private:
    // The stop request outlives the worker, which frees itself: closing the
    // window after the worker has gone writes into this flag, never into it.
    fx::WorkerThread::StopFlag importStop_;
};

inline TFormImportStatus* FormImportStatus = nullptr;
