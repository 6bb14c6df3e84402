#pragma once
#include <QMargins>
#include <QRect>

class QWidget;

namespace fx {

// Tells the X11 window manager which functions a window offers when its Qt
// flags name no caption button at all. Qt then writes "every function" into
// the Motif hints, and the window manager draws a close box that the window
// refuses. With ownCaption the skin draws the caption bar, its buttons and
// the border, and the window manager draws nothing around the window. Call
// before the window is mapped; a no-op on other platforms.
void applyFrameHints(QWidget* window, bool ownCaption = false);

// Makes a dialog its owner's: the window manager keeps it above the owner's
// window and gives it no taskbar entry of its own (icewm lists transient
// windows unless they ask it not to). Call before the dialog is mapped, at
// every showing: a manager drops the window's states when it is hidden.
void setDialogOwner(QWidget* dialog, QWidget* owner);

// What the window manager draws around a window: on X11 the frame extents it
// sets on the window, read from the server. Qt's own figure (frameGeometry)
// is taken once, when the window is framed, and can be caught while the
// manager is still sizing its frame: it then stays wrong, even negative,
// until the window moves. Elsewhere, or before the manager has framed the
// window, Qt's figure, never negative.
QMargins frameExtents(const QWidget* window);
// The window with that frame, on the screen.
QRect frameRect(const QWidget* window);

} // namespace fx
