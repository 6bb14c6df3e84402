#pragma once

class QWidget;

namespace fx {

// Tells the X11 window manager which functions a window offers when its Qt
// flags name no caption button at all. Qt then writes "every function" into
// the Motif hints, and the window manager draws a close box that the window
// refuses. With ownCaption the skin draws the caption bar and its buttons,
// and the window manager draws the border alone. Call before the window is
// mapped; a no-op on other platforms.
void applyFrameHints(QWidget* window, bool ownCaption = false);

} // namespace fx
