#pragma once
// Acting on a dialog from the test while the user-interface thread is inside
// the dialog's modal loop.
#include <functional>

namespace fx {
class Form;
}

// Runs fn once form is showing modally (polling from the event loop).
void whenModal(fx::Form* form, std::function<void()> fn);
