#pragma once
#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QWidget>

// Mouse messages delivered straight to one widget, as the window system would
// after hit-testing, so the tests need no shown window and no real pointer.
namespace mouse {

inline void send(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                 Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
inline void press(QWidget* w, QPoint pos = {5, 5}) {
    send(w, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
}
inline void release(QWidget* w, QPoint pos = {5, 5}) {
    send(w, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
}
inline void move(QWidget* w, QPoint pos, Qt::MouseButtons held = Qt::LeftButton) {
    send(w, QEvent::MouseMove, pos, Qt::NoButton, held);
}
inline void click(QWidget* w, QPoint pos = {5, 5}) {
    press(w, pos);
    release(w, pos);
}
// Press, release, then the second press as a double click and its release.
inline void doubleClick(QWidget* w, QPoint pos = {5, 5}) {
    click(w, pos);
    send(w, QEvent::MouseButtonDblClick, pos, Qt::LeftButton, Qt::LeftButton);
    release(w, pos);
}
inline void enter(QWidget* w, QPoint pos = {5, 5}) {
    QEnterEvent e{QPointF(pos), QPointF(pos), QPointF(w->mapToGlobal(pos))};
    QApplication::sendEvent(w, &e);
}
inline void leave(QWidget* w) {
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

} // namespace mouse
