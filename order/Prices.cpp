/*
 * Computes charges and lays out the price texts in integer fen, padding columns by GBK byte width
 * so Chinese labels line up. costSummary and priceSummaryLines both count prints per size with
 * countsBySize. Each then walks the price rows once, taking only the first row of each id, and
 * walks them again for the price table. costSummary also charges each size at the member level's
 * column, adds the shipping fee and lists the sizes that no row covers.
 */
#include "order/Prices.h"

#include "controls/PrintSizes.h"
#include "platform/TextCodec.h"

#include <QSet>
#include <algorithm>

namespace fx {

namespace {

const QString yuanSign = QStringLiteral("￥");

QString spaces(int n) {
    return QString(n, QLatin1Char(' '));
}

// "￥" and the amount right-aligned in 6, or a dash in the same 8 columns
// where there is no amount.
QString priceCell(std::optional<qint64> fen) {
    if (!fen)
        return padLeft(QStringLiteral("-"), gbkWidth(yuanSign) + 6);
    // e.g. 400 fen gives the yuan sign followed by "  4.00".
    return yuanSign + padLeft(yuanText(*fen), 6);
}

// Widens the int price to qint64 for priceCell.
std::optional<qint64> nonMemberCell(int sizeId) {
    if (auto p = nonMemberPrice(sizeId))
        return *p;
    return std::nullopt;
}

// Prints per size id, in 64 bits; counts below 1 add nothing.
QHash<int, qint64> countsBySize(const QList<PrintCount>& items) {
    QHash<int, qint64> counts;
    for (const PrintCount& c : items) {
        // Counts for the same size id are summed; negative counts are skipped rather than
        // subtracted.
        if (c.printCount > 0)
            counts[c.printSize] += c.printCount;
    }
    return counts;
}

QString countLine(const QString& label, qint64 count) {
    // Label padded to 20 bytes, then a dash and the count right-aligned in 6; e.g. count 3 gives
    // "-     3张" after the label.
    return spaces(10) + padRight(label, 20) + QLatin1Char('-') +
           padLeft(QString::number(count), 6) + QStringLiteral("张") + spaces(6);
}

} // namespace

int chargedPrice(const printprice_struct& row, int memberLevel) {
    switch (memberLevel) {
    case 3:
        return row.PRICE_C;
    case 2:
        return row.PRICE_B;
    default:
        return row.PRICE_A;
    }
}

std::optional<int> nonMemberPrice(int sizeId) {
    // Indexed by sizeId - 1 once the range is checked; e.g. id 8 gives 1500.
    static const int fen[] = {400, 100, 110, 110, 120, 300, 500, 1500, 1800, 2000};
    if (sizeId < 1 || sizeId > 10)
        return std::nullopt;
    return fen[sizeId - 1];
}

QString yuanText(qint64 fen) {
    const bool negative = fen < 0;
    // Works on the magnitude as unsigned so that the most negative value is fine too.
    const quint64 m = negative ? quint64(0) - quint64(fen) : quint64(fen);
    // e.g. -5 fen: m is 5, 5 / 100 is 0, and 5 % 100 padded to two digits is "05", so the result
    // is "-0.05".
    const QString text =
        QStringLiteral("%1.%2").arg(m / 100).arg(int(m % 100), 2, 10, QLatin1Char('0'));
    return negative ? QLatin1Char('-') + text : text;
}

QString currencyText(qint64 fen) {
    // The minus sign from yuanText is cut off with mid(1) and put before the yuan sign instead.
    if (fen < 0)
        return QLatin1Char('-') + yuanSign + yuanText(fen).mid(1);
    return yuanSign + yuanText(fen);
}

int gbkWidth(const QString& text) {
    return int(toGbk(text).size());
}

QString padRight(const QString& text, int width) {
    // qMax keeps a text that is too long unpadded instead of asking for a negative number of
    // spaces.
    return text + spaces(qMax(0, width - gbkWidth(text)));
}

QString padLeft(const QString& text, int width) {
    return spaces(qMax(0, width - gbkWidth(text))) + text;
}

CostSummary costSummary(const QList<printprice_struct*>& prices, const QList<PrintCount>& items,
                        int memberLevel, int shipFee) {
    CostSummary out;
    out.lines << QString() << QStringLiteral("本次冲印费用：") << QString();
    const QHash<int, qint64> counts = countsBySize(items);
    // Ids already charged: a repeated row adds no second charge, and the unpriced pass below tells
    // which sizes had a row.
    QSet<int> charged;
    for (const printprice_struct* row : prices) {
        if (!row || charged.contains(row->ID))
            continue;
        charged.insert(row->ID);
        const qint64 count = counts.value(row->ID);
        // A row with no prints gives no line.
        if (count <= 0)
            continue;
        // count is 64-bit, so the product with the int price is formed in 64 bits.
        const qint64 amount = count * chargedPrice(*row, memberLevel);
        out.subtotal += amount;
        // The amount is left-justified in 6 here, but right-aligned in the totals below.
        out.lines << countLine(row->PRINT_TYPE, count) + yuanSign +
                         yuanText(amount).leftJustified(6) + QStringLiteral("元");
    }
    // Sizes the table has no price for are said to have none, so that the
    // subtotal below is not taken for the order's price.
    QList<int> sizes = counts.keys();
    // Sorted because QHash keys come in no set order, and unpriced must be in id order.
    std::sort(sizes.begin(), sizes.end());
    for (int id : sizes) {
        if (!charged.contains(id)) {
            out.unpriced.append(id);
            out.lines << unpricedLine(id, counts.value(id));
        }
    }
    out.lines << QString();
    // Each total line has the label right-aligned in 20 and the amount right-aligned in 6 after
    // the yuan sign.
    auto total = [&](const QString& label, qint64 fen) {
        out.lines << spaces(10) + padLeft(label, 20) + spaces(12) + yuanSign +
                         padLeft(yuanText(fen), 6) + QStringLiteral("元");
    };
    total(QStringLiteral("小计"), out.subtotal);
    total(QStringLiteral("送货费用"), shipFee);
    // The shipping fee is added even when some sizes are unpriced; complete() tells whether the
    // total covers every size.
    total(QStringLiteral("合计"), out.subtotal + shipFee);
    out.lines << QString() << QStringLiteral("价格表：") << QString()
              << QStringLiteral("    冲印尺寸      非会员价格      会员价格      VIP会员价格");
    // The table lists every non-null row, repeated ids included, unlike the charging pass.
    for (const printprice_struct* row : prices) {
        if (!row)
            continue;
        // The table shows only PRICE_A and PRICE_B; PRICE_C, which level 3 is charged, has no
        // column.
        out.lines << spaces(3) + padLeft(row->PRINT_TYPE, 8) + spaces(9) +
                         priceCell(nonMemberCell(row->ID)) + spaces(6) + priceCell(row->PRICE_A) +
                         spaces(6) + priceCell(row->PRICE_B);
    }
    return out;
}

QStringList priceSummaryLines(const QList<printprice_struct*>& prices,
                              const QList<PrintCount>& checkedPhotos) {
    QStringList lines;
    lines << QString() << QStringLiteral("本次冲印信息：") << QString();
    const QHash<int, qint64> counts = countsBySize(checkedPhotos);
    QSet<int> listed;
    for (const printprice_struct* row : prices) {
        if (!row || listed.contains(row->ID))
            continue;
        listed.insert(row->ID);
        const qint64 count = counts.value(row->ID);
        // Only sizes that have both a row and prints get a count line; sizes without a row are not
        // mentioned in this window.
        if (count > 0)
            lines << countLine(row->PRINT_TYPE, count);
    }
    lines << QString() << QStringLiteral("价格表：") << QString()
          << QStringLiteral(
                 "      冲印尺寸         非会员价格            会员价格         VIP会员价格");
    for (const printprice_struct* row : prices) {
        if (!row)
            continue;
        // Column widths differ from costSummary's table, matching this window's wider header line.
        lines << QLatin1Char(' ') + padLeft(row->PRINT_TYPE, 10) + spaces(13) +
                     priceCell(nonMemberCell(row->ID)) + spaces(13) + priceCell(row->PRICE_A) +
                     spaces(9) + priceCell(row->PRICE_B);
    }
    return lines;
}

QList<PriceListRow> priceListRows(const QList<printprice_struct*>& prices) {
    QList<PriceListRow> rows;
    for (const printprice_struct* row : prices) {
        if (!row)
            continue;
        const std::optional<int> nonMember = nonMemberPrice(row->ID);
        // No padding here, since the list window has its own columns; ids outside 1..10 get "-" as
        // the non-member price.
        rows.append({row->PRINT_TYPE, nonMember ? currencyText(*nonMember) : QStringLiteral("-"),
                     currencyText(row->PRICE_A), currencyText(row->PRICE_B)});
    }
    return rows;
}

QString unpricedLine(int sizeId, qint64 count) {
    // Falls back to the numeric id when PrintSizes has no name for it.
    QString label = PrintSizes::name(sizeId);
    if (label.isEmpty())
        label = QString::number(sizeId);
    return countLine(label, count) + QStringLiteral("没有价格");
}

} // namespace fx
