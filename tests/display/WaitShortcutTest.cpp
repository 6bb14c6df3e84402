// Shortcuts and closes during a wait, with real keys through an X server and
// its window manager: a shortcut or an action's shortcut pressed on the
// waiting window does nothing, then or later; the customer's Alt+F4 is
// reported and leaves the window, while a close the program makes itself
// closes it.
#include "RealInput.h"
#include "common/ShortcutWindow.h"
#include "platform/WorkerThread.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <atomic>

using namespace std::chrono_literals;

namespace {

// The waiting window, and another whose button stands by as the mark that
// what was sent before its click has been read.
struct WaitingWindowAt : ShortcutWindow {
    explicit WaitingWindowAt(QPoint at) {
        window.setWindowTitle(QStringLiteral("等待"));
        window.move(at);
        window.show();
    }
};

struct MarkWindow {
    MarkWindow() {
        window.setWindowTitle(QStringLiteral("其他"));
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(button = new QPushButton(QStringLiteral("确定"), &window));
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        window.resize(240, 80);
        window.move(500, 100);
        window.show();
    }
    QWidget window;
    QPushButton* button = nullptr;
    std::atomic<int> clicks{0};
};

} // namespace

TEST(WaitShortcut, ShortcutsAndActionsOfTheWaitingWindowDoNothing) {
    WaitingWindowAt waiting(QPoint(100, 100));
    MarkWindow mark;
    ASSERT_TRUE(fxdisplay::waitForManaged(&waiting.window));
    ASSERT_TRUE(fxdisplay::waitForManaged(&mark.window));
    const QPoint markButton = fxdisplay::centreOf(mark.button);
    ASSERT_TRUE(fxdisplay::activate(&waiting.window));
    waiting.edit->setFocus();

    const auto pressAll = [] {
        for (const char* keys : {"ctrl+o", "ctrl+p", "ctrl+k", "ctrl+c"})
            if (!fxdisplay::key(QString::fromLatin1(keys)))
                return false;
        return true;
    };
    const auto fired = [&](int times) {
        return waiting.shortcuts == times && waiting.actions == times && waiting.chords == times;
    };
    // Before the wait the keys act.
    ASSERT_TRUE(pressAll());
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired(1); }, 10000));

    std::atomic<bool> inputRead{false};
    std::atomic<bool> sent{true};
    std::atomic<bool> customerDone{false};
    auto customer = fxdisplay::inBackground([&] {
        sent = pressAll() && fxdisplay::key(QStringLiteral("a")) && fxdisplay::clickAt(markButton);
        // The server hands the client its events in order: once the other
        // window has its click, the keys before it have been through the wait.
        inputRead = sent && fxdisplay::eventually([&] { return mark.clicks == 1; });
        customerDone = true;
    });
    fx::WorkerThread::runAndWait(
        [&] {
            while (!customerDone)
                QThread::msleep(5);
        },
        &waiting.window);
    customer.get();
    ASSERT_TRUE(sent);
    ASSERT_TRUE(inputRead);

    // Nothing was held back for later: a second mark comes after anything
    // that might still have been pending.
    ASSERT_TRUE(fxdisplay::clickAt(markButton));
    ASSERT_TRUE(QTest::qWaitFor([&] { return mark.clicks == 2; }, 10000));
    EXPECT_EQ(waiting.shortcuts, 1);
    EXPECT_EQ(waiting.actions, 1);
    EXPECT_EQ(waiting.chords, 1);
    EXPECT_TRUE(waiting.edit->text().isEmpty());

    // With the wait over the keys act again.
    ASSERT_TRUE(fxdisplay::activate(&waiting.window));
    ASSERT_TRUE(pressAll());
    EXPECT_TRUE(QTest::qWaitFor([&] { return fired(2); }, 10000));
}

// During one wait: the customer's Alt+F4 is reported and the window stays;
// then the program closes the window itself, which closes it and is nobody's
// request.
TEST(WaitShortcut, TheProgramsOwnCloseIsNotTheCustomers) {
    WaitingWindowAt waiting(QPoint(100, 100));
    ASSERT_TRUE(fxdisplay::waitForManaged(&waiting.window));
    ASSERT_TRUE(fxdisplay::activate(&waiting.window));

    std::atomic<int> closeRequests{0};
    std::atomic<bool> sent{true};
    std::atomic<bool> done{false};
    bool stayedAfterAltF4 = false;
    int requestsBeforeOwnClose = -1;
    bool closedByProgram = false;
    // The program's side, on the user-interface thread inside the wait.
    QTimer program;
    QObject::connect(&program, &QTimer::timeout, [&] {
        if (closeRequests == 0 || requestsBeforeOwnClose >= 0)
            return;
        stayedAfterAltF4 = waiting.window.isVisible();
        requestsBeforeOwnClose = closeRequests;
        waiting.window.close();
        closedByProgram = !waiting.window.isVisible();
        done = true;
    });
    program.start(20);
    auto customer = fxdisplay::inBackground([&] {
        sent = fxdisplay::askManagerToClose([&] { return closeRequests > 0; }).keysTaken;
        // Whatever happened, the wait ends.
        fxdisplay::eventually([&] { return done.load(); }, 5000ms);
        done = true;
    });
    fx::WorkerThread::runAndWait(
        [&] {
            while (!done)
                QThread::msleep(5);
        },
        &waiting.window, [&] { ++closeRequests; });
    customer.get();
    program.stop();
    ASSERT_TRUE(sent);
    ASSERT_GE(requestsBeforeOwnClose, 1) << "no Alt+F4 reached the wait";
    EXPECT_TRUE(stayedAfterAltF4);
    EXPECT_TRUE(closedByProgram);
    EXPECT_EQ(closeRequests, requestsBeforeOwnClose);
    EXPECT_FALSE(waiting.window.isVisible());
}
