#pragma once
#include <QString>

// The line under the preview that describes the selected photo.
class InfoLine {
public:
    // width x height of the loaded picture, the file's size in bytes, and the
    // tile's larger pixel side for the suggested print size.
    static QString build(int width, int height, qint64 fileBytes, const QString& suggestedSize);
};
