#pragma once
#include <QMargins>
#include <QRect>

class QWidget;

namespace fx {

// Tells the X11 window manager which functions a window offers when its Qt
// flags name no caption button at all. Qt then writes "every function" into
// the Motif hints, and the window manager draws a close box that the window
// refuses. With ownCaption the skin draws the caption bar and its buttons,
// and the window manager draws the border alone. Call before the window is
// mapped; a no-op on other platforms.
void applyFrameHints(QWidget* window, bool ownCaption = false);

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
