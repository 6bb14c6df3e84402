// The print settings of the print-list tab: rotate, fill and fit, print size
// and quantity of one panel, the paper of all, apply to all, and the
// single-photo dialog opened from a panel.
#include "workspace/sFormMain.h"

#include "controls/CropGeometry.h"
#include "controls/MySpeedButton.h"
#include "controls/PrintSizes.h"
#include "controls/SMyShape.h"
#include "controls/sPicAdjPanel.h"
#include "platform/Dialogs.h"
#include "platform/SkinControls.h"
#include "workspace/PanelSettings.h"
#include "workspace/PrintLook.h"
#include "workspace/PrintPaging.h"
#include "workspace/sFormAdjDetail.h"

#include <QLabel>
#include <QScrollBar>
#include <QSignalBlocker>

void TFormMain::ResetPanelOffsets(int slot) {
    printSlot(slot).panel->setExpireOffset(0, 0);
}

void TFormMain::rotatePanel(int slot, bool left) {
    PrintSlot& s = printSlot(slot);
    sPicAdjPanel* panel = s.panel;
    if (panel->isEmpty)
        return;
    // Throws when the file cannot be read or written: the panel and its
    // buttons stay as they were.
    const QImage picture =
        PanelSettings::rotateFile(panel->FullPath, left, PanelSettings::Save::Corrected);
    s.fill->SetDown(true);
    panel->SetGlyph(picture);
    panel->setExpireOffset(0, 0);
    panel->SetPrintScale(panel->PrintSize());
    if (SMyShape* photo = photoOfPanel(panel))
        photo->SetGlyph(panel->Glyph());
    previewFollowsFile(panel->FullPath);
}

void TFormMain::previewFollowsFile(const QString& path) {
    if (curPhoto && curPhoto->FullPath == path)
        ShowThumbnail(curPhoto);
}

void TFormMain::fillClick(int slot) {
    PrintSlot& s = printSlot(slot);
    PanelSettings::fill(s.panel, s.sizeList->currentIndex() + 1);
}

void TFormMain::fitClick(int slot) {
    PrintSlot& s = printSlot(slot);
    PanelSettings::fit(s.panel, s.sizeList->currentIndex() + 1);
}

void TFormMain::sizeListChange(int slot) {
    PrintSlot& s = printSlot(slot);
    PanelSettings::resize(s.panel, s.sizeList->currentIndex() + 1);
}

void TFormMain::quantityChange(int slot) {
    PrintSlot& s = printSlot(slot);
    s.panel->printCount = PrintSizes::clampQuantity(s.quantity->value());
}

void TFormMain::setPaper(int code) {
    for (PrintSlot& s : printSlots) {
        s.panel->paper = code;
        (code == 1 ? s.glossy : s.matte)->SetDown(true);
    }
    for (SMyShape* photo : *photoList)
        if (photo && photo->GetCheck())
            photo->paper = code;
}

void TFormMain::MySpeedButton1Click() {
    setPaper(1);
}

void TFormMain::MySpeedButton2Click() {
    setPaper(2);
}

void TFormMain::ImgBtn36Click() {
    // A print cancelled on the page since the last write-back stays
    // cancelled; everything else the panels hold is overwritten below.
    WriteBackPanels();
    const int size = bsSkinComboBox2->currentIndex() + 1;
    const int paper = bsSkinComboBox9->currentIndex() + 1;
    bsSkinSpinEdit1->interpretText(); // a number still being typed counts
    const int count = PrintSizes::clampQuantity(bsSkinSpinEdit1->value());
    for (SMyShape* photo : *photoList) {
        if (!photo || !photo->GetCheck())
            continue;
        // The mode (by the thumbnail's orientation) and the aspect of the
        // size that a panel would give the photo; the window is unset, so
        // centred wherever the photo is shown or cut.
        const CropGeometry shown = CropGeometry::shown(photo->Glyph().size(), size, 0);
        photo->PrintSize = size;
        photo->PrintMode = shown.printMode;
        photo->expireLeft = SMyShape::kCropUnset;
        photo->expireTop = 0;
        photo->printModeW = shown.printModeW;
        photo->printModeH = shown.printModeH;
        photo->paper = paper;
        photo->printCount = count;
    }
    // Rebuilt from the records, which now hold the values just applied.
    bsSkinPageControl1Change();
}

// -------------------------------------------------------- single-photo dialog

void TFormMain::sPicAdjPanel1DblClick(sPicAdjPanel* sender) {
    if (!sender || sender->isEmpty || !FormAdjDetail)
        return;
    // The panel takes no focus: a number still being typed in its box
    // counts for what the dialog shows.
    printSlot(sender->Tag).quantity->interpretText();
    const int start = PrintPaging::pageStart(bsSkinScrollBar3->value());
    const int result = FormAdjDetail->openFor(sender, start + sender->Tag - 1);
    if (result == fx::mrOk)
        applyAdjDetail(sender);
    if (FormAdjDetail->photoCopied) {
        // The list grew: refill the page shown (written back first).
        printPagePos = -1;
        bsSkinScrollBar3Change();
    }
}

void TFormMain::applyAdjDetail(sPicAdjPanel* panel) {
    const sPicAdjPanel* dialog = FormAdjDetail->sPicAdjPanel1;
    PrintSlot& s = printSlot(panel->Tag);
    panel->SetGlyph(dialog->Glyph());
    if (FormAdjDetail->pictureRotated)
        if (SMyShape* photo = photoOfPanel(panel))
            photo->SetGlyph(panel->Glyph());
    panel->SetPrintScale(dialog->PrintSize());
    panel->SetPrintMode(dialog->PrintMode());
    panel->printCount = dialog->printCount;
    panel->isSelected = dialog->isSelected;
    panel->setExpireOffset(
        PrintPaging::rescaleOffset(dialog->expireLeft(), dialog->width(), panel->width()),
        PrintPaging::rescaleOffset(dialog->expireTop(), dialog->height(), panel->height()));
    // Rounding up may put the window a pixel past the photo's edge.
    panel->clampOffsets();
    {
        const QSignalBlocker quiet(s.sizeList);
        s.sizeList->setCurrentIndex(panel->PrintSize() - 1);
    }
    s.quantity->setValue(panel->printCount);
    panel->printCount = s.quantity->value();
    if (panel->PrintMode() == 2) {
        s.fit->SetDown(true);
        fitClick(panel->Tag);
    } else {
        s.fill->SetDown(true);
    }
    PrintLook::setNameLook(s.nameLabel, !panel->isSelected);
    s.nameLabel->setText(panel->isSelected ? panel->FileName : PrintLook::cancelledText());
}
