#pragma once
#include <QThread>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>

class QWidget;

namespace fx {

// A worker thread in the manner the windows expect: it runs Execute() once,
// may free itself when done, can run a piece of code on the user-interface
// thread and wait for it, and carries a stop request.
//
// The stop flag is shared: a window keeps it (StopFlag) rather than a pointer
// to the worker, so a stop request after a self-freeing worker has ended
// writes into the flag and never into freed memory.
class WorkerThread : public QThread {
public:
    using StopFlag = std::shared_ptr<std::atomic<bool>>;

    explicit WorkerThread(bool freeOnTerminate);
    ~WorkerThread() override;

    // The worker's flag; valid for as long as anybody holds it.
    StopFlag stopFlag() const { return stop_; }
    void requestStop() { stop_->store(true); }
    bool stopRequested() const { return stop_->load(); }
    bool freeOnTerminate() const { return freeOnTerminate_; }

    // Runs fn on the user-interface thread and waits for it. An exception fn
    // throws is carried back and rethrown here, in the worker.
    void synchronize(const std::function<void()>& fn);

    // From the user-interface thread: waits for the end of the worker while
    // posted and sent messages, timers and painting are still handled. The
    // waiting window (nullptr: the active modal or active window) takes no
    // input meanwhile: the customer's input to it, shortcuts included, is
    // dropped, not delivered when the wait ends, and the customer's request
    // to close it goes to onCloseRequest (see WaitingWindow). Answers at once
    // when the worker has already finished.
    void waitFor(QWidget* window = nullptr, std::function<void()> onCloseRequest = {});

    // An exception that escaped Execute(), if any.
    std::exception_ptr fatalException() const { return fatal_; }

    // Creates a worker and starts it at once ("created running").
    template <class T, class... Args> static T* startNew(Args&&... args) {
        T* t = new T(std::forward<Args>(args)...);
        t->start();
        return t;
    }

    // From the user-interface thread: runs fn on a worker of its own and
    // waits for it with waitFor(window, onCloseRequest), so that the windows
    // keep painting and their timers run while fn blocks (a service call),
    // but the customer's input to the waiting window is dropped. An
    // exception fn throws is rethrown here.
    static void runAndWait(std::function<void()> fn, QWidget* window = nullptr,
                           std::function<void()> onCloseRequest = {});

protected:
    virtual void Execute() = 0;

private:
    void run() final;

    StopFlag stop_;
    bool freeOnTerminate_;
    std::exception_ptr fatal_;
};

} // namespace fx
