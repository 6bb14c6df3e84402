#pragma once
#include <QImage>
#include <QString>

class sPicAdjPanel;

// What the fill, fit and size controls do to a print crop panel, and the
// rotation of a photo's file; shared by the print list's six panels and the
// single-photo dialog's large one.
class PanelSettings {
public:
    // Crop mode: 3 when the photo as fitted is taller than wide, else 1;
    // offsets back to 0 and the size set again (window centred).
    static void fill(sPicAdjPanel* panel, int sizeId);
    // Whole photo on the paper, centred.
    static void fit(sPicAdjPanel* panel, int sizeId);
    // A new size in the mode the panel has.
    static void resize(sPicAdjPanel* panel, int sizeId);

    // How a rotation writes the photo back.
    enum class Save {
        // Quality 100, and a resolution of 1 dpi read as 96 (the print list).
        Corrected,
        // The image pack's defaults: quality 80, the resolution as read (the
        // single-photo dialog).
        Defaults,
    };
    // Turns the photo's file a quarter turn (left: counter-clockwise) and
    // writes it over itself, in its own format; answers the turned picture.
    // Throws fx::EFOpenError / fx::EFCreateError; a file that cannot be read
    // is not written.
    static QImage rotateFile(const QString& path, bool left, Save save);
};
