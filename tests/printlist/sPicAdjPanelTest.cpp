// The print crop panel as a widget: taking a photo, the box following the
// arithmetic, mouse drags, the right-click toggle and the double click.
#include "controls/sPicAdjPanel.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {
// Fills the whole image with dark cyan, so a pixel read back from a grab can be told apart from
// the grey background, the white margin and the yellow frame that the checks below look for.
QImage photo(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    return img;
}

// Sends a press, a single move and a release at the target, so the drag's whole displacement
// arrives in one move event; the button defaults to left, the one the drag tests use.
void drag(sPicAdjPanel& p, QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(&p, button, {}, from);
    QTest::mouseMove(&p, to);
    QTest::mouseRelease(&p, button, {}, to);
}
} // namespace

TEST(sPicAdjPanel, ConstructionAndEmptyPictures) {
    sPicAdjPanel p;
    EXPECT_EQ(p.size(), QSize(320, 240));
    EXPECT_EQ(p.Color(), QColor(Qt::black));
    EXPECT_EQ(p.printModeW(), 60);
    EXPECT_EQ(p.printModeH(), 40);
    EXPECT_EQ(p.panelWidth(), 180);
    EXPECT_EQ(p.itemIndex, -1);
    EXPECT_TRUE(p.isEmpty);
    EXPECT_EQ(p.printCount, 1);

    p.SetGlyph(QImage());
    EXPECT_FALSE(p.hasPicture());
    p.SetGlyph(photo(300, 200));
    p.SetPrintScale(4);
    // A zero-width image, like the null one before it, leaves hasPicture false; it does not undo
    // isEmpty or the print scale of 4 set before it.
    p.SetGlyph(QImage(0, 5, QImage::Format_RGB32));
    // Only the picture flag goes; the rest stays.
    EXPECT_FALSE(p.hasPicture());
    EXPECT_FALSE(p.isEmpty);
    EXPECT_EQ(p.PrintSize(), 4);
}

TEST(sPicAdjPanel, TheWidgetTakesTheBoxOfSizeAndMode) {
    QWidget parent;
    sPicAdjPanel p(&parent);
    // This 240 by 160 box at (10, 40) is what switching back to mode 1 restores at the end.
    p.setGeometry(10, 40, 240, 160);
    p.SetScreenMode(2);
    p.SetGlyph(photo(3000, 2000));
    EXPECT_EQ(p.PrintMode(), 1);
    p.SetPrintMode(2);
    EXPECT_EQ(p.Color(), QColor(Qt::white));
    p.SetPrintScale(3);
    // In mode 2 at scale 3 the panel takes a 224 by 168 box. The width shrank by 16 and the left
    // edge moved right by half of that, 10 + 8 = 18, while the top stayed at 40.
    EXPECT_EQ(p.geometry(), QRect(18, 40, 224, 168));
    EXPECT_EQ(p.expireTop(), 9);
    EXPECT_EQ(p.panelWidth(), 224);
    p.SetPrintMode(1);
    p.SetPrintScale(3);
    // Going back to mode 1 and setting the scale again gives the original geometry, not one
    // derived from the mode 2 box.
    EXPECT_EQ(p.geometry(), QRect(10, 40, 240, 160));
}

TEST(sPicAdjPanel, DragMovesTheWindowOnlyWhenSelected) {
    sPicAdjPanel p;
    p.resize(180, 120);
    p.SetGlyph(photo(3000, 2000));
    p.SetPrintScale(1); // window 172 x 120, left 4 (0..8)
    p.show();
    p.isSelected = false;
    // Unselected, a drag 10 pixels to the left leaves the window where it was.
    drag(p, {50, 50}, {40, 50});
    EXPECT_EQ(p.expireLeft(), 4);
    p.isSelected = true;
    drag(p, {50, 50}, {40, 50});
    // Selected, the same drag would take the left edge from 4 to -6; it stops at 0, the lower end
    // of the 0..8 range.
    EXPECT_EQ(p.expireLeft(), 0);
    drag(p, {50, 50}, {53, 90});
    // Moving 3 right and 40 down from 0 gives a left of 3. The top stays 0 because the 120-high
    // window fills the 120-high panel.
    EXPECT_EQ(p.expireLeft(), 3);
    EXPECT_EQ(p.expireTop(), 0);
    EXPECT_FALSE(p.dragging());
}

TEST(sPicAdjPanel, RightClickTogglesAndTheOwnerSeesTheNewState) {
    sPicAdjPanel p;
    p.resize(180, 120);
    QList<bool> seen;
    p.OnMouseUp = [&](sPicAdjPanel* s, Qt::MouseButton b, QPoint) {
        if (b == Qt::RightButton)
            seen << s->isSelected;
    };
    QTest::mouseClick(&p, Qt::RightButton);
    EXPECT_EQ(seen, QList<bool>({false})); // no picture: only the event
    p.SetGlyph(photo(300, 200));
    p.isSelected = true;
    // With a picture, each right click flips isSelected before OnMouseUp runs. True becomes false,
    // then false becomes true, which is what the list records after the first entry.
    QTest::mouseClick(&p, Qt::RightButton);
    QTest::mouseClick(&p, Qt::RightButton);
    EXPECT_EQ(seen, QList<bool>({false, false, true}));
}

TEST(sPicAdjPanel, DoubleClickFiresAndEndsTheDrag) {
    sPicAdjPanel p;
    p.resize(180, 120);
    p.SetGlyph(photo(300, 200));
    p.isSelected = true;
    int opened = 0;
    QList<Qt::MouseButton> ups;
    p.OnDblClick = [&](sPicAdjPanel*) {
        ++opened;
        EXPECT_TRUE(p.dragging()); // the first press of the double click
    };
    p.OnMouseUp = [&](sPicAdjPanel*, Qt::MouseButton b, QPoint) { ups << b; };
    // This press starts the drag, so the double click arrives while dragging is set, as the
    // callback checks.
    QTest::mousePress(&p, Qt::LeftButton, {}, {30, 30});
    QTest::mouseDClick(&p, Qt::LeftButton, {}, {30, 30});
    EXPECT_EQ(opened, 1);
    // After the double click the drag is over, and a left-button release has reached OnMouseUp.
    EXPECT_FALSE(p.dragging());
    EXPECT_TRUE(ups.contains(Qt::LeftButton));
}

TEST(sPicAdjPanel, ResetKeepsPictureAndBox) {
    sPicAdjPanel p;
    p.resize(180, 120);
    p.SetGlyph(photo(300, 200));
    p.SetPrintScale(2);
    p.itemIndex = 4;
    p.isSelected = true;
    // Reset clears the item state (empty, unselected, no picture, index -1, print box back to 60
    // wide) but keeps the stored image and the widget's 180 by 120 size.
    p.Reset();
    EXPECT_TRUE(p.isEmpty);
    EXPECT_FALSE(p.isSelected);
    EXPECT_FALSE(p.hasPicture());
    EXPECT_EQ(p.itemIndex, -1);
    EXPECT_EQ(p.printModeW(), 60);
    EXPECT_FALSE(p.Glyph().isNull());
    EXPECT_EQ(p.size(), QSize(180, 120));
}

TEST(sPicAdjPanel, PaintsTheViewsOfItsModes) {
    sPicAdjPanel p;
    p.resize(180, 120);
    p.SetGlyph(photo(3000, 2000));
    p.SetPrintScale(1); // window 172 x 120 at left 4
    p.isSelected = true;
    QImage shot = p.grab().toImage();
    // Selected in mode 1, the yellow outline runs from x 4 to 175, the 172 pixels starting at left
    // 4, and from y 0 to 119.
    EXPECT_EQ(shot.pixelColor(4, 0), QColor(255, 255, 0)); // the window's corner
    EXPECT_EQ(shot.pixelColor(175, 119), QColor(255, 255, 0));
    EXPECT_EQ(shot.pixelColor(90, 60), QColor(Qt::darkCyan)); // the photo
    p.isSelected = false;
    p.SetGlyph(photo(100, 300)); // narrow portrait: margins show the background
    p.SetPrintScale(4);
    shot = p.grab().toImage();
    // A 100 by 300 photo fitted to a 120-high panel is far narrower than 180, so x 1 falls in the
    // grey margin.
    EXPECT_EQ(shot.pixelColor(1, 60), QColor(128, 128, 128));

    // In mode 2, selected, the frame sits on the panel's own edge at (0, 0), and the area just
    // inside it is white.
    p.SetPrintMode(2);
    p.SetPrintScale(4);
    p.isSelected = true;
    shot = p.grab().toImage();
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(255, 255, 0)); // the paper's frame
    EXPECT_EQ(shot.pixelColor(5, 60), QColor(Qt::white));  // its margin
    EXPECT_EQ(shot.pixelColor(90, 60), QColor(Qt::darkCyan));

    // An empty panel shows only its background.
    p.Reset();
    // Setting mode 1 after Reset does not bring the picture back: the centre stays grey.
    p.SetPrintMode(1);
    shot = p.grab().toImage();
    EXPECT_EQ(shot.pixelColor(90, 60), QColor(128, 128, 128));
}

TEST(sPicAdjPanel, ModeTwoMovesTheOutlineAndThePhotoFollowsOnRelease) {
    sPicAdjPanel p;
    p.resize(180, 120);
    p.SetGlyph(photo(100, 300));
    p.SetPrintMode(2);
    p.SetPrintScale(4); // fitted 40 x 120 in 180 x 120, left 70
    p.isSelected = true;
    p.show();
    // This is an ASSERT rather than an EXPECT because the drag arithmetic below depends on
    // starting at 70.
    ASSERT_EQ(p.expireLeft(), 70);
    QTest::mousePress(&p, Qt::LeftButton, {}, {80, 60});
    QTest::mouseMove(&p, {20, 60});
    // The press at 80 and the move to 20 shift the outline by -60, from 70 to 10, while the button
    // is still down.
    EXPECT_EQ(p.expireLeft(), 10);
    QImage shot = p.grab().toImage();
    EXPECT_EQ(shot.pixelColor(90, 60), QColor(Qt::darkCyan)); // still where it was
    EXPECT_EQ(shot.pixelColor(10, 60), QColor(255, 255, 0));  // the outline moved
    QTest::mouseRelease(&p, Qt::LeftButton, {}, {20, 60});
    shot = p.grab().toImage();
    // On release the photo is drawn under the moved outline, covering x 10 to 49. So x 30 is
    // photo, and x 90, where the photo was, is now white.
    EXPECT_EQ(shot.pixelColor(30, 60), QColor(Qt::darkCyan));
    EXPECT_EQ(shot.pixelColor(90, 60), QColor(Qt::white));
}

// What the preparation and apply-to-all take for a photo no panel has shown
// is what a panel of the 800 layout shows when the page fill gives it that
// photo and nobody touches it.
TEST(sPicAdjPanel, AnUntouchedPanelIsWhatShownTells) {
    const struct {
        QSize picture;
        int size, mode;
    } cases[] = {
        {{300, 200}, 1, 1},  {{200, 300}, 8, 3}, {{300, 200}, 10, 2},
        {{200, 300}, 4, -1}, {{300, 200}, 0, 1}, {{300, 300}, 7, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << "x" << c.picture.height()
                                        << " size " << c.size << " mode " << c.mode);
        sPicAdjPanel p;
        p.SetGlyph(photo(c.picture.width(), c.picture.height()));
        p.SetScreenMode(1);
        // A negative mode skips SetPrintMode, so the panel keeps the mode that SetGlyph chose;
        // shown gets the same -1 and must arrive at that mode too.
        if (c.mode >= 1)
            p.SetPrintMode(c.mode);
        // The cases include a size of 0; the panel and shown must agree on it as on any other
        // size.
        p.SetPrintScale(c.size);
        // shown works out the geometry from picture, size and mode alone. Each field below is
        // checked against the panel, which went through SetGlyph, SetScreenMode, SetPrintMode and
        // SetPrintScale in that order.
        const CropGeometry g = CropGeometry::shown(c.picture, c.size, c.mode);
        EXPECT_EQ(g.printMode, p.PrintMode());
        EXPECT_EQ(g.printModeW, p.printModeW());
        EXPECT_EQ(g.printModeH, p.printModeH());
        EXPECT_EQ(g.expireWidth, p.expireWidth());
        EXPECT_EQ(g.expireHeight, p.expireHeight());
        EXPECT_EQ(g.expireLeft, p.expireLeft());
        EXPECT_EQ(g.expireTop, p.expireTop());
        EXPECT_EQ(g.panelWidth, p.panelWidth());
        EXPECT_EQ(g.panelHeight, p.panelHeight());
    }
}
