#pragma once
#include "controls/CropGeometry.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <functional>

// The print crop panel: one photo as it will be printed. In the crop modes
// (1 and 3) the photo lies on black with a yellow outline around the part
// that goes on the paper, and a left drag moves that window over the photo;
// in mode 2 the panel is the paper itself, the whole photo lies on it with
// white margins, and a left drag moves the photo on the paper. A right click
// toggles whether the photo is printed at all; a cancelled photo lies on grey
// and does not move.
//
// The panel keeps a full-resolution copy of the photo and everything the
// print list writes back into the photo's record. Its arithmetic is
// CropGeometry's; the widget's geometry follows the box that arithmetic sets.
class sPicAdjPanel : public QWidget {
public:
    explicit sPicAdjPanel(QWidget* owner = nullptr);
    ~sPicAdjPanel() override;

    // Background of the mode 2 view (the paper): black after construction,
    // the button face in modes 1 and 3, white in mode 2.
    QColor Color() const { return color_; }
    void SetColor(const QColor& colour);

    // The owner's handlers; OnMouseUp sees the panel after a right click has
    // toggled isSelected.
    std::function<void(sPicAdjPanel*, Qt::MouseButton, QPoint)> OnMouseDown;
    std::function<void(sPicAdjPanel*, Qt::MouseButton, QPoint)> OnMouseUp;
    std::function<void(sPicAdjPanel*)> OnDblClick;

    QString FullPath;
    QString FileName; // the write-back checks the photo against it

    // Takes a copy of the photo: aspect back to 60 : 40, mode 3 for a
    // portrait photo and 1 otherwise, fitted into the current box with the
    // crop window centred. A null or empty picture only leaves the panel
    // without a picture (everything else is kept).
    void SetGlyph(const QImage& picture);
    const QImage& Glyph() const { return glyph_; }

    // Print size id 1..10: the box for the mode and ScreenMode, the aspect
    // terms, the photo fitted again and centred. Without a picture only the
    // id and the box as the offsets' reference are recorded.
    int PrintSize() const { return geo_.printSize; }
    void SetPrintScale(int id);
    // 1 crop landscape, 2 whole photo with margins, 3 crop portrait; recolours
    // the paper but neither refits nor recentres (SetPrintScale does).
    int PrintMode() const { return geo_.printMode; }
    void SetPrintMode(int mode);

    int expireWidth() const { return geo_.expireWidth; }
    int expireHeight() const { return geo_.expireHeight; }
    int expireLeft() const { return geo_.expireLeft; }
    int expireTop() const { return geo_.expireTop; }
    // Stored offsets put back as they are; see clampOffsets.
    void setExpireOffset(int left, int top);
    // Pulls the offsets into the range of the current mode and box, so the
    // window never lies partly off the photo (nor the photo off the paper).
    void clampOffsets();
    int printModeW() const { return geo_.printModeW; }
    int printModeH() const { return geo_.printModeH; }
    int panelWidth() const { return geo_.panelWidth; }
    int panelHeight() const { return geo_.panelHeight; }
    int ScreenMode() const { return geo_.screenMode; }
    void SetScreenMode(int mode) { geo_.screenMode = mode; }
    // The arithmetic as it stands (box = the widget's geometry).
    const CropGeometry& geometryState() const { return geo_; }

    int itemIndex = -1; // the photo's position in the owner's list
    int printCount = 1;
    int paper = 0; // kept for the owner
    bool isEmpty = true;
    bool isSelected = false;
    int Tag = 0;

    bool hasPicture() const { return hasPicture_; }
    bool dragging() const { return dragging_; }

    // Empty and not selected; keeps the photo copy and the box.
    void Reset();
    // Aspect 60 : 40, mode 1, offsets 0, 0.
    void Clear();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The owner places and sizes the widget; the arithmetic works on that box
    // and the widget takes whatever box it sets.
    void takeBox();
    void applyBox();
    void leftButtonUp();
    const QPixmap& scaledPhoto(int width, int height);

    CropGeometry geo_;
    QImage glyph_;
    QColor color_;
    bool hasPicture_ = false;
    bool dragging_ = false;
    // Mode 2 moves only an outline while dragging; the photo follows on release.
    QPoint paperPhoto_;
    QPixmap scaled_;
    qint64 scaledKey_ = 0;
};
