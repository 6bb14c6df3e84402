#include "platform/FrameHints.h"

#include <QGuiApplication>
#include <QWidget>
#include <cstring>

#ifdef FX_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace fx {

void applyFrameHints(QWidget* window, bool ownCaption) {
#ifdef FX_HAVE_XCB
    if (!window || !window->isWindow() || (window->windowFlags() & Qt::FramelessWindowHint))
        return;
    const Qt::WindowFlags flags = window->windowFlags();
    if (!ownCaption && (flags & Qt::WindowCloseButtonHint))
        return;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* c = x11->connection();

    static const char name[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    if (!reply)
        return;
    const xcb_atom_t atom = reply->atom;
    free(reply);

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

} // namespace fx
