// The print crop panel's arithmetic: boxes, fitting, crop windows, centring
// and dragging, with the truncation and cross-multiplied comparisons that
// make every build agree to the pixel.
#include "controls/CropGeometry.h"
#include "controls/PrintSizes.h"

#include <gtest/gtest.h>

namespace {
// The order matters: the screen mode picks the box, `setPicture` resets `printMode` (3 for
// portrait, 1 otherwise), so the wanted mode is set after it, and `setPrintScale` then computes
// the box, fit and window with that mode.
CropGeometry shown(int pw, int ph, int size, int mode, int screenMode) {
    CropGeometry g;
    g.screenMode = screenMode;
    g.setPicture(pw, ph);
    g.printMode = mode;
    g.setPrintScale(size);
    return g;
}
} // namespace

// Worked example for 2R: the size 1 aspect is 79 x 55, so the window spans the 120-pixel height
// and is 120 * 79 / 55 = 172.4 -> 172 wide, centred at (180 - 172) / 2 = 4. Portrait in mode 1
// gives a 53-high window centred at (120 - 53) / 2 = 33.5 -> 33.
TEST(CropGeometry, BoxFitWindowAndCentreByCase) {
    struct Case {
        const char* what;
        int pw, ph, size, mode, screen;
        QRect box;
        QSize fitted, window;
        int left, top;
    } cases[] = {
        {"same aspect fills the box",
         3000,
         2000,
         4,
         1,
         1,
         {0, 0, 180, 120},
         {180, 120},
         {180, 120},
         0,
         0},
        {"2R: window 120 x 172, centred at 4",
         3000,
         2000,
         1,
         1,
         1,
         {0, 0, 180, 120},
         {180, 120},
         {172, 120},
         4,
         0},
        {"portrait in mode 3", 2000, 3000, 4, 3, 1, {0, 0, 180, 120}, {80, 120}, {80, 120}, 0, 0},
        {"portrait in mode 1: full-width landscape window",
         2000,
         3000,
         4,
         1,
         1,
         {0, 0, 180, 120},
         {80, 120},
         {80, 53},
         0,
         33},
        {"1024 layout crop box",
         3000,
         2000,
         5,
         1,
         2,
         {10, 40, 240, 160},
         {240, 160},
         {213, 160},
         13,
         0},
        {"dialog crop box", 3000, 2000, 4, 1, 100, {0, 0, 600, 400}, {600, 400}, {600, 400}, 0, 0},
        {"fit 8X14 in the 1024 layout",
         3000,
         2000,
         10,
         2,
         2,
         {10, 0, 240, 137},
         {205, 137},
         {},
         17,
         0},
        {"fit 3D in the 1024 layout", 3000, 2000, 3, 2, 2, {18, 0, 224, 168}, {224, 149}, {}, 0, 9},
        {"fit 5R in the dialog", 3000, 2000, 6, 2, 100, {0, 0, 560, 400}, {560, 373}, {}, 0, 13},
        {"square photo in 4D", 1000, 1000, 5, 1, 1, {0, 0, 180, 120}, {120, 120}, {120, 90}, 0, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CropGeometry g = shown(c.pw, c.ph, c.size, c.mode, c.screen);
        EXPECT_EQ(g.box.size(), c.box.size());
        EXPECT_EQ(g.box.x(), c.box.x());
        // Only non-fit cases in screen mode 2 place the box 40 pixels down; the fit cases list
        // their own y of 0.
        if (c.screen == 2 && c.mode != 2)
            EXPECT_EQ(g.box.y(), 40);
        EXPECT_EQ(QSize(g.expireWidth, g.expireHeight), c.fitted);
        // Mode 2 has no crop window, so those cases leave `window` empty and skip the check.
        if (c.mode != 2)
            EXPECT_EQ(g.cropWindow(), c.window);
        EXPECT_EQ(g.expireLeft, c.left);
        EXPECT_EQ(g.expireTop, c.top);
        EXPECT_EQ(g.panelWidth, c.box.width());
        EXPECT_EQ(g.panelHeight, c.box.height());
        EXPECT_EQ(QSize(g.printModeW, g.printModeH), PrintSizes::aspect(c.size));
    }
}

TEST(CropGeometry, FittingTruncatesAndTallerIsCrossMultiplied) {
    // 1023 x 768 into 180 x 120: 768 * 180 / 1023 = 135.1 > 120, so the
    // height side wins: 1023 * 120 / 768 = 159.8 -> 159.
    EXPECT_EQ(CropGeometry::fit(1023, 768, 180, 120, 60, 40), QSize(159, 120));
    // Equal ratios are not taller.
    EXPECT_FALSE(CropGeometry::taller(3000, 2000, 40, 60));
    // Cross-multiplied, 2001 * 60 = 120060 is more than 3000 * 40 = 120000, so this one pixel
    // makes the photo taller, while 2000 * 60 equals 120000 and is not.
    EXPECT_TRUE(CropGeometry::taller(3000, 2001, 40, 60));
    // Large photos do not overflow the products.
    EXPECT_EQ(CropGeometry::fit(30000, 20000, 600, 400, 140, 80), QSize(600, 400));
}

TEST(CropGeometry, SetPictureTurnsPortraitToModeThreeAndResetsAspect) {
    CropGeometry g;
    g.box = {0, 0, 180, 120};
    g.printModeW = 140;
    g.printModeH = 80;
    // A portrait picture forces mode 3 and the default 60 x 40 aspect, whatever the aspect was
    // before, and fits 2000 * 120 / 3000 = 80 pixels wide.
    g.setPicture(2000, 3000);
    EXPECT_EQ(g.printMode, 3);
    EXPECT_EQ(g.printModeW, 60);
    EXPECT_EQ(g.printModeH, 40);
    EXPECT_EQ(QSize(g.expireWidth, g.expireHeight), QSize(80, 120));
    // A square picture is not portrait, so it goes back to mode 1.
    g.setPicture(1000, 1000);
    EXPECT_EQ(g.printMode, 1);
}

TEST(CropGeometry, ScaleWithoutPictureOnlyRecordsIdAndBox) {
    CropGeometry g;
    g.box = {5, 30, 180, 120};
    // With no picture, `setPrintScale` keeps the default aspect rather than the one for the size,
    // and only copies the size id and the preset box size.
    g.setPrintScale(10);
    EXPECT_EQ(g.printSize, 10);
    EXPECT_EQ(g.printModeW, 60);
    EXPECT_EQ(g.printModeH, 40);
    EXPECT_EQ(g.panelWidth, 180);
    EXPECT_EQ(g.panelHeight, 120);
}

TEST(CropGeometry, UnknownIdKeepsAspectAndFitBox) {
    CropGeometry g = shown(3000, 2000, 10, 2, 1);
    ASSERT_EQ(g.box.size(), QSize(180, 102));
    // An unknown id is still recorded, but the previous aspect and fit box stay, and the fit
    // remains 3000 * 102 / 2000 = 153 wide.
    g.setPrintScale(0);
    EXPECT_EQ(g.printSize, 0);
    EXPECT_EQ(g.printModeW, 140);
    EXPECT_EQ(g.box.size(), QSize(180, 102));
    EXPECT_EQ(QSize(g.expireWidth, g.expireHeight), QSize(153, 102));
}

TEST(CropGeometry, DragStaysInRangeAndMovesBackAtOnce) {
    // 2R window 172 wide over a 180-wide photo: left runs 0..8.
    CropGeometry g = shown(3000, 2000, 1, 1, 1);
    ASSERT_EQ(g.expireLeft, 4);
    // Each `dragTo` moves the offset by the pointer's change since the previous call, starting
    // from the already clamped offset, so the 42 pixels of overshoot at 150 are not owed back.
    g.beginDrag(100, 60);
    g.dragTo(150, 60); // far past the right edge
    EXPECT_EQ(g.expireLeft, 8);
    g.dragTo(149, 60); // one pixel back moves the window one pixel back
    EXPECT_EQ(g.expireLeft, 7);
    g.dragTo(0, 60);
    EXPECT_EQ(g.expireLeft, 0);
    g.dragTo(3, 99); // vertical: the window spans the full height
    EXPECT_EQ(g.expireLeft, 3);
    EXPECT_EQ(g.expireTop, 0);

    // Mode 2, 8X14 in the 1024 layout: the photo moves 0..35 across, not down.
    CropGeometry f = shown(3000, 2000, 10, 2, 2);
    // The fitted photo is 205 of the 240 box width and fills the full 137 height, so the left
    // offset ranges over 240 - 205 = 35 and the top stays 0.
    f.beginDrag(50, 50);
    f.dragTo(500, 80);
    EXPECT_EQ(f.expireLeft, 35);
    EXPECT_EQ(f.expireTop, 0);
    f.dragTo(490, 20);
    EXPECT_EQ(f.expireLeft, 25);
    EXPECT_EQ(f.expireTop, 0);

    // Mode 2, 3D: only vertically, within 0..19.
    CropGeometry v = shown(3000, 2000, 3, 2, 2);
    v.beginDrag(10, 10);
    v.dragTo(100, 100);
    EXPECT_EQ(v.expireLeft, 0);
    EXPECT_EQ(v.expireTop, 19);
    v.dragTo(0, -100);
    EXPECT_EQ(v.expireTop, 0);
}

TEST(CropGeometry, ClampPullsStoredOffsetsIntoTheBox) {
    CropGeometry g = shown(3000, 2000, 1, 1, 1);
    g.expireLeft = 30; // set on a 240-wide box
    g.expireTop = -3;
    // `clampOffsets` reports whether it changed anything: 30 becomes 8 (180 - 172) and -3 becomes
    // 0, and a second call finds both offsets already in range.
    EXPECT_TRUE(g.clampOffsets());
    EXPECT_EQ(g.expireLeft, 8);
    EXPECT_EQ(g.expireTop, 0);
    EXPECT_FALSE(g.clampOffsets());
}

TEST(PrintSizes, ListsAndBoxes) {
    // Size ids run from 1 to 10; id 11 has no name, id 0 has no aspect, and screen mode 3 has no
    // fit box. Quantities are clamped to 1..999.
    ASSERT_EQ(PrintSizes::names().size(), 10);
    EXPECT_EQ(PrintSizes::name(3), "3D-3.75X5");
    EXPECT_EQ(PrintSizes::name(10), "8X14");
    EXPECT_TRUE(PrintSizes::name(11).isEmpty());
    EXPECT_EQ(PrintSizes::aspect(1), QSize(79, 55));
    EXPECT_FALSE(PrintSizes::aspect(0).isValid());
    EXPECT_EQ(PrintSizes::fitBox(2, 1), QSize(180, 126));
    EXPECT_EQ(PrintSizes::fitBox(7, 2), QSize(213, 160));
    EXPECT_EQ(PrintSizes::fitBox(10, 100), QSize(600, 342));
    EXPECT_FALSE(PrintSizes::fitBox(4, 3).isValid());
    EXPECT_EQ(PrintSizes::paperNames(), QStringList({"皇家光面", "皇家绒面"}));
    EXPECT_EQ(PrintSizes::clampQuantity(0), 1);
    EXPECT_EQ(PrintSizes::clampQuantity(1000), 999);
    EXPECT_EQ(PrintSizes::clampQuantity(7), 7);
}
