#pragma once
#include <QPoint>
#include <QString>
#include <functional>

class QWidget;
class TImgBtn;

// Builds the picture buttons of the library and import windows from their
// artwork; a button whose artwork is missing gets a plain captioned picture,
// so it still shows what it does.
class PictureButton {
public:
    // artName: the artwork's name below resources/ without extension (its
    // _up and _down pictures beside it). The button is named objectName.
    static TImgBtn* make(QWidget* parent, const QString& objectName, const QString& artName,
                         const QString& caption, QPoint pos, std::function<void()> onClick);
};
