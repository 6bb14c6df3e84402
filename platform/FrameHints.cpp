#include "platform/FrameHints.h"

#include <QGuiApplication>
#include <QWidget>
#include <cstring>

#ifdef FX_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace fx {

#ifdef FX_HAVE_XCB
namespace {

// The X server's connection, when the windows are on one.
xcb_connection_t* x11Connection() {
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// XCB_ATOM_NONE when the server has none of that name and none was to be
// made.
xcb_atom_t atomNamed(xcb_connection_t* c, const char* name, bool onlyIfExists) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, onlyIfExists, std::strlen(name), name), nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    free(reply);
    return atom;
}

} // namespace
#endif

void applyFrameHints(QWidget* window, bool ownCaption) {
#ifdef FX_HAVE_XCB
    if (!window || !window->isWindow() || (window->windowFlags() & Qt::FramelessWindowHint))
        return;
    const Qt::WindowFlags flags = window->windowFlags();
    if (!ownCaption && (flags & Qt::WindowCloseButtonHint))
        return;
    xcb_connection_t* c = x11Connection();
    if (!c)
        return;
    const xcb_atom_t atom = atomNamed(c, "_MOTIF_WM_HINTS", false);
    if (atom == XCB_ATOM_NONE)
        return;

    // Motif hints: flags, functions, decorations, input mode, status.
    enum : uint32_t { HintFunctions = 1, HintDecorations = 2 };
    enum : uint32_t { FuncResize = 2, FuncMove = 4, FuncMinimize = 8, FuncClose = 32 };
    enum : uint32_t { DecorBorder = 2, DecorTitle = 8 };
    uint32_t functions = FuncMove;
    if (flags & Qt::WindowMinimizeButtonHint)
        functions |= FuncMinimize;
    if (flags & Qt::WindowCloseButtonHint)
        functions |= FuncClose;
    uint32_t decorations = DecorBorder | DecorTitle;
    if (ownCaption) {
        // Border alone: a handle would bring the window manager's title
        // back with it. A window the user may size can still be sized.
        decorations = DecorBorder;
        if (window->minimumSize() != window->maximumSize())
            functions |= FuncResize;
    }
    const uint32_t hints[5] = {HintFunctions | HintDecorations, functions, decorations, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()), atom,
                        atom, 32, 5, hints);
    xcb_flush(c);
#else
    (void)window;
    (void)ownCaption;
#endif
}

QMargins frameExtents(const QWidget* window) {
#ifdef FX_HAVE_XCB
    xcb_connection_t* c = window->internalWinId() ? x11Connection() : nullptr;
    const xcb_atom_t atom = c ? atomNamed(c, "_NET_FRAME_EXTENTS", true) : XCB_ATOM_NONE;
    if (atom != XCB_ATOM_NONE) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            c,
            xcb_get_property(c, 0, static_cast<xcb_window_t>(window->internalWinId()), atom,
                             XCB_ATOM_CARDINAL, 0, 4),
            nullptr);
        const bool known =
            reply && reply->format == 32 && xcb_get_property_value_length(reply) == 16;
        QMargins m;
        if (known) {
            // left, right, top, bottom
            const auto* e = static_cast<const uint32_t*>(xcb_get_property_value(reply));
            m = QMargins(int(e[0]), int(e[2]), int(e[1]), int(e[3]));
        }
        free(reply);
        if (known)
            return m;
    }
#endif
    const QRect inner = window->geometry();
    const QRect outer = window->frameGeometry();
    return {qMax(0, inner.left() - outer.left()), qMax(0, inner.top() - outer.top()),
            qMax(0, outer.right() - inner.right()), qMax(0, outer.bottom() - inner.bottom())};
}

QRect frameRect(const QWidget* window) {
    return window->geometry().marginsAdded(frameExtents(window));
}

} // namespace fx
