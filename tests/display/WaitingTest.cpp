// Waiting on a worker with a real X server in front: what the customer does
// to a window while it waits is dropped, not held by the server and handed
// to whatever page shows once the wait is over. Input comes from a thread of
// its own (the main thread is inside the wait), and the client is given a
// few hundred milliseconds to read it before the wait ends.
#include "RealInput.h"
#include "platform/WindowMessage.h"
#include "platform/WorkerThread.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Long enough for the X client to have read what the server sent it.
constexpr auto kReadTime = 400ms;

// From the customer's thread: waits until pred holds or the time is up.
bool eventually(const std::function<bool()>& pred, std::chrono::milliseconds limit = 5000ms) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

class Notes : public QObject {
public:
    QList<qintptr> params;
    bool event(QEvent* e) override {
        if (auto* m = dynamic_cast<fx::WindowMessage*>(e)) {
            params << m->wParam;
            return true;
        }
        return QObject::event(e);
    }
};

class FnWorker : public fx::WorkerThread {
public:
    explicit FnWorker(std::function<void()> fn) : fx::WorkerThread(false), fn_(std::move(fn)) {}

protected:
    void Execute() override { fn_(); }

private:
    std::function<void()> fn_;
};

// A window with a button and an edit, and what reached them.
struct TestWindow {
    explicit TestWindow(const QString& title, QPoint at) {
        window.setWindowTitle(title);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(button = new QPushButton(QStringLiteral("确定"), &window));
        layout->addWidget(edit = new QLineEdit(&window));
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        window.resize(240, 110);
        window.move(at);
        window.show();
    }
    QWidget window;
    QPushButton* button = nullptr;
    QLineEdit* edit = nullptr;
    int clicks = 0;
};

} // namespace

// Notifications are handled while the worker runs; the customer's clicks,
// keys and close request to the waiting window are dropped for good, while
// another window takes its click as usual.
TEST(WorkerThread, WaitForHandlesNotificationsButNotInput) {
    TestWindow waiting(QStringLiteral("等待"), QPoint(100, 100));
    TestWindow other(QStringLiteral("其他"), QPoint(500, 100));
    ASSERT_TRUE(fxdisplay::waitForManaged(&waiting.window));
    ASSERT_TRUE(fxdisplay::waitForManaged(&other.window));
    waiting.edit->setFocus();
    const QPoint button = fxdisplay::centreOf(waiting.button);
    const QPoint otherButton = fxdisplay::centreOf(other.button);

    Notes notes;
    std::atomic<bool> inputSent{false};
    FnWorker worker([&] {
        for (int i = 0; i < 3; ++i)
            fx::postMessage(&notes, fx::WM_UPLOAD_FILEPROGRESS, i);
        while (!inputSent)
            QThread::msleep(5);
    });
    auto customer = fxdisplay::inBackground([&] {
        fxdisplay::clickAt(button);
        fxdisplay::key(QStringLiteral("a"));
        fxdisplay::key(QStringLiteral("alt+F4"));
        fxdisplay::clickAt(otherButton);
        std::this_thread::sleep_for(kReadTime);
        inputSent = true;
    });
    int closeRequests = 0;
    worker.start();
    worker.waitFor(&waiting.window, [&] { ++closeRequests; });
    customer.get();
    // Anything held back would arrive now.
    QTest::qWait(300);
    EXPECT_EQ(notes.params, (QList<qintptr>{0, 1, 2}));
    EXPECT_EQ(waiting.clicks, 0);
    EXPECT_TRUE(waiting.edit->text().isEmpty());
    EXPECT_TRUE(waiting.window.isVisible());
    EXPECT_EQ(closeRequests, 1);
    EXPECT_EQ(other.clicks, 1);

    // Once the wait is over the window takes clicks again.
    fxdisplay::clickAt(button);
    EXPECT_TRUE(QTest::qWaitFor([&] { return waiting.clicks == 1; }, 5000));
}
