#pragma once
// Price rules and the texts that show prices. Widget-free.
//
// Money is an integer number of fen everywhere; it is shown as yuan with two
// decimals, worked out in integers so that no amount is ever rounded wrong.
// Where a window would use the system's currency format (the price list, the
// shipping list, the payment wizard) the client uses one fixed form instead,
// "￥1234.56" (fullwidth yuan sign, no grouping, "-￥0.05" below zero), the
// same sign the summaries use, so prices read alike in every window whatever
// the desktop's regional settings.
#include "app/Records.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace fx {

// The column charged: PRICE_C for member level 3, PRICE_B for level 2,
// PRICE_A for every other level (-1 before any login, 0, 1, ...).
int chargedPrice(const printprice_struct& row, int memberLevel);

// The non-member price in fen by print size id 1..10; shown, never charged.
// Other ids have none.
std::optional<int> nonMemberPrice(int sizeId);

// "12.34", "0.05", "-0.05": fen as yuan with two decimals.
QString yuanText(qint64 fen);
// "￥12.34"
QString currencyText(qint64 fen);

// Width of a text as the summaries count it: its GBK bytes (a Chinese
// character counts 2). The summaries' columns line up in a font where a
// Chinese character is two Latin characters wide.
int gbkWidth(const QString& text);
// Pads with spaces to the width on the right (padRight) or left (padLeft);
// a longer text is kept whole.
QString padRight(const QString& text, int width);
QString padLeft(const QString& text, int width);

// Prints asked for one print size: one photo or one upload file.
struct PrintCount {
    int printSize = 0;
    int printCount = 0;
};

// The order's cost as the wizard's summary page shows it. subtotal is the
// print subtotal in fen; lines are the summary's lines. unpriced lists the
// print size ids that have prints but no price row, in id order: the
// subtotal lacks them, so it is not the order's price.
struct CostSummary {
    QStringList lines;
    qint64 subtotal = 0;
    QList<int> unpriced;
    bool complete() const { return unpriced.isEmpty(); }
};

// The summary's line for a size that has prints but no price.
QString unpricedLine(int sizeId, qint64 count);

// Charges each print size by the first price row of its id (a repeated id
// adds no second charge), at the member level's column; a size without a
// row is not charged but listed as having no price. Sums are 64-bit, so no
// product or total can overflow.
CostSummary costSummary(const QList<printprice_struct*>& prices, const QList<PrintCount>& items,
                        int memberLevel, int shipFee);

// The lines of the price summary window: the number of prints of each size
// among the given (checked) photos, then the price table.
QStringList priceSummaryLines(const QList<printprice_struct*>& prices,
                              const QList<PrintCount>& checkedPhotos);

// One line of the price list window: size label, non-member, member and VIP
// member price ("-" where a size has no non-member price).
struct PriceListRow {
    QString size;
    QString nonMember;
    QString member;
    QString vip;
};
QList<PriceListRow> priceListRows(const QList<printprice_struct*>& prices);

} // namespace fx
