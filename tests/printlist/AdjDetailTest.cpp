// The single-photo print dialog opened from a print panel of the real main
// window: what it opens with, what confirming hands back, rotation and
// copying the photo into the print list.
#include "PrintListFixture.h"

#include "controls/MySpeedButton.h"
#include "controls/SMyShape.h"
#include "controls/sPicAdjPanel.h"
#include "platform/SkinControls.h"
#include "platform/image/ImageIO.h"
#include "workspace/BackupName.h"
#include "workspace/PrintLook.h"
#include "workspace/sFormAdjDetail.h"
#include "workspace/sFormMain.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

class AdjDetail : public PrintListFixture {
protected:
    // Double-clicks print panel `slot`, runs fn in the open dialog, then
    // confirms (or closes it without OK).
    void open(int slot, const std::function<void(TFormAdjDetail*)>& fn, bool confirm = true) {
        bool ran = false;
        whenModal(FormAdjDetail, [&] {
            ran = true;
            fn(FormAdjDetail);
            if (confirm)
                FormAdjDetail->ImgBtn1Click();
            else
                FormAdjDetail->close();
        });
        FormMain->sPicAdjPanel1DblClick(panel(slot));
        ASSERT_TRUE(ran);
    }
};

TEST_F(AdjDetail, OpensOnThePanelsPhotoWithTheWindowCentred) {
    checkedPhotos(14, {300, 200});
    FormMain->ImgBtn2Click();
    FormMain->bsSkinScrollBar3->setValue(12);
    open(
        2, [](TFormAdjDetail* d) { EXPECT_EQ(d->photoOrdinal, 8); }, false);
    FormMain->bsSkinScrollBar3->setValue(13);
    sPicAdjPanel* source = panel(2);
    source->setExpireOffset(0, 0); // moved in the print panel
    open(2, [&](TFormAdjDetail* d) {
        EXPECT_EQ(d->photoOrdinal, 14);
        const sPicAdjPanel* big = d->sPicAdjPanel1;
        EXPECT_EQ(big->FileName, source->FileName);
        EXPECT_EQ(big->ScreenMode(), 100);
        EXPECT_EQ(big->size(), QSize(600, 400));
        EXPECT_EQ(big->PrintSize(), 5);
        EXPECT_EQ(big->expireLeft(), (600 - 533) / 2);
        EXPECT_EQ(d->bsSkinComboBox3->currentIndex(), 4);
        EXPECT_EQ(d->bsSkinLabel3->text(), "300 X 200");
        EXPECT_EQ(d->bsSkinStdLabel11->text(), "N/A");
    });
    // Confirmed unchanged: the centred window, rescaled (33 of 600 -> 10 of 180).
    EXPECT_EQ(source->expireLeft(), 10);
    EXPECT_EQ(source->expireTop(), 0);
    EXPECT_TRUE(FormMain->printSlot(2).fill->Down());

    // A double click on an empty panel opens nothing.
    bool opened = false;
    whenModal(FormAdjDetail, [&] {
        opened = true;
        FormAdjDetail->ImgBtn1Click();
    });
    FormMain->sPicAdjPanel1DblClick(panel(3));
    EXPECT_FALSE(opened);
}

TEST_F(AdjDetail, ConfirmHandsBackSizeCountOffsetAndCancel) {
    checkedPhotos(3, {200, 300});
    SMyShape* photo = tile(checkedNames()[0]);
    photo->PrintMode = 1; // a landscape window over a portrait photo
    photo->PrintSize = 4;
    FormMain->ImgBtn2Click();
    open(1, [](TFormAdjDetail* d) {
        // 600 x 400 box: the photo is fitted 266 x 400, the window 266 x 177.
        d->sPicAdjPanel1->setExpireOffset(0, 101);
        d->bsSkinSpinEdit2->setValue(7);
    });
    sPicAdjPanel* p = panel(1);
    EXPECT_EQ(p->PrintMode(), 1);
    EXPECT_EQ(p->expireTop(), 31); // 120 * 101 / 400 = 30.3, rounded up
    EXPECT_EQ(p->printCount, 7);
    EXPECT_EQ(FormMain->printSlot(1).quantity->value(), 7);

    // A portrait photo in fill mode 3 stays in mode 3.
    open(2, [](TFormAdjDetail* d) { EXPECT_EQ(d->sPicAdjPanel1->PrintMode(), 3); });
    EXPECT_EQ(panel(2)->PrintMode(), 3);
    EXPECT_TRUE(FormMain->printSlot(2).fill->Down());

    // Fit in the dialog: centred in the panel's fit box.
    open(3, [](TFormAdjDetail* d) {
        d->ImgBtn6Click();
        d->sPicAdjPanel1->setExpireOffset(0, 0);
    });
    EXPECT_EQ(panel(3)->PrintMode(), 2);
    EXPECT_EQ(panel(3)->size(), QSize(160, 120)); // 4D paper
    EXPECT_EQ(panel(3)->expireLeft(), (160 - 80) / 2);
    EXPECT_TRUE(FormMain->printSlot(3).fit->Down());

    // Cancelled in the dialog: the label says so, the write-back unchecks.
    open(2, [](TFormAdjDetail* d) { d->ImgBtn5Click(); });
    QLabel* label = FormMain->printSlot(2).nameLabel;
    EXPECT_EQ(label->text(), "已取消冲印");
    EXPECT_EQ(PrintLook::lookOf(label), "label3");
    const QString second = panel(2)->FileName;
    FormMain->WriteBackPanels();
    EXPECT_FALSE(tile(second)->GetCheck());
    EXPECT_EQ(photo->expireTop, 31);

    // A size picked in the dialog's list by the user reaches its panel and,
    // confirmed, the print panel and its list.
    open(1, [](TFormAdjDetail* d) {
        d->bsSkinComboBox3->setFocus();
        QTest::keyClick(d->bsSkinComboBox3, Qt::Key_Down);
        EXPECT_EQ(d->sPicAdjPanel1->PrintSize(), 5);
    });
    EXPECT_EQ(p->PrintSize(), 5);
    EXPECT_EQ(FormMain->printSlot(1).sizeList->currentIndex(), 4);
}

TEST_F(AdjDetail, RotationWritesAtDefaultQualityAndConfirmShowsIt) {
    checkedPhotos(1, {90, 60});
    SMyShape* photo = tile(checkedNames()[0]);
    FormMain->ImgBtn2Click();
    open(1, [](TFormAdjDetail* d) {
        d->ImgBtn2Click();
        EXPECT_TRUE(d->pictureRotated);
        EXPECT_EQ(d->sPicAdjPanel1->PrintMode(), 3);
    });
    fx::SaveParams params;
    EXPECT_EQ(fx::ImageIO::load(photo->FullPath, &params).size(), QSize(60, 90));
    EXPECT_GE(params.jpegQuality, 75);
    EXPECT_LE(params.jpegQuality, 85);
    EXPECT_EQ(panel(1)->Glyph().size(), QSize(60, 90));
    EXPECT_EQ(panel(1)->PrintMode(), 3);
    EXPECT_EQ(photo->Glyph().size(), QSize(48, 72));

    // Without the OK result the file stays turned, the panel as it was.
    open(
        1, [](TFormAdjDetail* d) { d->ImgBtn3Click(); }, false);
    EXPECT_EQ(fx::ImageIO::load(photo->FullPath).size(), QSize(90, 60));
    EXPECT_EQ(panel(1)->Glyph().size(), QSize(60, 90));
}

TEST_F(AdjDetail, CopiesJoinThePrintListBeforeTheirPhoto) {
    checkedPhotos(3);
    const QStringList checked = checkedNames();
    SMyShape* source = tile(checked[1]);
    source->PrintSize = 7;
    source->paper = 2;
    QFile::copy(source->FullPath, BackupName::candidate(source->FullPath, 0));
    FormMain->ImgBtn2Click();
    open(2, [](TFormAdjDetail* d) {
        d->ImgBtn36Click();
        d->ImgBtn36Click();
        EXPECT_TRUE(d->photoCopied);
        d->bsSkinSpinEdit2->setValue(9);
    });
    const QString copy1 = "Copy (1) of " + checked[1];
    const QString copy2 = "Copy (2) of " + checked[1];
    EXPECT_EQ(messages, QStringList(2, "成功将图片复制并加入冲印列表。"));
    EXPECT_EQ(checkedNames(), (QStringList{checked[0], copy2, copy1, checked[1], checked[2]}));
    SMyShape* dup = tile(copy1);
    ASSERT_TRUE(dup);
    EXPECT_TRUE(QFileInfo::exists(dup->FullPath));
    EXPECT_TRUE(dup->GetCheck());
    EXPECT_EQ(dup->PrintSize, 3);
    EXPECT_EQ(dup->paper, 1);
    EXPECT_EQ(dup->printCount, 1);
    EXPECT_EQ(dup->expireLeft, SMyShape::kCropUnset);
    EXPECT_EQ(dup->Glyph().size(), QSize(72, 48));
    // The page was rebuilt and the source kept what the dialog gave it.
    EXPECT_EQ(FormMain->checkedCount, 5);
    EXPECT_EQ(shownNames().mid(0, 5), checkedNames());
    EXPECT_EQ(source->PrintSize, 7);
    EXPECT_EQ(source->paper, 2);
    EXPECT_EQ(source->printCount, 9);
}

TEST_F(AdjDetail, CopyLandsBeforeItsPhotoAfterACancelledOneIsWrittenBack) {
    checkedPhotos(3);
    const QStringList checked = checkedNames();
    FormMain->ImgBtn2Click();
    panel(1)->isSelected = false;
    open(3, [](TFormAdjDetail* d) {
        // The main window lost activation to the dialog: written back.
        FormMain->WriteBackPanels();
        d->ImgBtn36Click();
    });
    const QStringList names = [] {
        QStringList n;
        for (SMyShape* p : *FormMain->photoList)
            n << p->FileName();
        return n;
    }();
    const qsizetype copyAt = names.indexOf("Copy (0) of " + checked[2]);
    EXPECT_EQ(copyAt + 1, names.indexOf(checked[2]));
}

TEST_F(AdjDetail, CopyThatCannotBeMadeSaysSo) {
    checkedPhotos(1);
    FormMain->ImgBtn2Click();
    open(1, [](TFormAdjDetail* d) {
        QFile::remove(d->sPicAdjPanel1->FullPath);
        d->ImgBtn36Click();
        EXPECT_FALSE(d->photoCopied);
    });
    EXPECT_EQ(messages, QStringList{"无法复制该图片，该图片可能正在被其他程序使用。"});
    EXPECT_EQ(FormMain->photoList->size(), 1);
}
