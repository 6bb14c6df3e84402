#pragma once

namespace fx {
class Application;
}

// The steps of start-up after the shared state exists, in their order.
// Shows the splash window, lets messages through until ms have passed by the
// clock (at least one round), then destroys it.
void showSplash(int ms);
// Creates every window once, the main window first.
void createForms(fx::Application& app);
// Reads the folder settings of the options window.
void readSavedSettings();
// Shows the main window and runs the message loop until it closes.
void runMainWindow(fx::Application& app);
