#include "platform/WorkerThread.h"

#include "platform/WaitingWindow.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QPointer>

namespace fx {

WorkerThread::WorkerThread(bool freeOnTerminate)
    : stop_(std::make_shared<std::atomic<bool>>(false)), freeOnTerminate_(freeOnTerminate) {
    // The object lives on the user-interface thread; only run() is the worker.
    if (freeOnTerminate_)
        connect(this, &QThread::finished, this, &QObject::deleteLater);
}

WorkerThread::~WorkerThread() {
    if (isRunning()) {
        requestStop();
        wait();
    }
}

void WorkerThread::run() {
    try {
        Execute();
    } catch (...) {
        fatal_ = std::current_exception();
    }
}

void WorkerThread::synchronize(const std::function<void()>& fn) {
    QObject* ui = QCoreApplication::instance();
    if (!ui || QThread::currentThread() == ui->thread()) {
        fn();
        return;
    }
    std::exception_ptr error;
    QMetaObject::invokeMethod(
        ui,
        [&] {
            try {
                fn();
            } catch (...) {
                error = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (error)
        std::rethrow_exception(error);
}

namespace {

class FunctionWorker final : public WorkerThread {
public:
    explicit FunctionWorker(std::function<void()> fn) : WorkerThread(false), fn_(std::move(fn)) {}

protected:
    void Execute() override { fn_(); }

private:
    std::function<void()> fn_;
};

} // namespace

void WorkerThread::runAndWait(std::function<void()> fn, QWidget* window,
                              std::function<void()> onCloseRequest) {
    std::unique_ptr<FunctionWorker> worker = std::make_unique<FunctionWorker>(std::move(fn));
    worker->start();
    worker->waitFor(window, std::move(onCloseRequest));
    worker->wait();
    if (std::exception_ptr error = worker->fatalException())
        std::rethrow_exception(error);
}

void WorkerThread::waitFor(QWidget* window, std::function<void()> onCloseRequest) {
    if (isFinished() || !isRunning())
        return;
    // A self-freeing worker may be deleted while the loop runs.
    QPointer<WorkerThread> self(this);
    QEventLoop loop;
    connect(this, &QThread::finished, &loop, &QEventLoop::quit);
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    if (isFinished() || !isRunning())
        return;
    // The loop takes input in, so that nothing is left queued for the page
    // that shows once the work is done; the waiting window drops it. Input
    // excluded from the loop instead would be held by the window system and
    // delivered, all of it, the moment the wait ends.
    const WaitingWindow waiting(window, std::move(onCloseRequest));
    loop.exec();
    // What the window system handed over while the work was ending still
    // belongs to the wait.
    QCoreApplication::processEvents();
    if (self)
        self->wait();
}

} // namespace fx
