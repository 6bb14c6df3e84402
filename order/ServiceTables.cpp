#include "order/ServiceTables.h"

#include "app/Sglobal.h"
#include "order/Prices.h"
#include "order/TableReader.h"
#include "platform/Exception.h"
#include "platform/FileError.h"
#include "platform/FileReader.h"
#include "platform/TextCodec.h"
#include "service/ServiceCalls.h"
#include "service/ServiceContext.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <string>

namespace {

template <class T> void appendRows(QList<T*>* list, const QList<T>& rows) {
    for (const T& r : rows)
        list->append(new T(r));
}

// A table text that begins with a byte order mark (as .NET writes one)
// reaches us with the mark cut to its low byte, as every character of a reply
// text is, or as its UTF-8 bytes when the service sent those one by one;
// neither begins any GBK text.
QString replyText(const std::string& gbk) {
    QByteArray bytes = QByteArray::fromStdString(gbk);
    if (bytes.startsWith("\xFF"))
        bytes.remove(0, 1);
    else if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    return fx::fromGbk(bytes);
}

using TableCall = int (*)(struct soap*, const char*, const char*, std::string&);
enum class Fetched { Failed, Empty, Read };

// A table the address and shipping pages cannot be completed with counts as
// one that could not be read.
bool refuseEmpty(bool empty, const QString& what, QString* readError) {
    if (empty && readError)
        *readError = what;
    return empty;
}

// One table operation and the reading of its reply. An empty reply is
// reported as Empty only where the caller allows it; elsewhere it is a text
// that is no table.
template <class T, class Reader>
Fetched fetchTable(TableCall call, Reader reader, bool emptyAllowed, QList<T>& rows,
                   QString* readError) {
    std::string text;
    if (call(&serviceContext, nullptr, nullptr, text) != 0)
        return Fetched::Failed;
    if (emptyAllowed && text.empty())
        return Fetched::Empty;
    try {
        rows = reader(replyText(text));
        return Fetched::Read;
    } catch (const fx::Exception& e) {
        if (readError)
            *readError = e.message();
        return Fetched::Failed;
    }
}

} // namespace

int loadServiceTables(QString* readError) {
    if (readError)
        readError->clear();
    freeAreaAndShipLists();

    QList<shipstyle_struct> styles;
    if (fetchTable(callGetshipstyle, fx::readShipStyleTable, false, styles, readError) !=
        Fetched::Read)
        return -1;
    if (refuseEmpty(styles.isEmpty(), QStringLiteral("empty shipping-style table"), readError))
        return -1;
    appendRows(shipStyleList, styles);

    QList<area_struct> areas;
    if (fetchTable(callGetDeliver, fx::readAreaTable, false, areas, readError) != Fetched::Read)
        return -1;
    const bool noProvince = std::none_of(areas.begin(), areas.end(),
                                         [](const area_struct& a) { return a.PARENT_ID == 0; });
    if (refuseEmpty(noProvince, QStringLiteral("area table without provinces"), readError))
        return -1;
    appendRows(areaList, areas);

    // An empty price text keeps the price rows read before.
    QList<printprice_struct> prices;
    switch (fetchTable(callGetPrintPrice, fx::readPriceTable, true, prices, readError)) {
    case Fetched::Failed:
        return -1;
    case Fetched::Empty:
        return 1;
    case Fetched::Read:
        break;
    }
    freePriceList();
    appendRows(priceList, prices);
    return 1;
}

QList<area_struct*> provinceRows() {
    return cityRows(0);
}

QList<area_struct*> cityRows(int provinceId) {
    QList<area_struct*> out;
    if (!areaList)
        return out;
    for (area_struct* a : *areaList) {
        if (a && a->PARENT_ID == provinceId)
            out.append(a);
    }
    return out;
}

void loadLocalPriceFile() {
    const QString path = workFile(QStringLiteral("printprice.xml"));
    // A table never needs more bytes than characters times four (UTF-8);
    // anything larger is refused before it is read.
    const QByteArray bytes = fx::FileReader::readAll(path, qint64(fx::maxTableChars) * 4);
    const QList<printprice_struct> rows = fx::readPriceTable(fx::decodeTableFile(bytes));
    freePriceList();
    appendRows(priceList, rows);
}

QStringList fillCostSummary(bool* complete) {
    QList<fx::PrintCount> items;
    if (uploadFileList) {
        for (const file_struct* f : *uploadFileList) {
            if (f)
                items.append({f->printSize, f->printCount});
        }
    }
    const QList<printprice_struct*> none;
    const fx::CostSummary s =
        fx::costSummary(priceList ? *priceList : none, items, myinfo.memberLevel, myinfo.shipFee);
    myinfo.printTotal = s.subtotal;
    if (complete)
        *complete = s.complete();
    return s.lines;
}
