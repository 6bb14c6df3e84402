#pragma once
#include <QColor>
#include <QFrame>
#include <QImage>
#include <QString>
#include <functional>

class QCheckBox;

// One photo of the workspace: a thumbnail tile with a check box, and at the
// same time the record of everything the client knows about that photo (its
// file, whether it is picked for printing, its print settings and the result of
// preparing its upload copy).
//
// Values without behaviour of their own are plain public fields; the ones that
// change the tile (file name, check state, thumbnail) go through methods.
class SMyShape : public QFrame {
public:
    static constexpr int kTileWidth = 83;
    static constexpr int kTileHeight = 94;
    static constexpr int kThumbSide = 72;
    // expireLeft before the print list has placed the crop window: centre it.
    static constexpr int kCropUnset = -1000000;

    explicit SMyShape(QWidget* owner = nullptr);
    ~SMyShape() override;

    // The check box's caption follows the file name.
    const QString& FileName() const { return fileName_; }
    void SetFileName(const QString& name);

    // Picked for printing: this is the check box's own state.
    bool GetCheck() const;
    void SetCheck(bool checked);

    // Builds the thumbnail (at most 72 x 72) from a full picture and resets
    // PrintMode to 1 (landscape or square) or 3 (portrait). The caller keeps
    // the picture. A null or zero-sized picture only repaints.
    void SetGlyph(const QImage& picture);
    // The same for a picture decoded smaller than the file holds it (a
    // DCT-scaled JPEG): the thumbnail's shape, PrintMode and maxPixel follow
    // realSize, the file's own pixel size.
    void SetGlyph(const QImage& picture, QSize realSize);
    const QImage& Glyph() const { return thumb_; }
    // The thumbnail SetGlyph(picture, realSize) makes, for making it ahead on
    // another thread; maxPixel receives the larger side of realSize. A
    // picture already of the thumbnail's size is taken as it is.
    static QImage thumbnailOf(const QImage& picture, QSize realSize, int* maxPixel = nullptr);
    // Larger pixel side of the last picture given to SetGlyph.
    int maxPixel() const { return maxPixel_; }
    // Its size (empty before any).
    QSize pictureSize() const { return pictureSize_; }

    // Background colour as the last painting left it.
    QColor Color() const { return color_; }

    QCheckBox* checkBox() const { return check_; }

    // Fired by a left click on the tile outside its check box.
    std::function<void(SMyShape*)> OnClick;

    QString FullPath;
    bool Selected = false; // the current photo of the library; callers repaint
    QColor ColorSelected;  // kept for the layouts that set it; painting ignores it
    int PrintSize = -1;    // print size id 1..10, -1 none yet
    int PrintMode = -1;    // 1 crop landscape, 2 fit with margins, 3 crop portrait
    int expireWidth = 0;
    int expireHeight = 0;
    int expireLeft = 0;
    int expireTop = 0;
    int printCount = 0;
    int printModeW = 0;
    int printModeH = 0;
    int panelHeight = 0;
    int panelWidth = 0;
    bool dealFailed = false;
    int destSize = 0;
    int paper = 0; // 1 glossy, 2 matte
    QString destComment;
    QString destPath;
    int realPixelX = 0;
    int realPixelY = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void placeCheckBox();

    QCheckBox* check_ = nullptr;
    QImage thumb_;
    QImage normalBack_;
    QImage selectedBack_;
    QString fileName_;
    QColor color_;
    int maxPixel_ = 0;
    QSize pictureSize_;
    bool pressed_ = false;
};
