// How an upload copy is cut or padded to its print's aspect.
#include "order/CopyGeometry.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

namespace {

CropSettings settings(int mode, int aspectH, int aspectW, int left = 0, int top = 0,
                      int refWidth = 0, int refHeight = 0) {
    CropSettings s;
    s.printMode = mode;
    s.printModeH = aspectH;
    s.printModeW = aspectW;
    s.expireLeft = left;
    s.expireTop = top;
    s.expireWidth = s.panelWidth = refWidth;
    s.expireHeight = s.panelHeight = refHeight;
    return s;
}

} // namespace

TEST(CopyGeometry, CropWindowsByModeAspectAndOffset) {
    struct Case {
        const char* name;
        QSize photo;
        CropSettings s;
        QRect window;
    };
    const Case cases[] = {
        // 2000 x cut(2000 * 60 / 45 = 2666.67); left = cut(3000 * 10 / 180 = 166.67).
        {"landscape print, wide photo",
         {3000, 2000},
         settings(1, 45, 60, 10, 0, 180, 120),
         {166, 0, 2666, 2000}},
        // The portrait print turns the aspect: 2000 x cut(2000 * 45 / 60).
        {"portrait print, wide photo",
         {3000, 2000},
         settings(3, 45, 60, 10, 0, 180, 120),
         {166, 0, 1500, 2000}},
        // Equal ratios take the side-by-side branch: the whole photo.
        {"equal aspect", {3000, 2000}, settings(1, 40, 60, 50, 0, 180, 120), {0, 0, 3000, 2000}},
        // left = 2833 would run past the far edge: the window ends at it.
        {"offset past the edge",
         {3000, 2000},
         settings(1, 45, 60, 170, 0, 180, 120),
         {334, 0, 2666, 2000}},
        // Taller than the print: the window spans the width, top from expireTop.
        {"tall photo", {2000, 3000}, settings(1, 40, 60, 0, 30, 120, 180), {0, 500, 2000, 1333}},
        {"tall photo, top past the edge",
         {2000, 3000},
         settings(1, 40, 60, 0, 179, 120, 180),
         {0, 1667, 2000, 1333}},
        // cut(999 * 3 / 1): a ratio just below the print's keeps the full height.
        {"rounding toward zero", {1000, 333}, settings(1, 1, 3, 0, 0, 0, 0), {0, 0, 999, 333}},
        {"rounding toward zero, tall",
         {1001, 1000},
         settings(1, 3, 4, 0, 0, 0, 0),
         {0, 0, 1001, 750}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CopyPlan p = CopyGeometry::plan(c.photo, c.s);
        EXPECT_FALSE(p.pad);
        EXPECT_EQ(p.source, c.window);
        EXPECT_EQ(p.canvas, c.window.size());
    }
}

TEST(CopyGeometry, PaddedCanvasesKeepTheWholePicture) {
    struct Case {
        const char* name;
        QSize photo;
        CropSettings s;
        QSize canvas;
        QPoint at;
    };
    const Case cases[] = {
        // 0.667 below 45 / 60: 3000 wide, cut(3000 * 45 / 60) = 2250 high.
        {"wide photo", {3000, 2000}, settings(2, 45, 60, 0, 5, 0, 90), {3000, 2250}, {0, 125}},
        // cut(20 * 2250 / 90) = 500 is pulled back to 2250 - 2000.
        {"top pulled back",
         {3000, 2000},
         settings(2, 45, 60, 0, 20, 0, 90),
         {3000, 2250},
         {0, 250}},
        {"tall photo", {2000, 3000}, settings(2, 40, 60, 30, 0, 180, 0), {4500, 3000}, {750, 0}},
        {"no panel yet", {2000, 3000}, settings(2, 40, 60, 30, 0, 0, 0), {4500, 3000}, {0, 0}},
        {"equal aspect", {3000, 2000}, settings(2, 40, 60, 0, 10, 0, 90), {3000, 2000}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CopyPlan p = CopyGeometry::plan(c.photo, c.s);
        EXPECT_TRUE(p.pad);
        EXPECT_EQ(p.canvas, c.canvas);
        EXPECT_EQ(p.at, c.at);
        EXPECT_EQ(p.source, QRect(QPoint(0, 0), c.photo));
    }
}

// A photo no print panel has shown (imported, duplicated, or reset by apply
// to all) carries the unset offset and the import's 60 : 40, and sometimes
// the box of a panel that showed it before. It is cut to the aspect of its
// print size in its mode, as a panel would show it, with the window (or the
// photo on the paper) centred.
TEST(CopyGeometry, NeverShownPhotosAreCutToTheirPrintSizeCentred) {
    struct Case {
        const char* name;
        QSize photo;
        int printSize;
        int mode;
        QSize canvas;
        QRect source; // the photo's pixels that go onto the canvas
        QPoint at;    // where they go
    };
    const Case cases[] = {
        // 4D is 4 : 3, the photo's own shape: all of it.
        {"4D, landscape", {4000, 3000}, 5, 1, {4000, 3000}, {0, 0, 4000, 3000}, {0, 0}},
        // 8R, 5 : 4: 3000 high, cut(3000 * 100 / 80) = 3750 wide, (4000 - 3750) / 2 in.
        {"8R, landscape", {4000, 3000}, 8, 1, {3750, 3000}, {125, 0, 3750, 3000}, {0, 0}},
        // 4R, 3 : 2: cut(4000 * 40 / 60) = 2666 high, cut(334 / 2) down.
        {"4R, landscape", {4000, 3000}, 4, 1, {4000, 2666}, {0, 167, 4000, 2666}, {0, 0}},
        // 2R: cut(4000 * 55 / 79) = 2784 high, cut(216 / 2) down.
        {"2R, landscape", {4000, 3000}, 1, 1, {4000, 2784}, {0, 108, 4000, 2784}, {0, 0}},
        // No size yet: the panel keeps 60 : 40.
        {"no size", {4000, 3000}, 0, 1, {4000, 2666}, {0, 167, 4000, 2666}, {0, 0}},
        // Portrait prints turn the aspect.
        {"4R, portrait", {3000, 4000}, 4, 3, {2666, 4000}, {167, 0, 2666, 4000}, {0, 0}},
        {"8R, portrait", {3000, 4000}, 8, 3, {3000, 3750}, {0, 125, 3000, 3750}, {0, 0}},
        {"4D, portrait", {3000, 4000}, 5, 3, {3000, 4000}, {0, 0, 3000, 4000}, {0, 0}},
        // A photo that never got a mode: the panel's, by its orientation.
        {"8R, portrait, no mode", {3000, 4000}, 8, -1, {3000, 3750}, {0, 125, 3000, 3750}, {0, 0}},
        // Fit: the whole photo in the middle of the paper. 8X14 is 7 : 4:
        // cut(3000 * 140 / 80) = 5250 wide.
        {"fit 8X14, landscape", {4000, 3000}, 10, 2, {5250, 3000}, {0, 0, 4000, 3000}, {625, 0}},
        {"fit 4R, portrait", {3000, 4000}, 4, 2, {6000, 4000}, {0, 0, 3000, 4000}, {1500, 0}},
        {"fit 4R, wide", {4000, 2000}, 4, 2, {4000, 2666}, {0, 0, 4000, 2000}, {0, 333}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With no panel box, and with the box of a panel that showed the
        // photo before "apply to all": the same cut.
        for (const QSize reference : {QSize(0, 0), QSize(180, 120)}) {
            CropSettings s = settings(c.mode, 40, 60, CropSettings::unsetOffset, 0,
                                      reference.width(), reference.height());
            s.printSize = c.printSize;
            const CopyPlan p = CopyGeometry::plan(c.photo, s);
            EXPECT_EQ(p.pad, c.mode == 2);
            EXPECT_EQ(p.canvas, c.canvas);
            EXPECT_EQ(p.source, c.source);
            EXPECT_EQ(p.at, c.at);
        }
    }

    // A photo a panel has shown keeps what the panel stored (here the window
    // at the top edge), even where its size's aspect would cut it otherwise.
    CropSettings shown = settings(1, 40, 60, 0, 0, 180, 120);
    shown.printSize = 8;
    EXPECT_EQ(CopyGeometry::plan({4000, 3000}, shown).source, QRect(0, 0, 4000, 2666));
}

TEST(CopyGeometry, ArithmeticThatCannotWorkIsAnError) {
    const struct {
        const char* name;
        QSize photo;
        CropSettings s;
    } cases[] = {
        {"no width term", {300, 200}, settings(1, 40, 0)},
        {"no height term", {300, 200}, settings(2, 0, 60)},
        {"negative term", {300, 200}, settings(3, -40, 60)},
        {"empty photo", {0, 200}, settings(1, 40, 60)},
        {"no print mode", {300, 200}, settings(-1, 40, 60)},
        {"window of no height", {10, 10}, settings(1, 1, 1000)},
        {"canvas beyond any picture", {30000, 10}, settings(2, 1000, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(CopyGeometry::plan(c.photo, c.s), fx::Exception);
    }
}
