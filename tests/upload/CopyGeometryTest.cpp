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
        // Never shown in a print panel: references 0, aspect 60 : 40, offset unset.
        {"never shown, wide",
         {3000, 2000},
         settings(1, 40, 60, -1000000, 0, 0, 0),
         {0, 0, 3000, 2000}},
        {"never shown, tall in mode 1",
         {2000, 3000},
         settings(1, 40, 60, -1000000, 0, 0, 0),
         {0, 0, 2000, 1333}},
        {"never shown, tall in mode 3",
         {2000, 3000},
         settings(3, 40, 60, -1000000, 0, 0, 0),
         {0, 0, 2000, 3000}},
        // "Apply to all" unsets the offset but keeps the references.
        {"unset offset with references",
         {3000, 2000},
         settings(1, 45, 60, -1000000, 0, 180, 120),
         {0, 0, 2666, 2000}},
        // A camera photo on a small panel: the unset offset scales far past
        // any pixel range and still only means "start at the edge".
        {"unset offset, large photo",
         {6000, 4000},
         settings(1, 40, 60, -1000000, 0, 150, 100),
         {0, 0, 6000, 4000}},
        {"unset offset, large portrait photo",
         {4000, 6000},
         settings(3, 40, 60, -1000000, 0, 100, 150),
         {0, 0, 4000, 6000}},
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
        // An unset offset kept with the old panel box would put the picture off
        // the canvas; it starts at the edge instead.
        {"unset offset",
         {2000, 3000},
         settings(2, 40, 60, -1000000, 0, 180, 0),
         {4500, 3000},
         {0, 0}},
        {"unset offset, large photo",
         {4000, 6000},
         settings(2, 40, 60, -1000000, 0, 150, 0),
         {9000, 6000},
         {0, 0}},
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
