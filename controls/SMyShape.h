#pragma once
#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>

class QStyleOptionButton;

// One photo of the workspace: a thumbnail tile with a check box, and at the
// same time the record of everything the client knows about that photo (its
// file, whether it is picked for printing, its print settings and the result of
// preparing its upload copy).
//
// Values without behaviour of their own are plain public fields; the ones that
// change the tile (file name, check state, thumbnail) go through methods.
//
// A library holds thousands of tiles, so a tile keeps no more than it shows:
// it draws its check box itself, with the application's style, instead of
// holding a check box widget, and it takes no part in the window's style
// sheet, whose polish would keep a palette, a font and the sheet's rules for
// every tile. The check box looks and answers as a standard one does.
class SMyShape : public QWidget {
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
    // The caption as the check box shows it: the name, ending in "…" when it
    // does not fit.
    const QString& caption() const { return caption_; }

    // Picked for printing: this is the check box's own state.
    bool GetCheck() const { return checked_; }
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

    // Where the check box stands on the tile, and the part of it that a
    // click toggles (its box and its caption).
    QRect checkBoxRect() const;
    QRect checkClickRect() const;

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
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void checkOption(QStyleOptionButton* option) const;

    QImage thumb_;
    QString fileName_;
    QString caption_;
    QColor color_;
    int maxPixel_ = 0;
    QSize pictureSize_;
    bool checked_ = false;
    bool pressed_ = false;      // a click on the tile is under way
    bool checkPressed_ = false; // a click on the check box is under way
    bool checkDown_ = false;    // ... and the pointer is over it: drawn pressed
    bool spaceDown_ = false;
};
