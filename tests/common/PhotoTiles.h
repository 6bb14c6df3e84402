#pragma once
// Photo tiles as the thumbnail canvas holds them after a folder was loaded.
// Header-only: only tests that link the controls include it.
#include "controls/SMyShape.h"
#include "platform/image/ImageIO.h"

#include <QColor>
#include <QImage>

// A tile as folder loading leaves it: no crop chosen yet, a 60 x 40 print
// frame, the print size, paper and count the caller gives.
inline SMyShape* loadedTile(QWidget* owner, const QString& path, const QString& name, bool checked,
                            int printSize, int paper = 1, int printCount = 1) {
    auto* t = new SMyShape(owner);
    t->FullPath = path;
    t->SetFileName(name);
    t->SetCheck(checked);
    t->PrintSize = printSize;
    t->PrintMode = 1;
    t->printModeW = 60;
    t->printModeH = 40;
    t->expireLeft = SMyShape::kCropUnset;
    t->paper = paper;
    t->printCount = printCount;
    return t;
}

// A 300 x 200 photo of one colour.
inline void writeTestPhoto(const QString& path, const QColor& colour) {
    QImage img(300, 200, QImage::Format_RGB32);
    img.fill(colour);
    fx::ImageIO::save(img, path);
}
