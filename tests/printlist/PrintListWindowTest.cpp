// The print list in the real main window: filling pages from the checked
// photos, writing the panels back, paging and its keys, and the settings
// controls of the panels and the apply-to-all bar.
#include "PrintListFixture.h"

#include "app/Sglobal.h"
#include "controls/CropGeometry.h"
#include "controls/MySpeedButton.h"
#include "controls/SMyShape.h"
#include "controls/sPicAdjPanel.h"
#include "order/ThreadUploadPrepare.h"
#include "platform/Exception.h"
#include "platform/ImageView.h"
#include "platform/SkinControls.h"
#include "platform/VirtualKey.h"
#include "platform/image/ImageIO.h"
#include "workspace/PrintLook.h"
#include "workspace/sFormMain.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

using PrintList = PrintListFixture;

namespace {
const QString kEmptyList = QStringLiteral("请先在数码图像管理中选择需要冲印的照片。");

QScrollBar* bar() {
    return FormMain->bsSkinScrollBar3;
}
QString pageLabel() {
    return FormMain->bsSkinStdLabel8->text();
}
} // namespace

TEST_F(PrintList, EnteringFillsTheFirstPageAndPositionsPickPages) {
    checkedPhotos(13);
    const QStringList checked = checkedNames();
    ASSERT_EQ(checked.size(), 13);
    FormMain->ImgBtn2Click();
    EXPECT_EQ(FormMain->bsSkinPageControl1->currentWidget(), FormMain->bsSkinTabSheet2);
    EXPECT_EQ(FormMain->checkedCount, 13);
    EXPECT_EQ(FormMain->printPagePos, 1);
    EXPECT_EQ(pageLabel(), "共13张图片；第1页/共3页");
    EXPECT_EQ(bar()->minimum(), 1);
    EXPECT_EQ(bar()->maximum(), 13);
    EXPECT_EQ(shownNames(), checked.mid(0, 6));
    const TFormMain::PrintSlot& first = FormMain->printSlot(1);
    EXPECT_EQ(first.nameLabel->text(), checked[0]);
    EXPECT_EQ(PrintLook::lookOf(first.nameLabel), "label2");
    EXPECT_EQ(first.pixelLabel->text(), "60 X 40");
    EXPECT_EQ(first.suggestLabel->text(), "N/A");
    EXPECT_EQ(first.sizeList->currentIndex(), 4); // the folder default, 4D
    EXPECT_TRUE(first.fill->Down());
    EXPECT_TRUE(first.glossy->Down());
    EXPECT_EQ(panel(1)->itemIndex, FormMain->photoList->indexOf(tile(checked[0])));

    bar()->setValue(13);
    EXPECT_EQ(shownNames(), (QStringList{checked[12], "", "", "", "", ""}));
    EXPECT_EQ(pageLabel(), "共13张图片；第3页/共3页");
    const TFormMain::PrintSlot& second = FormMain->printSlot(2);
    EXPECT_EQ(second.suggestLabel->text(), "N/A");
    EXPECT_EQ(second.sizeList->currentText(), "3D-3.75X5");
    EXPECT_FALSE(panel(2)->isSelected);
    bar()->setValue(8);
    EXPECT_EQ(shownNames(), checked.mid(6, 6));
}

TEST_F(PrintList, SmallListsAndTheEmptyList) {
    FormMain->ImgBtn2Click();
    EXPECT_EQ(messages, QStringList{kEmptyList});
    EXPECT_EQ(FormMain->bsSkinPageControl1->currentWidget(), FormMain->bsSkinTabSheet1);

    checkedPhotos(1);
    FormMain->ImgBtn2Click();
    EXPECT_EQ(bar()->maximum(), 2);
    bar()->setValue(2);
    EXPECT_EQ(shownNames()[0], checkedNames()[0]);
    EXPECT_EQ(pageLabel(), "共1张图片；第1页/共1页");

    FormMain->ImgBtn5Click(); // unchecked photos go with the next load
    checkedPhotos(6);
    FormMain->ImgBtn2Click();
    EXPECT_EQ(pageLabel(), "共6张图片；第1页/共1页");
    FormMain->ImgBtn34Click();
    EXPECT_EQ(bar()->value(), 1);
    EXPECT_EQ(shownNames(), checkedNames());
}

TEST_F(PrintList, WriteBackCarriesThePanelIntoItsPhotoAndFillBringsItBack) {
    const QList<SMyShape*> photos = checkedPhotos(2, {300, 200});
    SMyShape* photo = tile(checkedNames()[0]);
    photo->PrintSize = 1; // 2R: the window can move 0..8 across
    EXPECT_EQ(photo->expireLeft, SMyShape::kCropUnset);
    FormMain->ImgBtn2Click();
    sPicAdjPanel* p = panel(1);
    EXPECT_EQ(p->expireLeft(), 4); // centred
    p->setExpireOffset(7, 0);
    p->printCount = 12;
    FormMain->WriteBackPanels();
    EXPECT_EQ(photo->expireLeft, 7);
    EXPECT_EQ(photo->expireTop, 0);
    EXPECT_EQ(photo->printModeW, 79);
    EXPECT_EQ(photo->printModeH, 55);
    EXPECT_EQ(photo->expireWidth, 180);
    EXPECT_EQ(photo->expireHeight, 120);
    EXPECT_EQ(photo->panelWidth, 180);
    EXPECT_EQ(photo->panelHeight, 120);
    EXPECT_EQ(photo->printCount, 12);
    EXPECT_TRUE(photo->GetCheck());

    // Shown again: the stored offset, not a centred one.
    FormMain->ImgBtn31Click();
    FormMain->ImgBtn2Click();
    EXPECT_EQ(p->expireLeft(), 7);
    EXPECT_EQ(FormMain->printSlot(1).quantity->value(), 12);
    // An offset from a larger box is pulled onto the photo.
    FormMain->ImgBtn31Click();
    photo->expireLeft = 30;
    FormMain->ImgBtn2Click();
    EXPECT_EQ(p->expireLeft(), 8);

    // A panel whose photo is no longer at its place is not written back.
    p->setExpireOffset(1, 0);
    photo->SetFileName(QStringLiteral("renamed.jpg"));
    FormMain->WriteBackPanels();
    EXPECT_EQ(photo->expireLeft, 30);
}

TEST_F(PrintList, CancelledPhotosLeaveTheListOnce) {
    checkedPhotos(13);
    const QStringList checked = checkedNames();
    FormMain->ImgBtn2Click();
    sPicAdjPanel* p = panel(2);
    p->isSelected = false; // as a right click leaves it
    FormMain->sPicAdjPanelMouseUp(p, Qt::RightButton);
    QLabel* label = FormMain->printSlot(2).nameLabel;
    EXPECT_EQ(label->text(), "已取消冲印");
    EXPECT_EQ(PrintLook::lookOf(label), "label3");

    // Minimised twice: one photo less, once.
    FormMain->AppMinimizeHook();
    FormMain->AppMinimizeHook();
    EXPECT_EQ(FormMain->checkedCount, 12);
    EXPECT_EQ(bar()->maximum(), 12);
    EXPECT_FALSE(tile(checked[1])->GetCheck());
    EXPECT_EQ(FormMain->printPagePos, -1);

    // PageDown: the page at ordinal 7 of the shortened list.
    EXPECT_TRUE(FormMain->PrintKeyDown(fx::VK_NEXT));
    EXPECT_EQ(bar()->value(), 7);
    EXPECT_EQ(shownNames(), checked.mid(7, 6));
    EXPECT_EQ(pageLabel(), "共12张图片；第2页/共2页");

    // Selected again by a second right click before the write-back.
    bar()->setValue(1);
    panel(1)->isSelected = false;
    FormMain->sPicAdjPanelMouseUp(panel(1), Qt::RightButton);
    panel(1)->isSelected = true;
    FormMain->sPicAdjPanelMouseUp(panel(1), Qt::RightButton);
    EXPECT_EQ(FormMain->printSlot(1).nameLabel->text(), checked[0]);
    EXPECT_EQ(PrintLook::lookOf(FormMain->printSlot(1).nameLabel), "label2");
}

TEST_F(PrintList, PagingKeysAndButtons) {
    checkedPhotos(10);
    const QStringList checked = checkedNames();
    FormMain->ImgBtn2Click();
    bar()->setValue(5);
    FormMain->ImgBtn34Click(); // 5 + 6 > 10: stays
    EXPECT_EQ(bar()->value(), 5);
    EXPECT_EQ(shownNames()[0], checked[0]);
    EXPECT_TRUE(FormMain->PrintKeyDown(fx::VK_NEXT));
    EXPECT_EQ(bar()->value(), 10);
    EXPECT_EQ(shownNames()[0], checked[6]);
    EXPECT_TRUE(FormMain->PrintKeyDown(fx::VK_PRIOR));
    EXPECT_EQ(bar()->value(), 4);
    EXPECT_EQ(shownNames()[0], checked[0]);
    EXPECT_TRUE(FormMain->PrintKeyDown(fx::VK_END));
    EXPECT_EQ(bar()->value(), 10);
    EXPECT_TRUE(FormMain->PrintKeyDown(fx::VK_HOME));
    EXPECT_EQ(bar()->value(), 1);
    FormMain->ImgBtn34Click();
    EXPECT_EQ(bar()->value(), 7);
    FormMain->ImgBtn33Click();
    EXPECT_EQ(bar()->value(), 1);
    for (int key : {int(fx::VK_SPACE), int(fx::VK_DOWN), int('A'), int(fx::VK_DELETE)})
        EXPECT_FALSE(FormMain->PrintKeyDown(key)) << key;
    EXPECT_EQ(bar()->value(), 1);
}

TEST_F(PrintList, LeavingTheTabWritesBackAndTheLibrarysChecksStand) {
    checkedPhotos(3);
    const QStringList checked = checkedNames();
    FormMain->ShowThumbnail(tile(checked[0]));
    FormMain->ImgBtn2Click();
    panel(1)->printCount = 5;
    bool allow = false;
    FormMain->bsSkinPageControl1Changing(allow);
    EXPECT_TRUE(allow);
    EXPECT_EQ(tile(checked[0])->printCount, 5);
    EXPECT_EQ(FormMain->curPhoto, nullptr);
    EXPECT_FALSE(tile(checked[0])->Selected);

    // The panels keep their photos after the tab is left, and a dialog
    // writes them back again; a photo unchecked in the library meanwhile
    // stays unchecked, while the page's own settings still reach it.
    FormMain->ImgBtn31Click();
    EXPECT_EQ(FormMain->bsSkinPageControl1->currentWidget(), FormMain->bsSkinTabSheet1);
    tile(checked[1])->SetCheck(false);
    panel(2)->printCount = 4;
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(FormMain, &deactivate);
    EXPECT_FALSE(tile(checked[1])->GetCheck());
    EXPECT_EQ(tile(checked[1])->printCount, 4);
    FormMain->AppMinimizeHook();
    EXPECT_FALSE(tile(checked[1])->GetCheck());

    // A print cancelled on the page leaves with the next write-back; checked
    // again in the library, it stays checked through the next ones.
    panel(3)->isSelected = false;
    QCoreApplication::sendEvent(FormMain, &deactivate);
    EXPECT_FALSE(tile(checked[2])->GetCheck());
    tile(checked[2])->SetCheck(true);
    QCoreApplication::sendEvent(FormMain, &deactivate);
    FormMain->AppMinimizeHook();
    EXPECT_TRUE(tile(checked[2])->GetCheck());
    // Selected again on the page: that change is the panel's to write.
    tile(checked[2])->SetCheck(false);
    panel(3)->isSelected = true;
    FormMain->WriteBackPanels();
    EXPECT_TRUE(tile(checked[2])->GetCheck());
}

TEST_F(PrintList, UnreadablePhotoKeepsItsSlotAndIsNotWrittenBack) {
    checkedPhotos(3);
    const QStringList checked = checkedNames();
    SMyShape* bad = tile(checked[1]);
    writeBytes(bad->FullPath, "no longer a picture");
    bad->printCount = 4;
    FormMain->ImgBtn2Click();
    EXPECT_EQ(shownNames(), (QStringList{checked[0], "", checked[2], "", "", ""}));
    EXPECT_EQ(FormMain->printSlot(2).nameLabel->text(), checked[1]);
    EXPECT_EQ(FormMain->checkedCount, 3);
    FormMain->WriteBackPanels();
    EXPECT_EQ(bad->printCount, 4);
    EXPECT_TRUE(bad->GetCheck());
}

TEST_F(PrintList, SizeFillAndFitChangeOnlyThePanel) {
    checkedPhotos(1, {300, 200});
    SMyShape* photo = tile(checkedNames()[0]);
    FormMain->ImgBtn2Click();
    TFormMain::PrintSlot& s = FormMain->printSlot(1);
    sPicAdjPanel* p = s.panel;
    s.sizeList->setCurrentIndex(9); // 8X14
    FormMain->sizeListChange(1);
    EXPECT_EQ(p->PrintSize(), 10);
    EXPECT_EQ(photo->PrintSize, 5);
    FormMain->fitClick(1);
    EXPECT_EQ(p->PrintMode(), 2);
    EXPECT_EQ(p->size(), QSize(180, 102));
    EXPECT_EQ(p->expireLeft(), (180 - 153) / 2);
    s.sizeList->setCurrentIndex(2); // 3D: still fit, centred in the new box
    FormMain->sizeListChange(1);
    EXPECT_EQ(p->PrintMode(), 2);
    EXPECT_EQ(p->size(), QSize(160, 120));
    EXPECT_EQ(p->expireTop(), (120 - 106) / 2);
    FormMain->fillClick(1);
    EXPECT_EQ(p->PrintMode(), 1);
    EXPECT_EQ(p->size(), QSize(180, 120));

    // Quantities outside 1..999 are pulled to the nearer bound.
    s.quantity->setValue(0);
    EXPECT_EQ(p->printCount, 1);
    s.quantity->setValue(1000);
    EXPECT_EQ(p->printCount, 999);
    EXPECT_EQ(photo->printCount, 1);
    FormMain->WriteBackPanels();
    EXPECT_EQ(photo->printCount, 999);
    EXPECT_EQ(photo->PrintSize, 3);
}

TEST_F(PrintList, SizeListFollowsTheUsersPick) {
    checkedPhotos(1, {300, 200});
    SMyShape* photo = tile(checkedNames()[0]);
    FormMain->ImgBtn2Click();
    TFormMain::PrintSlot& s = FormMain->printSlot(1);
    sPicAdjPanel* p = s.panel;
    ASSERT_EQ(p->PrintSize(), 5);
    p->setExpireOffset(1, 0);

    // By key on the closed list: 5R, the window centred again.
    s.sizeList->setFocus();
    QTest::keyClick(s.sizeList, Qt::Key_Down);
    EXPECT_EQ(p->PrintSize(), 6);
    EXPECT_EQ(p->printModeW(), 70);
    EXPECT_EQ(p->expireLeft(), (180 - 168) / 2);

    // From the popup, which is closed by the time the list takes the pick.
    s.sizeList->showPopup();
    QTest::keyClick(s.sizeList->view(), Qt::Key_Down);
    QTest::keyClick(s.sizeList->view(), Qt::Key_Return);
    EXPECT_EQ(s.sizeList->currentIndex(), 6);
    EXPECT_EQ(p->PrintSize(), 7);

    // Picking the size already shown keeps the window where it was put.
    p->setExpireOffset(0, 0);
    s.sizeList->showPopup();
    QTest::keyClick(s.sizeList->view(), Qt::Key_Return);
    EXPECT_EQ(p->PrintSize(), 7);
    EXPECT_EQ(p->expireLeft(), 0);
    EXPECT_EQ(photo->PrintSize, 5);
    FormMain->WriteBackPanels();
    EXPECT_EQ(photo->PrintSize, 7);
}

TEST_F(PrintList, RotationTurnsTheFileAndTheThumbnail) {
    checkedPhotos(2, {60, 40});
    SMyShape* photo = tile(checkedNames()[0]);
    FormMain->ImgBtn2Click();
    TFormMain::PrintSlot& s = FormMain->printSlot(1);
    FormMain->fitClick(1);
    s.fit->SetDown(true);
    FormMain->rotatePanel(1, true);
    fx::SaveParams params;
    EXPECT_EQ(fx::ImageIO::load(photo->FullPath, &params).size(), QSize(40, 60));
    EXPECT_GE(params.jpegQuality, 95);
    EXPECT_EQ(s.panel->PrintMode(), 3);
    EXPECT_TRUE(s.fill->Down());
    EXPECT_EQ(photo->Glyph().size(), QSize(48, 72));
    EXPECT_EQ(photo->PrintMode, 3);
    FormMain->rotatePanel(1, false);
    EXPECT_EQ(fx::ImageIO::load(photo->FullPath).size(), QSize(60, 40));
    EXPECT_EQ(s.panel->PrintMode(), 1);

    // An empty panel reads and writes nothing.
    const QByteArray before = readBytes(tile(checkedNames()[1])->FullPath);
    FormMain->rotatePanel(3, true);
    EXPECT_EQ(readBytes(tile(checkedNames()[1])->FullPath), before);

    // A file that cannot be read is neither turned nor written, and the
    // panel keeps its picture, its fit and its buttons.
    FormMain->fitClick(1);
    s.fit->SetDown(true);
    const CropGeometry shownBefore = s.panel->geometryState();
    writeBytes(photo->FullPath, "gone bad");
    EXPECT_THROW(FormMain->rotatePanel(1, true), fx::Exception);
    EXPECT_EQ(readBytes(photo->FullPath), QByteArray("gone bad"));
    EXPECT_TRUE(s.fit->Down());
    EXPECT_FALSE(s.fill->Down());
    EXPECT_EQ(s.panel->PrintMode(), 2);
    EXPECT_EQ(s.panel->geometryState().box, shownBefore.box);
    EXPECT_EQ(s.panel->expireLeft(), shownBefore.expireLeft);
    EXPECT_EQ(s.panel->Glyph().size(), QSize(60, 40));
    FormMain->WriteBackPanels();
    EXPECT_EQ(photo->PrintMode, 2);
}

TEST_F(PrintList, PaperAppliesToAllPanelsAndCheckedPhotos) {
    checkedPhotos(8);
    SMyShape* unchecked = FormMain->photoList->at(0);
    unchecked->SetCheck(false);
    FormMain->ImgBtn2Click();
    FormMain->printSlot(4).matte->SetDown(true);
    FormMain->MySpeedButton2Click();
    for (int slot = 1; slot <= 6; ++slot) {
        EXPECT_EQ(panel(slot)->paper, 2) << slot;
        EXPECT_TRUE(FormMain->printSlot(slot).matte->Down()) << slot;
    }
    for (SMyShape* photo : *FormMain->photoList)
        EXPECT_EQ(photo->paper, photo == unchecked ? 1 : 2) << photo->FileName().toStdString();
}

TEST_F(PrintList, ApplyToAllRewritesTheCheckedPhotosAndRebuilds) {
    checkedPhotos(8, {300, 200});
    QList<SMyShape*> list = *FormMain->photoList;
    list[0]->SetCheck(false);
    // A square and a portrait thumbnail.
    list[1]->SetGlyph(QImage(50, 50, QImage::Format_RGB32));
    list[2]->SetGlyph(QImage(40, 60, QImage::Format_RGB32));
    FormMain->ImgBtn2Click();
    bar()->setValue(7);
    panel(1)->printCount = 9;                      // written back, then overwritten
    FormMain->bsSkinComboBox2->setCurrentIndex(7); // 8R-8X10
    FormMain->bsSkinComboBox9->setCurrentIndex(1); // matte
    FormMain->bsSkinSpinEdit1->setValue(3);
    FormMain->ImgBtn36Click();
    EXPECT_EQ(bar()->value(), 1);
    EXPECT_EQ(FormMain->checkedCount, 7);
    SMyShape* notShown = list[7]; // ordinal 7: not on the first page
    EXPECT_EQ(notShown->PrintSize, 8);
    EXPECT_EQ(notShown->paper, 2);
    EXPECT_EQ(notShown->printCount, 3);
    EXPECT_EQ(notShown->expireLeft, SMyShape::kCropUnset);
    // The aspect a panel gives 8R, not the import's 60 : 40.
    EXPECT_EQ(notShown->printModeW, 100);
    EXPECT_EQ(notShown->printModeH, 80);
    EXPECT_EQ(list[1]->PrintMode, 1);
    EXPECT_EQ(list[2]->PrintMode, 3);
    EXPECT_EQ(list[2]->printModeW, 100);
    EXPECT_EQ(list[2]->printModeH, 80);
    // Its upload copy: the centred 8R window of the 300 x 200 photo, not a
    // 60 : 40 cut from the left edge.
    const CopyRequest request = ThreadUploadPrepare::requestOf(notShown, 7);
    EXPECT_EQ(CopyGeometry::plan({300, 200}, request.crop).source, QRect(25, 0, 250, 200));
    EXPECT_EQ(list[0]->PrintSize, 5);
    EXPECT_EQ(list[0]->printCount, 1);
    EXPECT_EQ(panel(1)->PrintSize(), 8);
    EXPECT_TRUE(panel(1)->isSelected);
    EXPECT_EQ(FormMain->printSlot(1).quantity->value(), 3);
    EXPECT_TRUE(FormMain->printSlot(1).matte->Down());
}

TEST_F(PrintList, RelayoutForTheWideScreenKeepsOffsets) {
    checkedPhotos(1, {300, 200});
    SMyShape* photo = tile(checkedNames()[0]);
    photo->PrintSize = 1;
    photo->expireLeft = 6;
    photo->expireTop = 0;
    screenMode = 2;
    FormMain->relayoutPending = true;
    FormMain->ImgBtn2Click();
    EXPECT_FALSE(FormMain->relayoutPending);
    EXPECT_EQ(FormMain->printSlot(1).group->geometry(), QRect(7, 8, 325, 244));
    EXPECT_EQ(FormMain->printSlot(6).group->geometry(), QRect(665, 256, 325, 244));
    EXPECT_EQ(panel(1)->geometry(), QRect(10, 40, 240, 160));
    EXPECT_EQ(panel(1)->ScreenMode(), 2);
    EXPECT_EQ(panel(1)->expireLeft(), 6);
    screenMode = 1;
}

TEST_F(PrintList, LongNamesEndInAnEllipsisBeforeThePixelSize) {
    const QString longName = QStringLiteral("IMG_20230915_long_holiday_name_0001.jpg");
    loadFolder(makeFolder(QStringLiteral("long"), {longName, QStringLiteral("b.jpg")}));
    FormMain->ImgBtn4Click();
    for (const int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        screenMode = mode;
        FormMain->relayoutPending = true;
        FormMain->ImgBtn2Click();
        for (int slot = 1; slot <= 2; ++slot) {
            const TFormMain::PrintSlot& s = FormMain->printSlot(slot);
            const QString name = s.nameLabel->text();
            const QString shown = s.nameLabel->shownText();
            EXPECT_LT(s.nameLabel->geometry().right(), s.pixelLabel->geometry().left());
            EXPECT_LE(s.nameLabel->fontMetrics().horizontalAdvance(shown),
                      s.nameLabel->contentsRect().width());
            if (name == longName)
                EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            else
                EXPECT_EQ(shown, QStringLiteral("b.jpg"));
        }
    }
    screenMode = 1;
}

TEST_F(PrintList, PagingKeysNeverReachTheFocusedControl) {
    checkedPhotos(10);
    FormMain->ImgBtn2Click();
    QApplication::setActiveWindow(FormMain);
    ASSERT_EQ(QApplication::activeWindow(), FormMain);
    fx::SpinEdit* box = FormMain->bsSkinSpinEdit1; // PageUp/Down would step it by 10
    box->setValue(50);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_PageDown);
    EXPECT_EQ(bar()->value(), 7);
    EXPECT_EQ(box->value(), 50);
    QTest::keyClick(box, Qt::Key_Home);
    EXPECT_EQ(bar()->value(), 1);
    // Other keys go on to the control.
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(box->value(), 51);
}

TEST_F(PrintList, TheLibraryPreviewFollowsARotationMadeHere) {
    checkedPhotos(1, {60, 40});
    SMyShape* photo = tile(checkedNames()[0]);
    FormMain->ShowThumbnail(photo);
    FormMain->ImgBtn2Click();
    FormMain->rotatePanel(1, true);
    FormMain->ImgBtn31Click(); // back without clearing the preview
    EXPECT_EQ(FormMain->ImageEnView1->image().size(), QSize(40, 60));
    // A library rotation now turns the turned photo, not the old picture.
    FormMain->ImgBtn10Click();
    EXPECT_EQ(fx::ImageIO::load(photo->FullPath).size(), QSize(60, 40));
}
