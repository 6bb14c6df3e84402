#include "workspace/LibraryGrid.h"

QList<QPoint> LibraryGrid::positions(int count, int boxWidth) {
    QList<QPoint> result;
    result.reserve(count);
    int x = margin;
    int y = margin;
    for (int i = 0; i < count; ++i) {
        result << QPoint(x, y);
        // The wrap test comes after each tile, so a box too narrow for two
        // tiles still gets one tile a row.
        x += stepX;
        if (x + tileWidth > boxWidth) {
            x = margin;
            y += stepY;
        }
    }
    return result;
}
