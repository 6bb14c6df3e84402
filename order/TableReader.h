#pragma once
// Readers for the three tables of the printing service and the local price
// file printprice.xml. All four share one layout:
//
//   <anyroot>
//     <row><ID>4</ID><PRINT_TYPE>4R-4X6</PRINT_TYPE><PRICE_A>80</PRICE_A>...</row>
//     ...
//   </anyroot>
//
// One element named "row" per record (any depth under the root, name in any
// case), one child element per field named as the record's field (in any
// case); a field may also stand as an attribute of its row
// (<row ID="4" PRICE_A="80" .../>), the child element winning when both are
// given. Unknown fields and elements are skipped; an XML declaration (its
// encoding is ignored: the text is decoded already), a byte order mark before
// it, comments, processing instructions, CDATA sections and references are
// allowed. Money is an integer number of fen.
//
// The mapping is built in. The transformation files price.xtr, shipstyle.xtr
// and getDeliver.xtr of older clients are not needed: nothing looks for them,
// and copies left in the working folder are ignored.
//
// Rules, so that a table is taken whole or not at all:
// - integer fields are decimal 32-bit integers (blanks around them allowed);
//   a missing or empty required one, or any text that is not such a number,
//   rejects the table; a missing optional one is 0. Money may not be negative.
// - text fields are taken as they stand, missing ones are empty.
// - bounded: at most maxTableChars characters, maxTableRows rows,
//   maxFieldChars characters per field, maxRowFields fields per row (as
//   children, and as attributes of any element), maxRowFields namespace
//   declarations in force at one place and maxTableDepth nested elements,
//   so reading takes time in proportion to the text; a document type
//   declaration is refused, so no entity is ever expanded. The XML is read
//   by the same strict reader as the service's replies (StrictXmlReader).
// A rejected table throws fx::Exception with a short description; nothing is
// returned, so the caller's lists stay as they were.
//
// Widget-free; texts come in as Unicode (convert the service's GBK bytes with
// fx::fromGbk first, or use decodeTableFile for the local file's bytes).
#include "app/Records.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace fx {

inline constexpr qsizetype maxTableChars = 4 * 1024 * 1024;
inline constexpr int maxTableRows = 20000;
inline constexpr int maxFieldChars = 1024;
inline constexpr int maxTableDepth = 16;
inline constexpr int maxRowFields = 64;

// Throw fx::Exception when the text is not a readable table (see above).
// An empty or blank text is not a table.
QList<printprice_struct> readPriceTable(const QString& text);
QList<shipstyle_struct> readShipStyleTable(const QString& text);
QList<area_struct> readAreaTable(const QString& text);

// The local price file's bytes as text: UTF-8 (with or without a byte order
// mark) unless its XML declaration names GBK, GB2312 or GB18030 or the bytes
// are not valid UTF-8, in which case they are read as GBK, as the service
// speaks it.
QString decodeTableFile(const QByteArray& bytes);

} // namespace fx
