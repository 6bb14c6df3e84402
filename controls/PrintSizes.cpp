#include "controls/PrintSizes.h"

#include <algorithm>

namespace {
struct Row {
    const char* name;
    int w, h;                   // aspect terms
    int w1, h1, w2, h2, wd, hd; // mode 2 boxes for screen modes 1, 2 and 100
};
// The fit boxes have the print's aspect to a pixel, except
// 2R in the 1024 layout and the dialog, which keep the crop box: the paper the
// customer sees there is a little wider than the print. The upload copy takes
// its margins from the aspect terms, not from the box, so prints are right.
constexpr Row rows[PrintSizes::count] = {
    {"2R", 79, 55, 172, 120, 240, 160, 600, 400},
    {"3R-3.5X5", 50, 35, 180, 126, 240, 168, 571, 399},
    {"3D-3.75X5", 100, 75, 160, 120, 224, 168, 533, 399},
    {"4R-4X6", 60, 40, 180, 120, 240, 160, 600, 400},
    {"4D-4.5X6", 60, 45, 160, 120, 224, 168, 533, 399},
    {"5R-5X7", 70, 50, 168, 120, 224, 160, 560, 400},
    {"6R-6X8", 80, 60, 160, 120, 213, 160, 533, 399},
    {"8R-8X10", 100, 80, 150, 120, 200, 160, 500, 400},
    {"8X12", 120, 80, 180, 120, 240, 160, 600, 400},
    {"8X14", 140, 80, 180, 102, 240, 137, 600, 342},
};
} // namespace

const QStringList& PrintSizes::names() {
    static const QStringList list = [] {
        QStringList l;
        for (const Row& r : rows)
            l << QString::fromLatin1(r.name);
        return l;
    }();
    return list;
}

QString PrintSizes::name(int id) {
    return valid(id) ? names().at(id - 1) : QString();
}

QSize PrintSizes::aspect(int id) {
    if (!valid(id))
        return {};
    return {rows[id - 1].w, rows[id - 1].h};
}

const QStringList& PrintSizes::paperNames() {
    static const QStringList list{QStringLiteral("皇家光面"), QStringLiteral("皇家绒面")};
    return list;
}

QSize PrintSizes::cropBox(int screenMode) {
    switch (screenMode) {
    case 1:
        return {180, 120};
    case 2:
        return {240, 160};
    case 100:
        return {600, 400};
    default:
        return {};
    }
}

QSize PrintSizes::fitBox(int id, int screenMode) {
    if (!valid(id))
        return {};
    const Row& r = rows[id - 1];
    switch (screenMode) {
    case 1:
        return {r.w1, r.h1};
    case 2:
        return {r.w2, r.h2};
    case 100:
        return {r.wd, r.hd};
    default:
        return {};
    }
}

int PrintSizes::clampQuantity(int n) {
    return std::clamp(n, minQuantity, maxQuantity);
}
