#include "order/TableReader.h"

#include "platform/Exception.h"
#include "platform/TextCodec.h"
#include "service/MarkupScanner.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <climits>

namespace fx {

namespace {

using Row = QHash<QString, QString>; // upper-case field name -> text

[[noreturn]] void fail(const QString& detail) {
    throw Exception(QStringLiteral("表格数据无法读取：%1").arg(detail));
}

// Why the markup count stopped short of the reader, and where.
[[noreturn]] void failMarkup(const QString& text, const MarkupScanner& markup) {
    if (markup.sawDoctype())
        fail(QStringLiteral("不接受文档类型声明"));
    if (!markup.unclear())
        fail(QStringLiteral("元素的属性过多"));
    const qsizetype at = qsizetype(markup.consumed()) - 1;
    const QStringView before = QStringView(text).left(at);
    fail(QStringLiteral("第 %1 行第 %2 列：标记格式有误")
             .arg(before.count(u'\n') + 1)
             .arg(at - before.lastIndexOf(u'\n')));
}

bool isRowName(QStringView name) {
    return name.compare(QLatin1String("row"), Qt::CaseInsensitive) == 0;
}

void keepField(Row& row, const QString& name, const QString& value) {
    if (value.size() > maxFieldChars)
        fail(QStringLiteral("字段 %1 过长").arg(name));
    row.insert(name, value);
}

// Splits the text into rows of named field texts, or throws.
QList<Row> readRows(const QString& text) {
    if (text.trimmed().isEmpty())
        fail(QStringLiteral("内容为空"));
    if (text.size() > maxTableChars)
        fail(QStringLiteral("内容过长"));

    // The reader looks for duplicates among a start tag's attributes (and
    // a document type declaration's), in time growing with the square of
    // their number: tags with more than a row's worth are refused before it
    // sees them, and so is markup the count could not follow.
    MarkupScanner markup({maxRowFields, maxRowFields, INT_MAX, INT_MAX, INT_MAX});
    if (!markup.feed(QStringView(text).utf16(), size_t(text.size())))
        failMarkup(text, markup);

    QXmlStreamReader xml(text);
    // No DTD is allowed, so only the five predefined entities and character
    // references can occur; anything else is an error of the reader.
    QList<Row> rows;
    Row row;
    int depth = 0;
    int rowDepth = 0; // depth of the open row, 0 when none is open
    QString fieldName;
    QString fieldText;
    bool inField = false;
    bool sawRoot = false;
    int fields = 0; // child elements of the open row
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            fail(QStringLiteral("不接受文档类型声明"));
        case QXmlStreamReader::StartElement: {
            if (++depth > maxTableDepth)
                fail(QStringLiteral("嵌套过深"));
            sawRoot = true;
            if (rowDepth == 0 && isRowName(xml.name())) {
                rowDepth = depth;
                row.clear();
                fields = 0;
                for (const QXmlStreamAttribute& a : xml.attributes())
                    keepField(row, a.name().toString().toUpper(), a.value().toString());
            } else if (rowDepth && depth == rowDepth + 1) {
                if (++fields > maxRowFields)
                    fail(QStringLiteral("一条记录的字段过多"));
                fieldName = xml.name().toString().toUpper();
                fieldText.clear();
                inField = true;
            }
            break;
        }
        case QXmlStreamReader::Characters:
            if (inField && depth == rowDepth + 1) {
                fieldText += xml.text();
                if (fieldText.size() > maxFieldChars)
                    fail(QStringLiteral("字段 %1 过长").arg(fieldName));
            }
            break;
        case QXmlStreamReader::EndElement:
            if (inField && depth == rowDepth + 1) {
                keepField(row, fieldName, fieldText);
                inField = false;
            } else if (rowDepth && depth == rowDepth) {
                if (rows.size() >= maxTableRows)
                    fail(QStringLiteral("行数过多"));
                rows.append(row);
                rowDepth = 0;
            }
            --depth;
            break;
        default:
            break;
        }
    }
    if (xml.hasError())
        fail(QStringLiteral("第 %1 行第 %2 列：%3")
                 .arg(xml.lineNumber())
                 .arg(xml.columnNumber())
                 .arg(xml.errorString()));
    if (!sawRoot)
        fail(QStringLiteral("没有根元素"));
    return rows;
}

enum class Need { Required, Optional };

// Row numbers in messages count from 1.
int intField(const Row& row, int rowNo, const char* name, Need need, bool money = false) {
    const QString key = QLatin1String(name);
    const QString value = row.value(key).trimmed();
    if (value.isEmpty()) {
        if (need == Need::Optional)
            return 0;
        fail(QStringLiteral("第 %1 条记录缺少 %2").arg(rowNo).arg(key));
    }
    bool ok = false;
    const int n = value.toInt(&ok, 10);
    if (!ok)
        fail(QStringLiteral("第 %1 条记录的 %2 不是整数").arg(rowNo).arg(key));
    if (money && n < 0)
        fail(QStringLiteral("第 %1 条记录的 %2 为负数").arg(rowNo).arg(key));
    return n;
}

QString textField(const Row& row, const char* name) {
    return row.value(QLatin1String(name));
}

// Every row of the text through fill (record, fields, row number from 1).
template <class T, class Fill> QList<T> readTable(const QString& text, Fill fill) {
    QList<T> out;
    int n = 0;
    for (const Row& r : readRows(text)) {
        T record;
        fill(record, r, ++n);
        out.append(record);
    }
    return out;
}

} // namespace

QList<printprice_struct> readPriceTable(const QString& text) {
    return readTable<printprice_struct>(text, [](printprice_struct& p, const Row& r, int n) {
        p.ID = intField(r, n, "ID", Need::Required);
        p.PRINT_TYPE = textField(r, "PRINT_TYPE");
        p.PRICE_A = intField(r, n, "PRICE_A", Need::Required, true);
        p.PRICE_B = intField(r, n, "PRICE_B", Need::Required, true);
        p.PRICE_C = intField(r, n, "PRICE_C", Need::Required, true);
    });
}

QList<shipstyle_struct> readShipStyleTable(const QString& text) {
    return readTable<shipstyle_struct>(text, [](shipstyle_struct& s, const Row& r, int n) {
        s.ID = intField(r, n, "ID", Need::Required);
        s.AREA_NAME = textField(r, "AREA_NAME");
        s.SHIP_STYLE = textField(r, "SHIP_STYLE");
        s.SHIP_FEE = intField(r, n, "SHIP_FEE", Need::Required, true);
        s.ARRIVE_DATE = textField(r, "ARRIVE_DATE");
        s.COMMENT = textField(r, "COMMENT");
        // Kept for completeness; the client does not use it, so it may be absent.
        s.TYPE = intField(r, n, "TYPE", Need::Optional);
    });
}

QList<area_struct> readAreaTable(const QString& text) {
    return readTable<area_struct>(text, [](area_struct& a, const Row& r, int n) {
        a.ID = intField(r, n, "ID", Need::Required);
        a.NAME = textField(r, "NAME");
        a.PARENT_ID = intField(r, n, "PARENT_ID", Need::Required);
    });
}

QString decodeTableFile(const QByteArray& bytes) {
    static const QRegularExpression declared(
        QStringLiteral(R"(^\s*<\?xml[^>]*encoding\s*=\s*["']\s*(gbk|gb2312|gb18030|cp936)\s*["'])"),
        QRegularExpression::CaseInsensitiveOption);
    const QByteArray head = bytes.left(200);
    if (declared.match(QString::fromLatin1(head)).hasMatch())
        return fromGbk(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return fromGbk(bytes);
}

} // namespace fx
