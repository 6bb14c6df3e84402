#pragma once

class QWidget;

namespace fx {

// Tells the X11 window manager which functions a window offers when its Qt
// flags name no caption button at all. Qt then writes "every function" into
// the Motif hints, and the window manager draws a close box that the window
// refuses. Call before the window is mapped; a no-op on other platforms.
void applyFrameHints(QWidget* window);

} // namespace fx
