#include "platform/FrameHints.h"

#include <QGuiApplication>
#include <QList>
#include <QWidget>
#include <QWindow>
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
        // Nothing at all: the skin draws the caption and the border. A
        // border alone is no promise: xfwm4 reads it as the whole frame,
        // title bar included, and a handle brings the title back elsewhere.
        // A window the user may size can still be sized by the manager's
        // keys.
        decorations = 0;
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

void setDialogOwner(QWidget* dialog, QWidget* owner) {
    QWindow* handle = dialog ? dialog->windowHandle() : nullptr;
    QWindow* ownerHandle = owner ? owner->window()->windowHandle() : nullptr;
    if (!handle || !ownerHandle || ownerHandle == handle)
        return;
    // Qt names the owner in WM_TRANSIENT_FOR when it maps a dialog.
    handle->setTransientParent(ownerHandle);
#ifdef FX_HAVE_XCB
    xcb_connection_t* c = x11Connection();
    if (!c)
        return;
    const xcb_atom_t state = atomNamed(c, "_NET_WM_STATE", false);
    const xcb_atom_t skip[2] = {atomNamed(c, "_NET_WM_STATE_SKIP_TASKBAR", false),
                                atomNamed(c, "_NET_WM_STATE_SKIP_PAGER", false)};
    if (state == XCB_ATOM_NONE || skip[0] == XCB_ATOM_NONE || skip[1] == XCB_ATOM_NONE)
        return;
    // Added to what the window holds: Qt merges its own states into them
    // when it maps the window.
    const auto id = static_cast<xcb_window_t>(dialog->winId());
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 64), nullptr);
    QList<xcb_atom_t> atoms;
    if (reply && reply->format == 32) {
        const auto* held = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        atoms = QList<xcb_atom_t>(held, held + xcb_get_property_value_length(reply) / 4);
    }
    free(reply);
    for (const xcb_atom_t a : skip)
        if (!atoms.contains(a))
            atoms << a;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                        uint32_t(atoms.size()), atoms.constData());
    xcb_flush(c);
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
