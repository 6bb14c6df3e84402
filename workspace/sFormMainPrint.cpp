// The print-list tab of the main window: six print panels a page, filled from
// the checked photos and written back into them, the paging, and the tab's
// buttons and keys.
#include "workspace/sFormMain.h"

#include "app/Sglobal.h"
#include "controls/Artwork.h"
#include "controls/ImgBtn.h"
#include "controls/MySpeedButton.h"
#include "controls/PrintSizes.h"
#include "controls/SMyShape.h"
#include "controls/sPicAdjPanel.h"
#include "platform/Dialogs.h"
#include "platform/Exception.h"
#include "platform/ImageView.h"
#include "platform/SkinControls.h"
#include "platform/image/ImageIO.h"
#include "workspace/OrderCommands.h"
#include "workspace/PanelSettings.h"
#include "workspace/PictureButton.h"
#include "workspace/PrintLook.h"
#include "workspace/PrintPaging.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

namespace {

// Where things stand in the two layouts: [0] the 800 layout, [1] the 1024 one.
struct Place {
    int x, y;
};
// Top-left corner of each slot's group frame, indexed [layout][slot - 1]: the first three are the
// top row and the last three the bottom row, so slot 4 in the 1024 layout starts at (7, 256).
constexpr Place kGroups[2][6] = {
    {{15, 6}, {263, 6}, {511, 6}, {15, 196}, {263, 195}, {512, 195}},
    {{7, 8}, {336, 8}, {665, 8}, {7, 256}, {336, 256}, {665, 256}},
};
// One frame size per layout, shared by all six groups.
constexpr QSize kGroupSize[2] = {{244, 186}, {325, 244}};
// Offsets of a slot's controls inside its group frame; placePrintSlot supplies the widths and
// heights, and the buttons keep the size they were built with.
struct SlotPlaces {
    Place name, pixel, rotateLeft, rotateRight, fill, fit, glossy, matte, sizeCaption, sizeList,
        quantityCaption, quantity, suggestCaption, suggest, panel;
};
// In the 800 layout the bottom row is tight: from the size list on, its
// controls stand a few pixels off their classic places, so that the list
// shows its longest size, nothing touches its neighbour and "N/A" ends
// inside the group's frame.
constexpr SlotPlaces kSlot[2] = {
    {{7, 7},
     {158, 7},
     {186, 31},
     {214, 31},
     {185, 56},
     {185, 82},
     {185, 108},
     {185, 134},
     {5, 162},
     {31, 160},
     {120, 162},
     {146, 162},
     {193, 162},
     {219, 162},
     {5, 30}},
    {{50, 5},
     {240, 5},
     {260, 37},
     {288, 37},
     {259, 62},
     {259, 88},
     {259, 119},
     {259, 145},
     {19, 218},
     {56, 213},
     {150, 218},
     {187, 212},
     {258, 218},
     {292, 218},
     {10, 40}},
};
// The page bar and the apply-to-all bar run under the panels.
constexpr int kPageBarTop[2] = {384, 504};
// The apply bar sits 30 pixels under the page bar in both layouts.
constexpr int kApplyBarTop[2] = {414, 534};

// Only mode 2 selects the 1024 layout; every other value, 1 included, falls back to the 800 one.
int layoutIndex(int mode) {
    return mode == 2 ? 1 : 0;
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText); // file names from disk
    return l;
}

// Item i of the list is print size id i + 1, which is why the default id is set as index defaultId
// - 1; the blocker keeps that first selection from reporting a change.
fx::SkinComboBox* makeSizeList(QWidget* parent, const QString& name) {
    auto* list = new fx::SkinComboBox(parent);
    list->setObjectName(name);
    list->addItems(PrintSizes::names());
    list->setMaxVisibleItems(8);
    const QSignalBlocker quiet(list);
    list->setCurrentIndex(PrintSizes::defaultId - 1);
    return list;
}

// Starts at one print; the box keeps its value between the print sizes' quantity limits.
fx::SpinEdit* makeQuantity(QWidget* parent, const QString& name) {
    auto* box = new fx::SpinEdit(parent, PrintSizes::minQuantity, PrintSizes::maxQuantity);
    box->setObjectName(name);
    box->setValue(1);
    return box;
}

// The group number is stored on the button: fill and fit of slot n share group n, and glossy and
// matte share 6 + n, so groups 1 to 12 never overlap between slots.
MySpeedButton* makeSwitch(QWidget* parent, const QString& name, const QString& art, int group) {
    auto* b = new MySpeedButton(parent);
    b->setObjectName(name);
    fx::setSpeedButtonArt(*b, QStringLiteral("buttons/speed/") + art);
    b->resize(58, 21);
    b->SetGroupIndex(group);
    return b;
}

// Moves only; the widget keeps its size.
void moveTo(QWidget* w, Place p) {
    w->move(p.x, p.y);
}

} // namespace

// ------------------------------------------------------------------ building

void TFormMain::buildPrintTab() {
    // Everything is built and first placed in the 800 layout; LayoutPrintPanels moves it to the
    // screen's layout later.
    for (int slot = 1; slot <= kPrintSlots; ++slot)
        buildPrintSlot(slot);
    buildPrintBars();
    for (int slot = 1; slot <= kPrintSlots; ++slot)
        placePrintSlot(slot, 1);
    placePrintBars(1);
}

// n runs from 1 to kPrintSlots, and object names are derived from it: for n = 2 the frame is
// bsSkinPanel12, the labels bsSkinLabel5 and bsSkinLabel6, the rotate buttons ImgBtn21 and
// ImgBtn22, and the paper switches MySpeedButton3 and MySpeedButton4.
void TFormMain::buildPrintSlot(int n) {
    PrintSlot& s = printSlot(n);
    const auto name = [](const char* base, int number) {
        return QString::fromLatin1(base) + QString::number(number);
    };
    s.group = new QFrame(bsSkinTabSheet2);
    s.group->setObjectName(name("bsSkinPanel", 10 + n));
    s.group->setFrameShape(QFrame::StyledPanel);
    QWidget* g = s.group;

    s.panel = new sPicAdjPanel(g);
    s.panel->setObjectName(name("sPicAdjPanel", n));
    // The tag is the slot number, which sPicAdjPanelMouseUp uses to find this slot's name label.
    s.panel->Tag = n;
    s.panel->SetPrintMode(1);
    // Until FillPanel runs, the panel counts as empty and selected.
    s.panel->isEmpty = true;
    s.panel->isSelected = true;
    s.panel->OnMouseUp = [this](sPicAdjPanel* p, Qt::MouseButton b, QPoint) {
        sPicAdjPanelMouseUp(p, b);
    };
    s.panel->OnDblClick = [this](sPicAdjPanel* p) { sPicAdjPanel1DblClick(p); };

    // A file name of any length, beside the pixel size.
    s.nameLabel = new fx::ElidedLabel(g);
    s.nameLabel->setObjectName(name("bsSkinLabel", 3 * n - 1));
    PrintLook::setNameLook(s.nameLabel, false);
    s.pixelLabel = makeLabel(g, name("bsSkinLabel", 3 * n), QString());
    // These numbers follow no formula in n, so a table indexed by n - 1 supplies them.
    static constexpr int suggestNames[6] = {11, 4, 16, 20, 24, 28};
    s.suggestLabel =
        makeLabel(g, name("bsSkinStdLabel", suggestNames[n - 1]), QStringLiteral("N/A"));
    s.sizeCaption = makeLabel(g, QString(), QStringLiteral("规格"));
    s.quantityCaption = makeLabel(g, QString(), QStringLiteral("数量"));
    s.suggestCaption = makeLabel(g, QString(), QStringLiteral("建议"));

    s.sizeList = makeSizeList(g, name("bsSkinComboBox", 2 + n));
    // The panels' lists are narrow: the text keeps less padding than the
    // skin gives wider lists.
    s.sizeList->setStyleSheet(QStringLiteral("QComboBox { padding: 1px 2px; }"));
    // A size picked in the list ends in sizeListChange for this slot.
    PanelSettings::onSizePicked(s.sizeList, s.panel, [this, n] { sizeListChange(n); });
    s.quantity = makeQuantity(g, name("bsSkinSpinEdit", 1 + n));
    // Every change runs quantityChange, including the value that FillPanel sets from the photo,
    // because that call is not blocked.
    QObject::connect(s.quantity, &QSpinBox::valueChanged, this, [this, n] { quantityChange(n); });

    // The true argument turns left and false turns right; each button's art file shares its object
    // name number.
    s.rotateLeft = PictureButton::make(
        g, name("ImgBtn", 17 + 2 * n), QStringLiteral("buttons/main/ImgBtn%1").arg(17 + 2 * n),
        QStringLiteral("左"), {}, [this, n] { rotatePanel(n, true); });
    s.rotateRight = PictureButton::make(
        g, name("ImgBtn", 18 + 2 * n), QStringLiteral("buttons/main/ImgBtn%1").arg(18 + 2 * n),
        QStringLiteral("右"), {}, [this, n] { rotatePanel(n, false); });
    s.fill = makeSwitch(g, name("SpeedButton", 24 + 5 * n), QStringLiteral("fill"), n);
    s.fit = makeSwitch(g, name("SpeedButton", 25 + 5 * n), QStringLiteral("fit"), n);
    s.glossy = makeSwitch(g, name("MySpeedButton", 2 * n - 1), QStringLiteral("glossy"), 6 + n);
    s.matte = makeSwitch(g, name("MySpeedButton", 2 * n), QStringLiteral("matte"), 6 + n);
    // Fill and glossy start pressed; FillPanel changes them only for photos saved with fit or with
    // matte paper.
    s.fill->SetDown(true);
    s.glossy->SetDown(true);
    s.fill->OnClick = [this, n](MySpeedButton*) { fillClick(n); };
    s.fit->OnClick = [this, n](MySpeedButton*) { fitClick(n); };
    // The paper handlers get no slot number, unlike fill and fit.
    s.glossy->OnClick = [this](MySpeedButton*) { MySpeedButton1Click(); };
    s.matte->OnClick = [this](MySpeedButton*) { MySpeedButton2Click(); };
}

void TFormMain::buildPrintBars() {
    QWidget* tab = bsSkinTabSheet2;
    // Each bar button's object name also names its art under buttons/main/, and its click calls
    // the given member function on this window.
    const auto button = [this, tab](const char* name, const char* caption, auto handler) {
        const QString n = QString::fromLatin1(name);
        return PictureButton::make(tab, n, QStringLiteral("buttons/main/") + n,
                                   QString::fromUtf8(caption), {},
                                   [this, handler] { (this->*handler)(); });
    };
    bsSkinStdLabel8 = makeLabel(tab, QStringLiteral("bsSkinStdLabel8"), QString());
    bsSkinStdLabel8->setStyleSheet(QStringLiteral("color: white; background: #3c7fc4;"));
    bsSkinScrollBar3 = new QScrollBar(Qt::Horizontal, tab);
    bsSkinScrollBar3->setObjectName(QStringLiteral("bsSkinScrollBar3"));
    // The bar starts with range 1 to 2; enterPrintList and the page change set the real maximum
    // from the checked count.
    bsSkinScrollBar3->setSingleStep(6);
    bsSkinScrollBar3->setPageStep(12);
    bsSkinScrollBar3->setRange(1, 2);
    bsSkinScrollBar3->setValue(1);
    // Any value change, from the user or from code without a blocker, runs the page change.
    QObject::connect(bsSkinScrollBar3, &QScrollBar::valueChanged, this,
                     [this] { bsSkinScrollBar3Change(); });
    ImgBtn33 = button("ImgBtn33", "上一页", &TFormMain::ImgBtn33Click);
    ImgBtn34 = button("ImgBtn34", "下一页", &TFormMain::ImgBtn34Click);
    ImgBtn31 = button("ImgBtn31", "返回图像管理", &TFormMain::ImgBtn31Click);
    ImgBtn39 = button("ImgBtn39", "价格表", &TFormMain::ImgBtn39Click);
    ImgBtn41 = button("ImgBtn41", "建议和帮助", &TFormMain::ImgBtn41Click);

    // placePrintBars reaches these three captions by position: 0 before the size list, 1 before
    // the quantity, 2 after it.
    applyCaptions << makeLabel(tab, QString(), QStringLiteral("全部冲印"))
                  << makeLabel(tab, QString(), QStringLiteral("各"))
                  << makeLabel(tab, QString(), QStringLiteral("张"));
    bsSkinComboBox2 = makeSizeList(tab, QStringLiteral("bsSkinComboBox2"));
    bsSkinComboBox9 = new fx::SkinComboBox(tab);
    bsSkinComboBox9->setObjectName(QStringLiteral("bsSkinComboBox9"));
    bsSkinComboBox9->addItems(PrintSizes::paperNames());
    {
        // Selecting the first paper from code reports no change.
        const QSignalBlocker quiet(bsSkinComboBox9);
        bsSkinComboBox9->setCurrentIndex(0);
    }
    bsSkinSpinEdit1 = makeQuantity(tab, QStringLiteral("bsSkinSpinEdit1"));
    ImgBtn36 = button("ImgBtn36", "应用", &TFormMain::ImgBtn36Click);
    ImgBtn35 = button("ImgBtn35", "价格汇总", &TFormMain::ImgBtn35Click);
    bsSkinButton1 = new QPushButton(QStringLiteral("即时帮助"), tab);
    bsSkinButton1->setObjectName(QStringLiteral("bsSkinButton1"));
    QObject::connect(bsSkinButton1, &QPushButton::clicked, this, [this] { bsSkinButton1Click(); });
    ImgBtn32 = button("ImgBtn32", "上传冲印", &TFormMain::ImgBtn32Click);
}

// Places slot n for screen mode 1 or 2. For n = 4 in mode 2 the frame becomes (7, 256) with size
// 325 x 244, and the name label becomes 185 pixels wide instead of 148.
void TFormMain::placePrintSlot(int n, int mode) {
    const int m = layoutIndex(mode);
    PrintSlot& s = printSlot(n);
    const SlotPlaces& at = kSlot[m];
    s.group->setGeometry(QRect(QPoint(kGroups[m][n - 1].x, kGroups[m][n - 1].y), kGroupSize[m]));
    const int wide = m == 1;
    s.nameLabel->setGeometry(at.name.x, at.name.y, wide ? 185 : 148, 18);
    s.pixelLabel->setGeometry(at.pixel.x, at.pixel.y, 82, 18);
    moveTo(s.rotateLeft, at.rotateLeft);
    moveTo(s.rotateRight, at.rotateRight);
    moveTo(s.fill, at.fill);
    moveTo(s.fit, at.fit);
    moveTo(s.glossy, at.glossy);
    moveTo(s.matte, at.matte);
    s.sizeCaption->setGeometry(at.sizeCaption.x, at.sizeCaption.y, 28, 18);
    // Wide enough for "3D-3.75X5" beside the arrow.
    s.sizeList->setGeometry(at.sizeList.x, at.sizeList.y, wide ? 90 : 87, 22);
    s.quantityCaption->setGeometry(at.quantityCaption.x, at.quantityCaption.y, 28, 18);
    // "999" beside the arrows.
    s.quantity->setGeometry(at.quantity.x, at.quantity.y, wide ? 56 : 45, 22);
    s.suggestCaption->setGeometry(at.suggestCaption.x, at.suggestCaption.y, 28, 18);
    // Ends inside the group's frame ("N/A" is the longest text).
    s.suggestLabel->setGeometry(at.suggest.x, at.suggest.y, wide ? 30 : 22, 18);
    // The panel's size comes from the print sizes' crop box for the layout, so any mode other than
    // 2 gets the 800 box.
    const QSize box = PrintSizes::cropBox(mode == 2 ? 2 : 1);
    s.panel->setGeometry(QRect(QPoint(at.panel.x, at.panel.y), box));
}

// Only the tops move between layouts, while the x positions stay fixed; in mode 2 the page label
// stands at y 508 and the apply button at y 536.
void TFormMain::placePrintBars(int mode) {
    const int m = layoutIndex(mode);
    const int page = kPageBarTop[m], apply = kApplyBarTop[m];
    // Wide enough for "共1234张图片；第100页/共206页".
    bsSkinStdLabel8->setGeometry(15, page + 4, 190, 18);
    bsSkinScrollBar3->setGeometry(210, page + 4, 120, 17);
    ImgBtn33->move(335, page + 2);
    ImgBtn34->move(400, page + 2);
    ImgBtn31->move(480, page);
    ImgBtn39->move(570, page);
    ImgBtn41->move(650, page);
    applyCaptions[0]->setGeometry(15, apply + 4, 52, 18);
    bsSkinComboBox2->setGeometry(70, apply + 2, 100, 22);
    bsSkinComboBox9->setGeometry(175, apply + 2, 90, 22);
    applyCaptions[1]->setGeometry(270, apply + 4, 16, 18);
    bsSkinSpinEdit1->setGeometry(290, apply + 2, 55, 22);
    applyCaptions[2]->setGeometry(350, apply + 4, 16, 18);
    ImgBtn36->move(370, apply + 2);
    ImgBtn35->move(425, apply + 2);
    bsSkinButton1->setGeometry(510, apply + 1, 80, 24);
    ImgBtn32->move(660, apply);
}

// Any other screen mode leaves the tab where it was.
void TFormMain::LayoutPrintPanels() {
    if (screenMode != 1 && screenMode != 2)
        return;
    for (int slot = 1; slot <= kPrintSlots; ++slot)
        placePrintSlot(slot, screenMode);
    placePrintBars(screenMode);
}

// ------------------------------------------------------------ fill and back

void TFormMain::ResetPanels() {
    // Clears every slot and sets each size list to index 2, which is size id 3. The blocker keeps
    // sizeListChange from running on panels that were just reset.
    for (int n = 1; n <= kPrintSlots; ++n) {
        PrintSlot& s = printSlot(n);
        try {
            s.panel->Reset();
            s.nameLabel->clear();
            s.pixelLabel->clear();
            s.suggestLabel->setText(QStringLiteral("N/A"));
            const QSignalBlocker quiet(s.sizeList);
            s.sizeList->setCurrentIndex(2);
        } catch (const std::exception&) {
            // One slot that cannot be cleared does not keep the others.
        }
    }
}

// Shows one checked photo in slot n; index is its position in photoList, kept so that
// WriteBackPanels can find it again. The name, path and index are stored before the picture loads,
// so even a slot whose load fails carries them.
void TFormMain::FillPanel(int n, SMyShape* photo, int index) {
    PrintSlot& s = printSlot(n);
    sPicAdjPanel* panel = s.panel;
    panel->isSelected = photo->GetCheck();
    // This remembers the check state as shown, so WriteBackPanels writes a check only when the
    // panel changed it.
    s.shownSelected = panel->isSelected;
    panel->FullPath = photo->FullPath;
    panel->FileName = photo->FileName();
    panel->itemIndex = index;
    PrintLook::setNameLook(s.nameLabel, false);
    s.nameLabel->setText(photo->FileName());
    // Fill is pressed first; fit replaces it further down only when the photo's print mode is 2.
    s.fill->SetDown(true);
    QImage picture;
    try {
        picture = fx::ImageIO::load(photo->FullPath);
    } catch (const fx::Exception&) {
        // A photo that can no longer be read keeps its slot, so the page's
        // ordinals stay right, but stays empty: nothing of it is written back.
        return;
    }
    panel->SetGlyph(picture);
    // The screen mode is set before the print mode and scale, which depend on the panel's box.
    panel->SetScreenMode(screenMode);
    // A photo whose picture never gave it a mode keeps the panel's own
    // (fill, by the picture's orientation) rather than a mode nothing draws.
    const int mode = photo->PrintMode;
    panel->SetPrintMode(mode >= 1 && mode <= 3 ? mode : panel->PrintMode());
    panel->SetPrintScale(photo->PrintSize);
    panel->printCount = photo->printCount;
    s.suggestLabel->setText(SuggestPrintSize(photo->maxPixel()));
    s.quantity->setValue(photo->printCount);
    // The box does not report a value it already had.
    panel->printCount = s.quantity->value();
    {
        const QSignalBlocker quiet(s.sizeList);
        // The list index is the size id minus 1; the blocker keeps sizeListChange from treating
        // the photo's own size as a user change.
        s.sizeList->setCurrentIndex(photo->PrintSize - 1);
    }
    // Saved crop offsets are applied only when the photo has some; otherwise the panel keeps the
    // crop it computed itself.
    if (photo->expireLeft != SMyShape::kCropUnset) {
        panel->setExpireOffset(photo->expireLeft, photo->expireTop);
        // Offsets set on another box (the other screen layout) may reach past
        // this one; the window must stay on the photo as it will be cut.
        panel->clampOffsets();
    }
    if (photo->PrintMode == 2)
        s.fit->SetDown(true);
    panel->paper = photo->paper;
    // Paper 1 presses glossy and 2 presses matte; any other value changes neither switch.
    if (photo->paper == 1)
        s.glossy->SetDown(true);
    else if (photo->paper == 2)
        s.matte->SetDown(true);
    // Shows the loaded picture's size, for example "4000 X 3000".
    s.pixelLabel->setText(QStringLiteral("%1 X %2").arg(picture.width()).arg(picture.height()));
}

// Copies each filled slot's settings back into its photo. Empty slots and slots whose photo no
// longer matches are skipped.
void TFormMain::WriteBackPanels() {
    if (!photoList)
        return;
    // The paging buttons, the keys and the tabs never take the focus, so a
    // number still being typed ("1000" on its way to 999) has reached no
    // panel yet: the boxes take their text now, pulled into range.
    for (PrintSlot& s : printSlots)
        s.quantity->interpretText();
    // Counts only photos that go from checked to unchecked; a photo checked again here does not
    // raise checkedCount.
    int cancelled = 0;
    for (int n = 1; n <= kPrintSlots; ++n) {
        PrintSlot& s = printSlot(n);
        const sPicAdjPanel* panel = s.panel;
        if (panel->isEmpty)
            continue;
        SMyShape* photo = photoOfPanel(panel);
        if (!photo)
            continue;
        if (panel->isSelected != s.shownSelected) {
            if (photo->GetCheck() && !panel->isSelected)
                ++cancelled;
            photo->SetCheck(panel->isSelected);
            s.shownSelected = panel->isSelected;
        }
        // Every setting is copied on each call, whether or not it was changed.
        photo->PrintSize = panel->PrintSize();
        photo->PrintMode = panel->PrintMode();
        photo->printModeW = panel->printModeW();
        photo->printModeH = panel->printModeH();
        photo->expireLeft = panel->expireLeft();
        photo->expireTop = panel->expireTop();
        photo->expireHeight = panel->expireHeight();
        photo->expireWidth = panel->expireWidth();
        photo->panelHeight = panel->panelHeight();
        photo->panelWidth = panel->panelWidth();
        photo->printCount = panel->printCount;
        photo->paper = panel->paper;
    }
    // Unchecked photos shrink the paging. With a maximum of 14 and two cancelled photos it becomes
    // 12, and a result under 1 becomes 2. printPagePos is set to -1 so the next page change fills
    // the page again even at the same start.
    if (cancelled >= 1) {
        const int maximum = bsSkinScrollBar3->maximum() - cancelled;
        setPrintScrollMax(maximum < 1 ? 2 : maximum);
        checkedCount -= cancelled;
        printPagePos = -1;
    }
}

// Returns the photo that the panel was filled from, or null when the index is out of range or the
// photo at that index has a different name or path.
SMyShape* TFormMain::photoOfPanel(const sPicAdjPanel* panel) const {
    if (!photoList || panel->itemIndex < 0 || panel->itemIndex >= photoList->size())
        return nullptr;
    SMyShape* photo = photoList->at(panel->itemIndex);
    // The name alone is not enough: photos kept checked from other folders
    // may share it, and a delete in the library shifts the positions.
    if (!photo || photo->FileName() != panel->FileName || photo->FullPath != panel->FullPath)
        return nullptr;
    return photo;
}

void TFormMain::setPrintScrollMax(int maximum) {
    // Lowering the maximum below the position moves it without a page change.
    const QSignalBlocker quiet(bsSkinScrollBar3);
    bsSkinScrollBar3->setMaximum(maximum);
}

// start is the 1-based ordinal among checked photos: with start 7, checked photos 7 to 12 fill
// slots 1 to 6. The loop still runs to the end, so checkedCount counts every checked photo.
void TFormMain::fillPrintPage(int start) {
    ResetPanels();
    checkedCount = 0;
    int ordinal = 0;
    int slot = 1;
    for (int j = 0; j < photoList->size(); ++j) {
        SMyShape* photo = photoList->at(j);
        if (!photo || !photo->GetCheck())
            continue;
        ++ordinal;
        ++checkedCount;
        if (ordinal >= start && slot <= kPrintSlots)
            FillPanel(slot++, photo, j);
    }
}

void TFormMain::showLibraryTab() {
    // From code, as the layout's own switches: no change handler runs.
    const QSignalBlocker quiet(bsSkinPageControl1);
    bsSkinPageControl1->setCurrentWidget(bsSkinTabSheet1);
}

// ------------------------------------------------------------------- paging

void TFormMain::printPageChange() {
    // A pending relayout is done once, on the next page switch, before the print tab is filled.
    if (relayoutPending) {
        relayoutPending = false;
        LayoutPrintPanels();
    }
    if (bsSkinPageControl1->currentWidget() == bsSkinTabSheet2)
        enterPrintList();
}

// Opens the print list on page 1, or goes back to the library with a message when nothing is
// checked.
void TFormMain::enterPrintList() {
    // Set before the scroll bar moves, so the page change sees page 1 as already shown.
    printPagePos = 1;
    fillPrintPage(1);
    if (checkedCount < 1) {
        showLibraryTab();
        fx::messageBox(this, QStringLiteral("请先在数码图像管理中选择需要冲印的照片。"),
                       fx::MsgType::Information, fx::MsgButtons::Ok);
        return;
    }
    {
        // Changing the minimum from code must not run a page change.
        const QSignalBlocker quiet(bsSkinScrollBar3);
        bsSkinScrollBar3->setMinimum(1);
    }
    setPrintScrollMax(PrintPaging::scrollMax(checkedCount));
    // Runs the page change when the position was elsewhere; it writes the
    // fresh panels back unchanged and stays on this page.
    bsSkinScrollBar3->setValue(1);
    bsSkinStdLabel8->setText(PrintPaging::pageLabel(checkedCount, 1));
}

// The shown page is written back before anything else, because fillPrintPage resets every slot.
void TFormMain::bsSkinScrollBar3Change() {
    WriteBackPanels();
    const int start = PrintPaging::pageStart(bsSkinScrollBar3->value());
    // A value inside the same page leaves the panels as they are.
    if (start == printPagePos)
        return;
    printPagePos = start;
    fillPrintPage(start);
    if (checkedCount < 1) {
        showLibraryTab();
        fx::messageBox(this, QStringLiteral("请先在数码图像管理中选择需要冲印的照片。"),
                       fx::MsgType::Information, fx::MsgButtons::Ok);
        return;
    }
    bsSkinStdLabel8->setText(PrintPaging::pageLabel(checkedCount, start));
    // The maximum is computed again because checkedCount was just recounted.
    setPrintScrollMax(PrintPaging::scrollMax(checkedCount));
}

// setValue runs the page change when the value moves; the explicit call also refills when it does
// not, for example after write back set printPagePos to -1. A second run on an unchanged page only
// writes back.
void TFormMain::ImgBtn33Click() {
    bsSkinScrollBar3->setValue(PrintPaging::previousTarget(bsSkinScrollBar3->value()));
    bsSkinScrollBar3Change();
}

void TFormMain::ImgBtn34Click() {
    bsSkinScrollBar3->setValue(
        PrintPaging::nextTarget(bsSkinScrollBar3->value(), bsSkinScrollBar3->maximum()));
    bsSkinScrollBar3Change();
}

// Returns false for keys the paging does not handle, so the caller can pass them on. A handled key
// relies on the value change alone to switch the page.
bool TFormMain::PrintKeyDown(int key) {
    const int target =
        PrintPaging::keyTarget(key, bsSkinScrollBar3->value(), bsSkinScrollBar3->maximum());
    if (target < 0)
        return false;
    bsSkinScrollBar3->setValue(target);
    return true;
}

// The tab switches silently, and then its change handler runs exactly once from here.
void TFormMain::ImgBtn2Click() {
    // The menu item works on the print tab too: what was set on the page
    // shown is kept before page 1 is filled again.
    if (bsSkinPageControl1->currentWidget() == bsSkinTabSheet2)
        WriteBackPanels();
    {
        const QSignalBlocker quiet(bsSkinPageControl1);
        bsSkinPageControl1->setCurrentWidget(bsSkinTabSheet2);
    }
    bsSkinPageControl1Change();
}

void TFormMain::ImgBtn31Click() {
    WriteBackPanels();
    showLibraryTab();
}

// Runs only when leaving the print tab: the panels are written back, and the preview and the
// current photo's highlight are cleared.
void TFormMain::printPageChanging() {
    if (bsSkinPageControl1->currentWidget() != bsSkinTabSheet2)
        return;
    WriteBackPanels();
    ImageEnView1->clear();
    if (curPhoto) {
        curPhoto->Selected = false;
        curPhoto->update();
    }
    curPhoto = nullptr;
}

void TFormMain::FormDeactivate() {
    WriteBackPanels();
}

// After a right click on a filled panel, the slot's name label shows the panel's selection: the
// file name when selected, the cancelled text otherwise. The tag check ignores panels that are not
// print slots.
void TFormMain::sPicAdjPanelMouseUp(sPicAdjPanel* sender, Qt::MouseButton button) {
    if (button != Qt::RightButton || !sender || sender->isEmpty)
        return;
    if (sender->Tag < 1 || sender->Tag > kPrintSlots)
        return;
    QLabel* label = printSlot(sender->Tag).nameLabel;
    PrintLook::setNameLook(label, !sender->isSelected);
    label->setText(sender->isSelected ? sender->FileName : PrintLook::cancelledText());
}

// ------------------------------------------------------------ order buttons

void TFormMain::ImgBtn32Click() {
    // An order command that was never set leaves its button doing nothing.
    if (orderCommands().upload)
        orderCommands().upload();
}

void TFormMain::ImgBtn35Click() {
    if (orderCommands().priceSummary)
        orderCommands().priceSummary();
}

void TFormMain::ImgBtn39Click() {
    if (orderCommands().priceList)
        orderCommands().priceList();
}
