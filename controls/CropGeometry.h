#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>

// The arithmetic of the print crop panel, apart from the widget: the box the
// panel takes for a print size and screen mode, the photo fitted into it, the
// crop window of the print's aspect and its offsets, and dragging.
//
// All integer: products first, then a truncating division; "taller than
// a : b" (height : width) is compared cross-multiplied, never as a ratio, so
// the panels of every build agree to the pixel on where the window lies.
//
// Print modes: 1 crop with a landscape window, 2 the whole photo on the paper
// with white margins, 3 crop with a portrait window.
class CropGeometry {
public:
    // The panel's place in its parent and its size.
    QRect box{0, 0, 320, 240};
    // The photo's pixel size; 0 x 0 without one.
    int pictureWidth = 0;
    int pictureHeight = 0;
    int printSize = 0;
    int printMode = 1;
    int printModeW = 60; // aspect terms: long side
    int printModeH = 40; // short side
    // The photo as fitted into the box.
    int expireWidth = 0;
    int expireHeight = 0;
    // Modes 1 and 3: the crop window's top-left relative to the fitted photo.
    // Mode 2: the fitted photo's top-left inside the box (the paper).
    int expireLeft = 0;
    int expireTop = 0;
    // The box at the last setPrintScale: what the offsets refer to.
    int panelWidth = 180;
    int panelHeight = 120;
    // 1: 800 layout, 2: 1024 layout, 100: the single-photo dialog.
    int screenMode = 1;

    bool hasPictureSize() const { return pictureWidth > 0 && pictureHeight > 0; }

    // ph x pw is taller than a : b (height : width).
    static bool taller(long long pw, long long ph, long long a, long long b) {
        return ph * b > a * pw;
    }
    // The photo fitted into a box; W, H the print's aspect terms (they only
    // choose which side is computed first, which decides the truncation).
    static QSize fit(int pw, int ph, int boxWidth, int boxHeight, int W, int H);

    // The crop window (modes 1 and 3; any mode but 3 counts as 1): the
    // largest rectangle of the print's aspect inside the fitted photo.
    QSize cropWindow() const;
    // The fitted photo's top-left in the crop view (centred, each half
    // truncated on its own).
    QPoint pictureOrigin() const;
    // Where the crop window lies in panel pixels (modes 1 and 3).
    QRect cropRect() const;
    // The range the offsets may take in the current mode: [0, right] x [0, bottom].
    QPoint maxOffset() const;

    // A new photo: aspect back to 60 : 40, mode 3 for a portrait photo and 1
    // otherwise, fitted into the current box with the window centred.
    void setPicture(int width, int height);
    // A print size: the box for the mode and screen mode, the aspect terms,
    // the photo fitted again and the window (mode 2: the photo) centred; the
    // box is recorded as the offsets' reference in any case.
    void setPrintScale(int id);
    // Aspect 60 : 40, mode 1, offsets 0, 0.
    void clear();
    // A photo of this pixel size shown by a print panel of the 800 layout
    // and left untouched, as the page fill leaves it: the picture (mode by
    // its orientation), the stored mode when it is 1, 2 or 3, then the print
    // size (its aspect terms, or 60 : 40 for an id outside 1..10), fitted
    // and centred. What a panel would give a photo that none has shown yet.
    static CropGeometry shown(QSize picture, int printSize, int printMode);
    void fitPicture();
    void centre();
    // Pulls the offsets into their range; true when they had to move.
    bool clampOffsets();

    // Dragging: the anchor is taken at the press; each move commits the
    // offsets, kept in range. When a value is held at an edge the anchor moves
    // with the mouse, so moving back moves the window at once.
    void beginDrag(int x, int y);
    void dragTo(int x, int y);

private:
    int dragLeft_ = 0;
    int dragTop_ = 0;
    int dragX_ = 0;
    int dragY_ = 0;
};
