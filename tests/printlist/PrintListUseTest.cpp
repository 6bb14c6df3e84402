// The print list used as a customer uses it: mouse and keys on the real main
// window over a folder of three pages, edits on one page, paging away and
// back, cancelling a print, leaving the tab and applying to all.
#include "PrintListFixture.h"

#include "app/Sglobal.h"
#include "controls/ImgBtn.h"
#include "controls/MySpeedButton.h"
#include "controls/SMyShape.h"
#include "controls/sPicAdjPanel.h"
#include "platform/SkinControls.h"
#include "workspace/PrintLook.h"
#include "workspace/sFormAdjDetail.h"
#include "workspace/sFormMain.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTest>

namespace {

class PrintListUse : public PrintListFixture {
protected:
    void SetUp() override {
        PrintListFixture::SetUp();
        prepare();
        photos = checkedPhotos(count, pictureSize);
        names = checkedNames();
        FormMain->show();
        QApplication::setActiveWindow(FormMain);
        clickTab(1);
    }
    // Before the folder is loaded and the tab entered.
    virtual void prepare() {}
    void TearDown() override {
        FormMain->hide();
        screenMode = 1;
        PrintListFixture::TearDown();
    }
    static void clickTab(int index) {
        QTabBar* tabs = FormMain->bsSkinPageControl1->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    }
    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
    static void clickCheckBox(SMyShape* tile) {
        QTest::mouseClick(tile, Qt::LeftButton, {}, tile->checkClickRect().center());
    }
    // A key as the customer presses it, with the focus somewhere on the page.
    static void press(Qt::Key key) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : FormMain, key);
    }
    static QScrollBar* bar() { return FormMain->bsSkinScrollBar3; }
    static QString pageLabel() { return FormMain->bsSkinStdLabel8->text(); }
    SMyShape* photo(int ordinal) const { return tile(names[ordinal - 1]); }

    int count = 13;
    QSize pictureSize{60, 40};
    QList<SMyShape*> photos;
    QStringList names;
};

// The wide layout over eight upright photos.
class PrintListUseWide : public PrintListUse {
protected:
    void prepare() override {
        count = 8;
        pictureSize = {40, 60};
        screenMode = 2;
        FormMain->relayoutPending = true;
    }
};

} // namespace

TEST_F(PrintListUse, EditsOnAPageSurvivePagingAwayAndBack) {
    ASSERT_EQ(FormMain->bsSkinPageControl1->currentWidget(), FormMain->bsSkinTabSheet2);
    ASSERT_EQ(shownNames(), names.mid(0, 6));
    TFormMain::PrintSlot& s1 = FormMain->printSlot(1);
    TFormMain::PrintSlot& s2 = FormMain->printSlot(2);
    TFormMain::PrintSlot& s3 = FormMain->printSlot(3);
    TFormMain::PrintSlot& s4 = FormMain->printSlot(4);

    // Slot 1: the crop window dragged sideways.
    sPicAdjPanel* p1 = s1.panel;
    const QPoint from = p1->rect().center();
    const int left0 = p1->expireLeft(), top0 = p1->expireTop();
    QTest::mousePress(p1, Qt::LeftButton, {}, from);
    QTest::mouseMove(p1, from + QPoint(-30, -30));
    QTest::mouseRelease(p1, Qt::LeftButton, {}, from + QPoint(-30, -30));
    const QPoint dragged(p1->expireLeft(), p1->expireTop());
    ASSERT_NE(dragged, QPoint(left0, top0));
    // Slot 2: three prints, by the box's arrow key.
    s2.quantity->setFocus();
    QTest::keyClick(s2.quantity, Qt::Key_Up);
    QTest::keyClick(s2.quantity, Qt::Key_Up);
    EXPECT_EQ(s2.panel->printCount, 3);
    // Slot 3: the next size, picked on the closed list.
    s3.sizeList->setFocus();
    QTest::keyClick(s3.sizeList, Qt::Key_Down);
    const int size3 = s3.sizeList->currentIndex() + 1;
    EXPECT_EQ(s3.panel->PrintSize(), size3);
    // Slot 4: fit.
    click(s4.fit);
    EXPECT_EQ(s4.panel->PrintMode(), 2);
    // Matte for all.
    click(s2.matte);

    click(FormMain->ImgBtn34);
    EXPECT_EQ(shownNames(), names.mid(6, 6));
    EXPECT_EQ(pageLabel(), "共13张图片；第2页/共3页");
    for (int n = 1; n <= 6; ++n) {
        EXPECT_EQ(FormMain->printSlot(n).quantity->value(), 1) << n;
        EXPECT_TRUE(FormMain->printSlot(n).fill->Down()) << n;
        EXPECT_TRUE(FormMain->printSlot(n).matte->Down()) << n;
    }
    EXPECT_EQ(photo(1)->expireLeft, dragged.x());
    EXPECT_EQ(photo(2)->printCount, 3);
    EXPECT_EQ(photo(3)->PrintSize, size3);
    EXPECT_EQ(photo(4)->PrintMode, 2);

    click(FormMain->ImgBtn33);
    ASSERT_EQ(shownNames(), names.mid(0, 6));
    EXPECT_EQ(pageLabel(), "共13张图片；第1页/共3页");
    EXPECT_EQ(QPoint(p1->expireLeft(), p1->expireTop()), dragged);
    EXPECT_EQ(s2.quantity->value(), 3);
    EXPECT_EQ(s2.panel->printCount, 3);
    EXPECT_EQ(s3.sizeList->currentIndex() + 1, size3);
    EXPECT_EQ(s3.panel->PrintSize(), size3);
    EXPECT_TRUE(s4.fit->Down());
    EXPECT_FALSE(s4.fill->Down());
    EXPECT_EQ(s4.panel->PrintMode(), 2);
    EXPECT_TRUE(s1.fill->Down());
    EXPECT_TRUE(s1.matte->Down());
    EXPECT_EQ(s1.panel->paper, 2);

    // Out of the tab and back in by the tabs: page 1 again, edits kept.
    s2.quantity->setFocus();
    QTest::keyClick(s2.quantity, Qt::Key_Up);
    clickTab(0);
    ASSERT_EQ(FormMain->bsSkinPageControl1->currentWidget(), FormMain->bsSkinTabSheet1);
    EXPECT_EQ(photo(2)->printCount, 4);
    clickTab(1);
    EXPECT_EQ(shownNames(), names.mid(0, 6));
    EXPECT_EQ(s2.quantity->value(), 4);
    EXPECT_EQ(s3.panel->PrintSize(), size3);
    EXPECT_TRUE(s4.fit->Down());
    EXPECT_EQ(QPoint(p1->expireLeft(), p1->expireTop()), dragged);
}

TEST_F(PrintListUse, KeysButtonsAndTheScrollBarPage) {
    QWidget* focus = FormMain->printSlot(1).quantity;
    focus->setFocus();
    press(Qt::Key_PageDown);
    EXPECT_EQ(bar()->value(), 7);
    EXPECT_EQ(shownNames(), names.mid(6, 6));
    EXPECT_EQ(FormMain->printSlot(1).quantity->value(), 1);
    press(Qt::Key_End);
    EXPECT_EQ(bar()->value(), 13);
    EXPECT_EQ(shownNames(), (QStringList{names[12], "", "", "", "", ""}));
    EXPECT_EQ(pageLabel(), "共13张图片；第3页/共3页");
    // No page past the last.
    click(FormMain->ImgBtn34);
    EXPECT_EQ(bar()->value(), 13);
    press(Qt::Key_PageUp);
    EXPECT_EQ(bar()->value(), 7);
    press(Qt::Key_Home);
    EXPECT_EQ(bar()->value(), 1);
    EXPECT_EQ(shownNames(), names.mid(0, 6));

    // The scroll bar's own arrow steps by one page.
    QStyleOptionSlider opt;
    opt.initFrom(bar());
    opt.orientation = Qt::Horizontal;
    opt.minimum = bar()->minimum();
    opt.maximum = bar()->maximum();
    opt.sliderPosition = opt.sliderValue = bar()->value();
    opt.singleStep = bar()->singleStep();
    opt.pageStep = bar()->pageStep();
    const QRect addLine = bar()->style()->subControlRect(QStyle::CC_ScrollBar, &opt,
                                                         QStyle::SC_ScrollBarAddLine, bar());
    QTest::mouseClick(bar(), Qt::LeftButton, {}, addLine.center());
    EXPECT_EQ(bar()->value(), 7);
    EXPECT_EQ(shownNames(), names.mid(6, 6));
    EXPECT_EQ(pageLabel(), "共13张图片；第2页/共3页");
}

TEST_F(PrintListUse, AnUncheckedPhotoLeavesAtTheNextPage) {
    TFormMain::PrintSlot& s2 = FormMain->printSlot(2);
    QTest::mouseClick(s2.panel, Qt::RightButton, {}, s2.panel->rect().center());
    EXPECT_FALSE(s2.panel->isSelected);
    EXPECT_EQ(s2.nameLabel->text(), PrintLook::cancelledText());
    EXPECT_EQ(PrintLook::lookOf(s2.nameLabel), "label3");
    EXPECT_TRUE(photo(2)->GetCheck()); // not before the write-back

    click(FormMain->ImgBtn34);
    EXPECT_FALSE(photo(2)->GetCheck());
    EXPECT_EQ(FormMain->checkedCount, 12);
    QStringList left = names;
    left.removeAt(1);
    EXPECT_EQ(shownNames(), left.mid(6, 6));
    EXPECT_EQ(pageLabel(), "共12张图片；第2页/共2页");
    press(Qt::Key_Home);
    EXPECT_EQ(shownNames(), left.mid(0, 6));
    EXPECT_EQ(FormMain->printSlot(2).nameLabel->text(), left[1]);
    EXPECT_EQ(PrintLook::lookOf(FormMain->printSlot(2).nameLabel), "label2");
}

TEST_F(PrintListUse, ApplyToAllReachesEveryPage) {
    TFormMain::PrintSlot& s1 = FormMain->printSlot(1);
    s1.quantity->setValue(7); // written back first, then overwritten
    FormMain->bsSkinComboBox2->setCurrentIndex(7);
    FormMain->bsSkinComboBox9->setCurrentIndex(1);
    FormMain->bsSkinSpinEdit1->setValue(3);
    press(Qt::Key_End);
    click(FormMain->ImgBtn36);
    EXPECT_EQ(bar()->value(), 1);
    EXPECT_EQ(shownNames(), names.mid(0, 6));
    for (int n = 1; n <= 6; ++n) {
        const TFormMain::PrintSlot& s = FormMain->printSlot(n);
        EXPECT_EQ(s.quantity->value(), 3) << n;
        EXPECT_EQ(s.panel->printCount, 3) << n;
        EXPECT_EQ(s.sizeList->currentIndex(), 7) << n;
        EXPECT_EQ(s.panel->PrintSize(), 8) << n;
        EXPECT_TRUE(s.matte->Down()) << n;
    }
    click(FormMain->ImgBtn34);
    click(FormMain->ImgBtn34);
    EXPECT_EQ(shownNames(), (QStringList{names[12], "", "", "", "", ""}));
    EXPECT_EQ(FormMain->printSlot(1).quantity->value(), 3);
    EXPECT_EQ(FormMain->printSlot(1).panel->PrintSize(), 8);
    EXPECT_EQ(FormMain->printSlot(1).panel->paper, 2);
}

// Checks changed in the library after the page was filled stand, whatever
// writes the panels back later (a dialog taking the activation, the window
// minimised).
TEST_F(PrintListUse, ChecksChangedInTheLibraryStayChanged) {
    TFormMain::PrintSlot& s3 = FormMain->printSlot(3);
    QTest::mouseClick(s3.panel, Qt::RightButton, {}, s3.panel->rect().center());
    click(FormMain->ImgBtn31); // back to the library: written back
    EXPECT_FALSE(photo(3)->GetCheck());

    clickCheckBox(photo(2)); // not to be printed after all
    clickCheckBox(photo(3)); // printed after all
    ASSERT_FALSE(photo(2)->GetCheck());
    ASSERT_TRUE(photo(3)->GetCheck());
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(FormMain, &deactivate);
    FormMain->AppMinimizeHook();
    EXPECT_FALSE(photo(2)->GetCheck());
    EXPECT_TRUE(photo(3)->GetCheck());

    clickTab(1);
    QStringList printed = names;
    printed.removeAt(1);
    EXPECT_EQ(shownNames(), printed.mid(0, 6));
    EXPECT_EQ(pageLabel(), "共12张图片；第1页/共2页");
    EXPECT_TRUE(FormMain->printSlot(2).panel->isSelected);
}

// "冲印成照片" from the menu while the print tab is shown: page 1 again, with
// what was set on the page kept.
TEST_F(PrintListUse, TheMenuItemOnThePrintTabKeepsThePage) {
    TFormMain::PrintSlot& s1 = FormMain->printSlot(1);
    TFormMain::PrintSlot& s2 = FormMain->printSlot(2);
    s1.quantity->setFocus();
    s1.quantity->selectAll();
    QTest::keyClicks(s1.quantity, "7");
    QTest::mouseClick(s2.panel, Qt::RightButton, {}, s2.panel->rect().center());
    FormMain->N11->trigger();
    EXPECT_EQ(FormMain->bsSkinPageControl1->currentWidget(), FormMain->bsSkinTabSheet2);
    EXPECT_EQ(photo(1)->printCount, 7);
    EXPECT_FALSE(photo(2)->GetCheck());
    QStringList printed = names;
    printed.removeAt(1);
    EXPECT_EQ(shownNames(), printed.mid(0, 6));
    EXPECT_EQ(s1.quantity->value(), 7);
    EXPECT_EQ(pageLabel(), "共12张图片；第1页/共2页");

    // From another page: that page's edits are kept too.
    press(Qt::Key_End);
    FormMain->printSlot(1).quantity->setValue(5);
    FormMain->N11->trigger();
    EXPECT_EQ(bar()->value(), 1);
    EXPECT_EQ(tile(printed[6])->printCount, 5);
}

// A print cancelled by a right click and then "应用": it stays cancelled and
// keeps its settings; the others take the bar's.
TEST_F(PrintListUse, ApplyToAllKeepsAPrintCancelledOnThePage) {
    TFormMain::PrintSlot& s2 = FormMain->printSlot(2);
    QTest::mouseClick(s2.panel, Qt::RightButton, {}, s2.panel->rect().center());
    FormMain->bsSkinComboBox2->setCurrentIndex(7);
    FormMain->bsSkinSpinEdit1->setValue(3);
    click(FormMain->ImgBtn36);
    EXPECT_FALSE(photo(2)->GetCheck());
    EXPECT_EQ(photo(2)->PrintSize, 5);
    EXPECT_EQ(photo(2)->printCount, 1);
    EXPECT_EQ(FormMain->checkedCount, 12);
    QStringList printed = names;
    printed.removeAt(1);
    EXPECT_EQ(shownNames(), printed.mid(0, 6));
    for (int n = 1; n <= 6; ++n) {
        EXPECT_TRUE(FormMain->printSlot(n).panel->isSelected) << n;
        EXPECT_EQ(FormMain->printSlot(n).panel->PrintSize(), 8) << n;
        EXPECT_EQ(FormMain->printSlot(n).quantity->value(), 3) << n;
    }
}

// The 800 layout's bottom row as the skin draws it: the longest size and a
// three-digit quantity show whole, no text or box runs into its neighbour,
// and nothing reaches the group's frame.
TEST_F(PrintListUse, TheNarrowBottomRowShowsEverythingWhole) {
    TFormMain::PrintSlot& s = FormMain->printSlot(1);
    s.sizeList->setCurrentIndex(2); // "3D-3.75X5", the longest
    s.quantity->setValue(999);
    s.suggestLabel->setText(QStringLiteral("N/A"));
    QApplication::processEvents();
    const auto textSpan = [](const QLabel* l) {
        return std::pair{l->x(), l->x() + l->fontMetrics().horizontalAdvance(l->text())};
    };
    const auto boxSpan = [](const QWidget* w) { return std::pair{w->x(), w->x() + w->width()}; };
    const std::pair<int, int> row[] = {
        textSpan(s.sizeCaption), boxSpan(s.sizeList),        textSpan(s.quantityCaption),
        boxSpan(s.quantity),     textSpan(s.suggestCaption), textSpan(s.suggestLabel),
    };
    EXPECT_GE(row[0].first, 2);
    for (size_t i = 1; i < std::size(row); ++i)
        EXPECT_GT(row[i].first, row[i - 1].second) << i;
    EXPECT_LT(row[std::size(row) - 1].second, s.group->width() - 1);

    QStyleOptionComboBox combo;
    combo.initFrom(s.sizeList);
    combo.editable = false;
    combo.currentText = s.sizeList->currentText();
    const QRect field = s.sizeList->style()->subControlRect(
        QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxEditField, s.sizeList);
    EXPECT_GE(field.width(), s.sizeList->fontMetrics().boundingRect("3D-3.75X5").width());
    // The edit keeps two pixels each side of its text.
    const QLineEdit* edit = s.quantity->findChild<QLineEdit*>();
    ASSERT_TRUE(edit);
    EXPECT_GE(edit->width(), edit->fontMetrics().boundingRect("999").width() + 4);
}

// The wide layout and upright photos: a crop window dragged on a fit panel
// and on a fill panel comes back where it was left.
TEST_F(PrintListUseWide, DraggedWindowsComeBackWhereTheyWereLeft) {
    ASSERT_EQ(FormMain->printSlot(1).group->geometry(), QRect(7, 8, 325, 244));
    ASSERT_EQ(shownNames(), names.mid(0, 6));
    TFormMain::PrintSlot& s1 = FormMain->printSlot(1);
    TFormMain::PrintSlot& s2 = FormMain->printSlot(2);
    EXPECT_EQ(s1.panel->PrintMode(), 3);
    click(s2.fit);
    const auto drag = [](sPicAdjPanel* p, QPoint by) {
        const QPoint from = p->rect().center();
        QTest::mousePress(p, Qt::LeftButton, {}, from);
        QTest::mouseMove(p, from + by);
        QTest::mouseRelease(p, Qt::LeftButton, {}, from + by);
        return QPoint(p->expireLeft(), p->expireTop());
    };
    const QPoint centred1(s1.panel->expireLeft(), s1.panel->expireTop());
    const QPoint centred2(s2.panel->expireLeft(), s2.panel->expireTop());
    const QPoint at1 = drag(s1.panel, {0, 25});
    const QPoint at2 = drag(s2.panel, {25, 0});
    ASSERT_NE(at1, centred1);
    ASSERT_NE(at2, centred2);
    const QRect box1 = s1.panel->geometry(), box2 = s2.panel->geometry();
    press(Qt::Key_PageDown);
    EXPECT_EQ(shownNames(), (QStringList{names[6], names[7], "", "", "", ""}));
    press(Qt::Key_PageUp);
    ASSERT_EQ(shownNames(), names.mid(0, 6));
    EXPECT_EQ(QPoint(s1.panel->expireLeft(), s1.panel->expireTop()), at1);
    EXPECT_EQ(QPoint(s2.panel->expireLeft(), s2.panel->expireTop()), at2);
    EXPECT_EQ(s1.panel->geometry(), box1);
    EXPECT_EQ(s2.panel->geometry(), box2);
    EXPECT_EQ(s1.panel->PrintMode(), 3);
    EXPECT_EQ(s2.panel->PrintMode(), 2);
    EXPECT_TRUE(s2.fit->Down());
}

// A number typed past a bound is pulled in when the customer pages on with
// the caret still in the box.
TEST_F(PrintListUse, TypedQuantitiesOutOfRangeArePulledInWhenPaging) {
    TFormMain::PrintSlot& s2 = FormMain->printSlot(2);
    TFormMain::PrintSlot& s3 = FormMain->printSlot(3);
    s3.quantity->setFocus();
    s3.quantity->selectAll();
    QTest::keyClicks(s3.quantity, "0");
    s2.quantity->setFocus();
    s2.quantity->selectAll();
    QTest::keyClicks(s2.quantity, "1000");
    ASSERT_EQ(QApplication::focusWidget(), s2.quantity);
    click(FormMain->ImgBtn34);
    EXPECT_EQ(photo(2)->printCount, 999);
    EXPECT_EQ(photo(3)->printCount, 1);
    click(FormMain->ImgBtn33);
    EXPECT_EQ(s2.quantity->value(), 999);
    EXPECT_EQ(s2.quantity->text(), "999");
}

TEST_F(PrintListUse, ATypedQuantityCountsForApplyToAll) {
    fx::SpinEdit* box = FormMain->bsSkinSpinEdit1;
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, "1000");
    click(FormMain->ImgBtn36);
    for (SMyShape* p : photos)
        EXPECT_EQ(p->printCount, 999) << p->FileName().toStdString();
    EXPECT_EQ(FormMain->printSlot(1).quantity->value(), 999);
}

TEST_F(PrintListUse, TheDialogShowsTheQuantityJustTyped) {
    TFormMain::PrintSlot& s2 = FormMain->printSlot(2);
    s2.quantity->setFocus();
    s2.quantity->selectAll();
    QTest::keyClicks(s2.quantity, "1000");
    int shown = 0;
    whenModal(FormAdjDetail, [&] {
        shown = FormAdjDetail->bsSkinSpinEdit2->value();
        FormAdjDetail->close();
    });
    QTest::mouseDClick(s2.panel, Qt::LeftButton, {}, s2.panel->rect().center());
    EXPECT_EQ(shown, 999);
    EXPECT_EQ(s2.panel->printCount, 999);
}
