#include "RealInput.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWidget>

namespace fxdisplay {

int xdotool(const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForFinished(10000))
        return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

void clickAt(QPoint global, int button) {
    xdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
             QStringLiteral("click"), QString::number(button)});
}

void key(const QString& keys) {
    xdotool({QStringLiteral("key"), keys});
}

void type(const QString& text) {
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
}

QPoint centreOf(const QWidget* widget) {
    return widget->mapToGlobal(widget->rect().center());
}

std::future<void> inBackground(std::function<void()> fn) {
    return std::async(std::launch::async, std::move(fn));
}

bool waitForManaged(QWidget* window, int ms) {
    QElapsedTimer clock;
    clock.start();
    if (!QTest::qWaitForWindowExposed(window, ms))
        return false;
    // The window manager reparents and frames the window a moment after it
    // is mapped, and says so by setting the frame's extents on it, which
    // can lag well behind the exposure on a busy machine.
    return QTest::qWaitFor(
        [&] { return windowProperty(window, QStringLiteral("_NET_FRAME_EXTENTS")).size() == 4; },
        int(qMax<qint64>(0, ms - clock.elapsed())));
}

bool activate(QWidget* window, int ms) {
    window->activateWindow();
    const auto managerSaysActive = [&] {
        QProcess p;
        p.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-notype"),
                                          QStringLiteral("_NET_ACTIVE_WINDOW")});
        if (!p.waitForFinished(10000) || p.exitCode() != 0)
            return false;
        // "_NET_ACTIVE_WINDOW: window id # 0x600007"
        const QString out = QString::fromLatin1(p.readAllStandardOutput()).trimmed();
        bool ok = false;
        const WId id = out.section(QLatin1Char(' '), -1).toULongLong(&ok, 16);
        return ok && id == window->internalWinId();
    };
    return QTest::qWaitFor([&] { return managerSaysActive() && window->isActiveWindow(); }, ms);
}

QList<quint32> windowProperty(const QWidget* window, const QString& name) {
    QProcess p;
    p.start(QStringLiteral("xprop"),
            {QStringLiteral("-id"), QString::number(window->internalWinId()),
             QStringLiteral("-notype"), name});
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return {};
    // "NAME = 0x3, 0x2c, 0x2, 0x0, 0x0", or "NAME:  not found."
    const QString out = QString::fromLatin1(p.readAllStandardOutput());
    const int eq = out.indexOf(QLatin1Char('='));
    if (eq < 0)
        return {};
    QList<quint32> numbers;
    for (const QString& item : out.mid(eq + 1).split(QLatin1Char(','))) {
        bool ok = false;
        const quint32 n = item.trimmed().toUInt(&ok, 0);
        if (!ok)
            return {};
        numbers << n;
    }
    return numbers;
}

void screenshot(const QString& name) {
    const QString folder = qEnvironmentVariable("FOTOLUX_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        screen->grabWindow(0).save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace fxdisplay
