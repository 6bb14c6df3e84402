/*
 * Turns each adjustment dialog control's value into new display adjustments; every function works
 * on a copy it takes by value and answers it. Opening sets the controls, the control functions
 * change the copy as the user moves them, and commit pairs what is shown with the saved
 * adjustments the display goes back to.
 */
#include "workspace/AdjustMath.h"

DisplayAdjust AdjustMath::contrast(DisplayAdjust current, int value) {
    current.contrast = value;
    return current;
}

DisplayAdjust AdjustMath::brightness(DisplayAdjust current, const DisplayAdjust& saved, int value) {
    // Saved red 5 and value 10 give red 15, and value 0 gives 5 again, so moving the control never
    // piles offsets up.
    current.red = value + saved.red;
    current.green = value + saved.green;
    current.blue = value + saved.blue;
    return current;
}

DisplayAdjust AdjustMath::colour(DisplayAdjust current, int channel, int value) {
    switch (channel) {
    case 0:
        current.red = value;
        break;
    case 1:
        current.green = value;
        break;
    case 2:
        current.blue = value;
        break;
    default:
        break;
    }
    return current;
}

AdjustMath::Opening AdjustMath::opening(const DisplayAdjust& current) {
    Opening o;
    o.contrast = current.contrast;
    // Brightness always starts at 0: it moves on top of the saved offsets.
    o.brightness = 0;
    o.red = current.red;
    o.green = current.green;
    o.blue = current.blue;
    return o;
}

AdjustMath::Commit AdjustMath::commit(const DisplayAdjust& shown, const DisplayAdjust& saved) {
    Commit c;
    c.contrast = shown.contrast;
    c.red = shown.red;
    c.green = shown.green;
    c.blue = shown.blue;
    c.displayAfter = saved;
    return c;
}
