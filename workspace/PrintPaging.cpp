#include "workspace/PrintPaging.h"

#include "platform/VirtualKey.h"

int PrintPaging::pageStart(int p) {
    return p % perPage != 0 ? (p / perPage) * perPage + 1 : p - (perPage - 1);
}

int PrintPaging::pageCount(int checked) {
    return checked / perPage + (checked % perPage != 0 ? 1 : 0);
}

QString PrintPaging::pageLabel(int checked, int start) {
    return QStringLiteral("共%1张图片；第%2页/共%3页")
        .arg(checked)
        .arg(start / perPage + 1)
        .arg(pageCount(checked));
}

int PrintPaging::keyTarget(int key, int position, int maximum) {
    switch (key) {
    case fx::VK_PRIOR:
        return position - perPage < 0 ? 0 : position - perPage;
    case fx::VK_NEXT:
        return position + perPage > maximum ? maximum : position + perPage;
    case fx::VK_HOME:
        return 0;
    case fx::VK_END:
        return maximum;
    default:
        return -1;
    }
}

int PrintPaging::rescaleOffset(int offset, int fromSize, int toSize) {
    if (fromSize <= 0 || offset <= 0 || toSize <= 0)
        return 0;
    // Exact rational ceiling: in floating point an offset that scales to a
    // whole number (310 of 600 into 180 is 93) can come out a hair above it
    // and be rounded up a pixel too far.
    const long long n = static_cast<long long>(toSize) * offset;
    return int((n + fromSize - 1) / fromSize);
}
