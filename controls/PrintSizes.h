#pragma once
#include <QSize>
#include <QString>
#include <QStringList>

// The print sizes every size list of the client offers, their aspect terms
// and the boxes the print crop panel shows them in. A size is an id 1..10,
// its position in the lists plus 1. The size codes sent with an upload are
// the order code's, not these.
class PrintSizes {
public:
    static constexpr int count = 10;
    static constexpr int defaultId = 5; // "4D-4.5X6", what every list starts on
    static constexpr int minQuantity = 1;
    static constexpr int maxQuantity = 999;
    // What every photo starts with before a panel sets its size's aspect.
    static constexpr int defaultAspectW = 60;
    static constexpr int defaultAspectH = 40;

    static bool valid(int id) { return id >= 1 && id <= count; }
    // The list texts in id order ("2R" ... "8X14").
    static const QStringList& names();
    // The text of one id; empty outside 1..10.
    static QString name(int id);
    // Aspect terms of a landscape print: long side W, short side H. An id
    // outside 1..10 gives an empty size.
    static QSize aspect(int id);

    // Paper codes: 1 glossy, 2 matte; the apply-to-all list in code order.
    static const QStringList& paperNames();

    // The crop panel's box in print modes 1 and 3 for a screen mode (1: 800
    // layout, 2: 1024 layout, 100: the single-photo dialog); empty for others.
    static QSize cropBox(int screenMode);
    // The box in print mode 2 (the paper itself); empty for an unknown id or
    // screen mode.
    static QSize fitBox(int id, int screenMode);

    // A number of prints pulled into 1..999.
    static int clampQuantity(int n);
};
