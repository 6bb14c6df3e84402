#include "RealInput.h"

#include <QDir>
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

QMargins frameMargins(const QWidget* window) {
    const QRect inner = window->geometry();
    const QRect outer = window->frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

bool waitForManaged(QWidget* window, int ms) {
    if (!QTest::qWaitForWindowExposed(window, ms))
        return false;
    // The window manager reparents and frames the window a moment after it
    // is mapped; its frame extents arrive as a property change. A window it
    // draws no frame for at all keeps empty margins, which is fine too once
    // the frame has had a moment to come.
    (void)QTest::qWaitFor([&] { return !frameMargins(window).isNull(); }, 1000);
    return true;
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
