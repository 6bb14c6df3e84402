#pragma once

// The display adjustments of the preview picture: a contrast and an offset
// per colour channel, applied when drawn, not to the pixels.
struct DisplayAdjust {
    int contrast = 0;
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const DisplayAdjust&) const = default;
};

// What each control of the adjustment dialog makes of the display
// adjustments, given those saved when the dialog opened.
class AdjustMath {
public:
    enum class Tab { Contrast, Brightness, Colour };

    // Contrast: the value itself; the offsets stay.
    static DisplayAdjust contrast(DisplayAdjust current, int value);
    // Brightness: every channel offset := value + its saved offset.
    static DisplayAdjust brightness(DisplayAdjust current, const DisplayAdjust& saved, int value);
    // Colour: one channel's offset := value (channel 0 red, 1 green, 2 blue).
    static DisplayAdjust colour(DisplayAdjust current, int channel, int value);

    // What the dialog's controls are set to when it opens on a tab.
    struct Opening {
        int contrast = 0;
        int brightness = 0;
        int red = 0, green = 0, blue = 0;
    };
    static Opening opening(const DisplayAdjust& current);

    // Confirming writes what is shown into the pixels: contrast first, then
    // the channel intensities; afterwards the display goes back to the saved
    // adjustments.
    struct Commit {
        int contrast = 0;
        int red = 0, green = 0, blue = 0;
        DisplayAdjust displayAfter;
    };
    static Commit commit(const DisplayAdjust& shown, const DisplayAdjust& saved);
};
