#pragma once
#include <QList>
#include <QPoint>

// Where the photo tiles stand in the thumbnail box: rows filled left to
// right, a new row as soon as the next tile would pass the box's right edge.
class LibraryGrid {
public:
    static constexpr int margin = 3;
    static constexpr int tileWidth = 83;
    static constexpr int tileHeight = 94;
    static constexpr int stepX = 86;
    static constexpr int stepY = 97;

    // Positions of count tiles in a box boxWidth wide.
    static QList<QPoint> positions(int count, int boxWidth);
};
