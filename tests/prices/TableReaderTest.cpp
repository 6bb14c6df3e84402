// Reading the service's tables and the local price file.
#include "order/TableReader.h"
#include "platform/Exception.h"
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

namespace {

const QString priceTable = QStringLiteral(
    "<printprice>"
    "<row><ID>1</ID><PRINT_TYPE>2R</PRINT_TYPE><PRICE_A>300</PRICE_A><PRICE_B>270</PRICE_B>"
    "<PRICE_C>240</PRICE_C></row>"
    "<row><ID>4</ID><PRINT_TYPE>4R-4X6</PRINT_TYPE><PRICE_A>90</PRICE_A><PRICE_B>81</PRICE_B>"
    "<PRICE_C>72</PRICE_C></row>"
    "</printprice>");

QString priceRow(const QString& fields) {
    return QStringLiteral("<printprice><row>%1</row></printprice>").arg(fields);
}

// A message of the rejection, or empty when the text was read.
QString rejection(const QString& text) {
    try {
        fx::readPriceTable(text);
        return {};
    } catch (const fx::Exception& e) {
        return e.message().isEmpty() ? QStringLiteral("?") : e.message();
    }
}

} // namespace

TEST(TableReader, ReadsPriceRowsInOrder) {
    const auto rows = fx::readPriceTable(priceTable);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].ID, 1);
    EXPECT_EQ(rows[0].PRINT_TYPE, "2R");
    EXPECT_EQ(rows[0].PRICE_A, 300);
    EXPECT_EQ(rows[0].PRICE_B, 270);
    EXPECT_EQ(rows[0].PRICE_C, 240);
    EXPECT_EQ(rows[1].ID, 4);
    EXPECT_EQ(rows[1].PRINT_TYPE, "4R-4X6");
    EXPECT_EQ(rows[1].PRICE_C, 72);
}

TEST(TableReader, ReadsShipStylesAndAreasWithEscapesAndChinese) {
    const auto styles = fx::readShipStyleTable(QStringLiteral(
        "<?xml version=\"1.0\"?><shipstyle><!-- sample -->"
        "<row><ID>1</ID><AREA_NAME>北京</AREA_NAME><SHIP_STYLE>城区快递</SHIP_STYLE>"
        "<SHIP_FEE>1000</SHIP_FEE><ARRIVE_DATE>2-3天</ARRIVE_DATE><COMMENT>a &amp; b &#x4E2D;"
        "</COMMENT><TYPE>2</TYPE></row>"
        "<row><ID>2</ID><AREA_NAME>上海市</AREA_NAME><SHIP_STYLE>挂号信</SHIP_STYLE>"
        "<SHIP_FEE> 500 </SHIP_FEE><COMMENT/></row></shipstyle>"));
    ASSERT_EQ(styles.size(), 2);
    EXPECT_EQ(styles[0].AREA_NAME, "北京");
    EXPECT_EQ(styles[0].SHIP_STYLE, "城区快递");
    EXPECT_EQ(styles[0].SHIP_FEE, 1000);
    EXPECT_EQ(styles[0].ARRIVE_DATE, "2-3天");
    EXPECT_EQ(styles[0].COMMENT, "a & b 中");
    EXPECT_EQ(styles[0].TYPE, 2);
    // Blanks around a number are fine; missing texts and the unused TYPE are empty / 0.
    EXPECT_EQ(styles[1].SHIP_FEE, 500);
    EXPECT_EQ(styles[1].ARRIVE_DATE, "");
    EXPECT_EQ(styles[1].COMMENT, "");
    EXPECT_EQ(styles[1].TYPE, 0);

    const auto areas = fx::readAreaTable(QStringLiteral(
        "<areas><row><ID>1</ID><NAME>北京市</NAME><PARENT_ID>0</PARENT_ID></row>"
        "<row><ID>11</ID><NAME>北京市区</NAME><PARENT_ID>1</PARENT_ID></row></areas>"));
    ASSERT_EQ(areas.size(), 2);
    EXPECT_EQ(areas[0].NAME, "北京市");
    EXPECT_EQ(areas[0].PARENT_ID, 0);
    EXPECT_EQ(areas[1].ID, 11);
    EXPECT_EQ(areas[1].PARENT_ID, 1);
}

TEST(TableReader, ToleratesLayoutVariants) {
    // Attributes, other letter cases, extra fields and wrapping elements.
    const auto rows = fx::readPriceTable(QStringLiteral(
        "<DATA><ROWS>"
        "<ROW ID=\"2\" PRICE_A=\"80\" PRICE_B=\"72\" PRICE_C=\"64\" Print_Type=\"3R\"/>"
        "<Row id=\"9\"><price_a>1500</price_a><PRICE_B>1350</PRICE_B><PRICE_C>1200</PRICE_C>"
        "<EXTRA><deeper>x</deeper></EXTRA><PRINT_TYPE>8X12</PRINT_TYPE></Row>"
        "</ROWS></DATA>"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].ID, 2);
    EXPECT_EQ(rows[0].PRINT_TYPE, "3R");
    EXPECT_EQ(rows[0].PRICE_C, 64);
    EXPECT_EQ(rows[1].ID, 9);
    EXPECT_EQ(rows[1].PRICE_A, 1500);
    EXPECT_EQ(rows[1].PRINT_TYPE, "8X12");
    // A table without rows is an empty table.
    EXPECT_TRUE(fx::readAreaTable(QStringLiteral("<areas/>")).isEmpty());
}

TEST(TableReader, RejectsMissingFieldsAndBadNumbersWhole) {
    const QString good = QStringLiteral("<ID>1</ID><PRICE_A>1</PRICE_A><PRICE_B>1</PRICE_B>"
                                        "<PRICE_C>1</PRICE_C>");
    EXPECT_TRUE(rejection(priceRow(good)).isEmpty());
    const char* const bad[] = {
        "<PRICE_A>1</PRICE_A><PRICE_B>1</PRICE_B><PRICE_C>1</PRICE_C>",          // no ID
        "<ID>1</ID><PRICE_A>1</PRICE_A><PRICE_B>1</PRICE_B>",                    // no PRICE_C
        "<ID>1</ID><PRICE_A></PRICE_A><PRICE_B>1</PRICE_B><PRICE_C>1</PRICE_C>", // empty
        "<ID>1</ID><PRICE_A>1.5</PRICE_A><PRICE_B>1</PRICE_B><PRICE_C>1</PRICE_C>",
        "<ID>1</ID><PRICE_A>12abc</PRICE_A><PRICE_B>1</PRICE_B><PRICE_C>1</PRICE_C>",
        "<ID>x</ID><PRICE_A>1</PRICE_A><PRICE_B>1</PRICE_B><PRICE_C>1</PRICE_C>",
        "<ID>1</ID><PRICE_A>2147483648</PRICE_A><PRICE_B>1</PRICE_B><PRICE_C>1</PRICE_C>",
        "<ID>1</ID><PRICE_A>-5</PRICE_A><PRICE_B>1</PRICE_B><PRICE_C>1</PRICE_C>", // money < 0
        "<ID>1</ID><PRICE_A>1 2</PRICE_A><PRICE_B>1</PRICE_B><PRICE_C>1</PRICE_C>",
    };
    for (const char* fields : bad)
        EXPECT_FALSE(rejection(priceRow(QString::fromUtf8(fields))).isEmpty()) << fields;
    // A bad row after good ones rejects the whole table, not just the rest.
    EXPECT_FALSE(
        rejection(QStringLiteral("<t><row>%1</row><row><ID>2</ID></row></t>").arg(good)).isEmpty());
    EXPECT_THROW(fx::readShipStyleTable(
                     QStringLiteral("<s><row><ID>1</ID><SHIP_FEE>-1</SHIP_FEE></row></s>")),
                 fx::Exception);
    EXPECT_THROW(fx::readAreaTable(QStringLiteral("<a><row><ID>1</ID><NAME>x</NAME></row></a>")),
                 fx::Exception);
}

TEST(TableReader, RejectsTextsThatAreNoTable) {
    const char* const texts[] = {
        "",        "   \n ",           "not xml at all", "<printprice><row><ID>1</ID>", // cut short
        "<a></b>", "<a>&unknown;</a>", "<a/><b/>",
    };
    for (const char* t : texts)
        EXPECT_FALSE(rejection(QString::fromUtf8(t)).isEmpty()) << t;
}

TEST(TableReader, HostileXmlIsBounded) {
    // Entity expansion (a billion laughs) and external entities need a DTD;
    // none is accepted.
    QString laughs =
        QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE t [<!ENTITY a \"aaaaaaaaaa\">");
    for (int i = 1; i < 10; ++i)
        laughs += QStringLiteral("<!ENTITY %1 \"&%2;&%2;&%2;&%2;&%2;&%2;&%2;&%2;&%2;&%2;\">")
                      .arg(QChar('a' + i))
                      .arg(QChar('a' + i - 1));
    laughs += QStringLiteral("]><t><row><ID>1</ID><PRINT_TYPE>&j;</PRINT_TYPE><PRICE_A>1</PRICE_A>"
                             "<PRICE_B>1</PRICE_B><PRICE_C>1</PRICE_C></row></t>");
    EXPECT_FALSE(rejection(laughs).isEmpty());
    EXPECT_FALSE(rejection(QStringLiteral("<!DOCTYPE t [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                                          "<t><row><ID>&x;</ID></row></t>"))
                     .isEmpty());

    // Deep nesting, an overlong field, too many rows, too long a text.
    QString deep;
    for (int i = 0; i < 100; ++i)
        deep += QStringLiteral("<e>");
    EXPECT_FALSE(rejection(deep).isEmpty());
    const QString longField = QStringLiteral("<ID>1</ID><PRINT_TYPE>%1</PRINT_TYPE><PRICE_A>1"
                                             "</PRICE_A><PRICE_B>1</PRICE_B><PRICE_C>1</PRICE_C>")
                                  .arg(QString(fx::maxFieldChars + 1, QLatin1Char('x')));
    EXPECT_FALSE(rejection(priceRow(longField)).isEmpty());
    QString many = QStringLiteral("<t>");
    for (int i = 0; i <= fx::maxTableRows; ++i)
        many += QStringLiteral("<row/>");
    many += QStringLiteral("</t>");
    EXPECT_THROW(fx::readShipStyleTable(many), fx::Exception);
    EXPECT_FALSE(
        rejection(QStringLiteral("<t>%1</t>").arg(QString(fx::maxTableChars, QLatin1Char(' '))))
            .isEmpty());
}

// A row of many attributes or fields is refused before the reader's
// duplicate checks make it quadratic; rows of ordinary width still read.
TEST(TableReader, RowsOfManyAttributesOrFieldsAreRefused) {
    const QString fields = QStringLiteral(
        "<ID>1</ID><PRINT_TYPE>a</PRINT_TYPE><PRICE_A>1</PRICE_A><PRICE_B>1</PRICE_B>"
        "<PRICE_C>1</PRICE_C>");
    QString attributes, children;
    for (int i = 0; i < 100000; ++i)
        attributes += QStringLiteral(" a%1='1'").arg(i);
    for (int i = 0; i < fx::maxRowFields; ++i)
        children += QStringLiteral("<X%1/>").arg(i);
    const QString wideRow = QStringLiteral("<t><row%1>%2</row></t>").arg(attributes, fields);
    const QString wideRoot = QStringLiteral("<t%1><row>%2</row></t>").arg(attributes, fields);
    EXPECT_TRUE(rejection(wideRow).contains(QStringLiteral("属性过多")));
    EXPECT_TRUE(rejection(wideRoot).contains(QStringLiteral("属性过多")));
    EXPECT_TRUE(rejection(QStringLiteral("<t><row>%1%2</row></t>").arg(fields, children))
                    .contains(QStringLiteral("字段过多")));
    // Attributes inside quoted values and comments are no attributes.
    QString quoted = QStringLiteral("<t><!-- a=1 b=2 --><row note='");
    for (int i = 0; i < 200; ++i)
        quoted += QStringLiteral("x=1 ");
    quoted += QStringLiteral("'>%1</row></t>").arg(fields);
    EXPECT_EQ(fx::readPriceTable(quoted).size(), 1);
}

// A quote in a comment, a processing instruction or a CDATA section once
// stopped the count of attributes for the rest of the text. Rows behind
// each are counted now; a document type is refused however large, and
// markup that is not well-formed is refused where it stands.
TEST(TableReader, QuotesOutsideStartTagsLeaveRowsCounted) {
    const QString fields = QStringLiteral(" ID='1' PRICE_A='1' PRICE_B='1' PRICE_C='1'");
    QString wide;
    for (int i = 0; i < fx::maxRowFields; ++i)
        wide += QStringLiteral(" a%1='1'").arg(i);
    const char* const placements[] = {
        "<!-- ><x \" -->",
        "<?pi ><x \" ?>",
        "<![CDATA[ ><x \" ]]>",
        "<x a='\"'/>",
    };
    for (const char* p : placements) {
        SCOPED_TRACE(p);
        const QString before = QStringLiteral("<printprice>") + QString::fromUtf8(p);
        EXPECT_EQ(fx::readPriceTable(before + "<row" + fields + "/></printprice>").size(), 1);
        EXPECT_TRUE(rejection(before + "<row" + fields + wide + "/></printprice>")
                        .contains(QStringLiteral("属性过多")));
    }

    QString attlist = QStringLiteral("<!DOCTYPE printprice [<!ATTLIST row");
    for (int i = 0; i < 80000; ++i)
        attlist += QStringLiteral(" a%1 CDATA '1'").arg(i);
    attlist += QStringLiteral(">]><printprice><row%1/></printprice>").arg(fields);
    for (const QString& text :
         {QStringLiteral("<!DOCTYPE printprice [<!ENTITY q 'a \"'>]><printprice/>"), attlist})
        EXPECT_TRUE(rejection(text).contains(QStringLiteral("文档类型声明")));

    const QString unquoted = rejection(QStringLiteral("<printprice>\n<row a=b/></printprice>"));
    EXPECT_TRUE(unquoted.startsWith(QStringLiteral("表格数据无法读取：第 2 行第 ")))
        << unquoted.toStdString();
    EXPECT_TRUE(unquoted.contains(QStringLiteral("标记格式有误"))) << unquoted.toStdString();
    EXPECT_TRUE(
        rejection(
            QStringLiteral("<printprice><!-- -- > --><row%1/></printprice>").arg(fields + wide))
            .contains(QStringLiteral("标记格式有误")));
}

TEST(TableReader, DecodesTheLocalFileInUtf8OrGbk) {
    const QString table = QStringLiteral(
        "<printprice><row><ID>1</ID><PRINT_TYPE>五寸</PRINT_TYPE><PRICE_A>1</PRICE_A>"
        "<PRICE_B>1</PRICE_B><PRICE_C>1</PRICE_C></row></printprice>");
    const QByteArray utf8Decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    const QByteArray gbkDecl = "<?xml version=\"1.0\" encoding=\"gb2312\"?>";
    const QByteArray forms[] = {
        utf8Decl + table.toUtf8(),
        "\xEF\xBB\xBF" + table.toUtf8(), // byte order mark
        gbkDecl + fx::toGbk(table),      // declared GBK
        fx::toGbk(table),                // undeclared, not UTF-8: GBK as the service speaks
    };
    for (const QByteArray& bytes : forms) {
        const auto rows = fx::readPriceTable(fx::decodeTableFile(bytes));
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].PRINT_TYPE, "五寸");
    }
}

// What services and serialisers write around their rows reads: a byte order
// mark, a stylesheet instruction with '?', comments, CDATA and references,
// and a namespace declaration on every row (bounded by the declarations in
// force at one place, not by those in the whole text, and refused for that
// cause when there are too many).
TEST(TableReader, WhatSerialisersWriteAroundRowsReads) {
    const QString fields = QStringLiteral(
        "<ID>1</ID><PRINT_TYPE><![CDATA[4R<x>]]> &amp; &#x4E2D;</PRINT_TYPE><PRICE_A>1</PRICE_A>"
        "<PRICE_B>1</PRICE_B><PRICE_C>1</PRICE_C>");
    const QString text =
        QChar(0xFEFF) + QStringLiteral("<?xml version=\"1.0\" encoding=\"GBK\"?>"
                                       "<?xml-stylesheet type=\"text/xsl\" href=\"s.xsl?v=2\"?>"
                                       "<printprice><!-- rows --><row>%1</row></printprice>")
                            .arg(fields);
    const auto rows = fx::readPriceTable(text);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].PRINT_TYPE, QStringLiteral("4R<x> & 中"));

    QString areas = QStringLiteral("<areas>");
    for (int i = 1; i <= 3500; ++i)
        areas +=
            QStringLiteral("<row xmlns=\"\"><ID>%1</ID><NAME>地区%1</NAME><PARENT_ID>%2</PARENT_ID>"
                           "</row>")
                .arg(i)
                .arg(i <= 34 ? 0 : 1 + i % 34);
    areas += QStringLiteral("</areas>");
    EXPECT_EQ(fx::readAreaTable(areas).size(), 3500);

    // Five elements of 13 declarations each: within the bound on one
    // element, past it in all.
    QString nested = QStringLiteral("<areas>");
    for (int e = 0; e < 5; ++e) {
        nested += QStringLiteral("<g");
        for (int i = 0; i < 13; ++i)
            nested += QStringLiteral(" xmlns:p%1=\"urn:%1\"").arg(e * 13 + i);
        nested += QStringLiteral(">");
    }
    const QString refused = rejection(nested);
    EXPECT_TRUE(refused.contains(QStringLiteral("命名空间声明过多"))) << refused.toStdString();
}
