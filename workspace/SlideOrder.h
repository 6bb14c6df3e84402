#pragma once
#include <QList>

// Which photo the slide show shows next: the library in display order from
// the first, starting again after the last; empty entries are passed over.
class SlideOrder {
public:
    // present[i]: entry i holds a photo. slideIndex: the position of the next
    // photo to show; it is advanced past the one answered. Answers the
    // position to show, or -1 when there is none.
    static int next(const QList<bool>& present, int& slideIndex);
};
