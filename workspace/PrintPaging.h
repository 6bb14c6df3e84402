#pragma once
#include <QString>

// The print list's paging: six photos a page, and a scroll position that
// runs over the ordinals (from 1) of the checked photos.
class PrintPaging {
public:
    static constexpr int perPage = 6;

    // The first ordinal of the page that holds ordinal p: 1-6 give 1, 7-12
    // give 7.
    static int pageStart(int p);
    // Pages for a number of photos (at least one when there is any).
    static int pageCount(int checked);
    // The scroll bar's maximum for a number of photos: never below 2.
    static int scrollMax(int checked) { return checked > 2 ? checked : 2; }
    // "共13张图片；第3页/共3页" for the page that starts at start.
    static QString pageLabel(int checked, int start);

    // The scroll position a key asks for (PageUp, PageDown, Home, End;
    // virtual-key codes); -1 for every other key, which is not the print
    // list's. The value is not yet pulled into the scroll bar's minimum.
    static int keyTarget(int key, int position, int maximum);
    // The buttons: previous moves back six (not below 0), next moves on six
    // only when the whole step fits.
    static int previousTarget(int position) {
        return position - perPage < 0 ? 0 : position - perPage;
    }
    static int nextTarget(int position, int maximum) {
        return position + perPage <= maximum ? position + perPage : position;
    }

    // The crop offset carried from the dialog's box into a print panel's:
    // in proportion, rounded up (0 for a box of no size).
    static int rescaleOffset(int offset, int fromSize, int toSize);
};
