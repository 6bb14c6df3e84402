#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>

// What a photo's tile says about how it goes onto its print: the print mode,
// the print's aspect terms and the crop window the print panel left there.
struct CropSettings {
    // expireLeft of a photo no print panel has shown since it was made or
    // applied to all: the window (mode 2: the picture) is centred.
    static constexpr int unsetOffset = -1000000;
    int printSize = 0; // print size id 1..10
    int printMode = 1; // 1 crop (landscape print), 2 whole picture padded, 3 crop (portrait print)
    int printModeW = 60; // printModeH : printModeW is height to width of a landscape print
    int printModeH = 40;
    int expireLeft = 0; // offsets in panel pixels (crop window, or picture in the box)
    int expireTop = 0;
    int expireWidth = 0; // the picture as fitted in the panel: reference of crop offsets
    int expireHeight = 0;
    int panelWidth = 0; // the panel box: reference of padding offsets
    int panelHeight = 0;
};

// How an upload copy is made from the photo: a canvas of `canvas` size
// receives the photo's rectangle `source` at `at`; padded copies are
// white first.
struct CopyPlan {
    QSize canvas;
    QRect source;
    QPoint at;
    bool pad = false;
};

// The arithmetic of the upload copies: floating point, cut toward zero, so
// that the copies come out as the service has always received them.
class CopyGeometry {
public:
    // Throws fx::Exception when the photo's size, the aspect terms or the
    // print mode leave no sensible copy (zero terms, an empty or huge result).
    // A photo with the unset offset is cut as a print panel would have shown
    // it (the mode and aspect of its print size), centred.
    static CopyPlan plan(QSize photo, const CropSettings& settings);
    // The settings the copy is made with: the stored ones, or for the unset
    // offset the print mode and aspect terms a panel gives the photo.
    static CropSettings effective(QSize photo, const CropSettings& settings);

    // A crop window of the aspect a : b (height : width) inside a W x H photo.
    static QRect cropWindow(QSize photo, double a, double b, const CropSettings& s);
    // The canvas of aspect a : b that holds the whole photo, and where the
    // photo sits in it.
    static CopyPlan padPlan(QSize photo, double a, double b, const CropSettings& s);
};
