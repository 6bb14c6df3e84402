#include "workspace/SlideOrder.h"

int SlideOrder::next(const QList<bool>& present, int& slideIndex) {
    const int count = int(present.size());
    if (count == 0)
        return -1;
    if (slideIndex < 0 || slideIndex >= count)
        slideIndex = 0;
    // One round at most: a list of empty entries shows nothing.
    for (int tries = 0; tries < count; ++tries) {
        const int i = slideIndex;
        slideIndex = (slideIndex + 1 >= count) ? count : slideIndex + 1;
        if (present[i])
            return i;
        if (slideIndex >= count)
            slideIndex = 0;
    }
    return -1;
}
