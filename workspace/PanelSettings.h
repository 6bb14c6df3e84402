#pragma once
#include <QImage>
#include <QString>
#include <functional>

class sPicAdjPanel;
namespace fx {
class SkinComboBox;
}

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
    // Runs handler when the user picks a size in the list (from its popup,
    // by keys or by the wheel) other than the one the panel shows. Setting
    // the list from code runs nothing, so a crop window put into the panel
    // with it survives.
    static void onSizePicked(fx::SkinComboBox* list, const sPicAdjPanel* panel,
                             std::function<void()> handler);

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
