#pragma once
// Loading the price, shipping-style and delivery-area tables into the shared
// lists (areaList, shipStyleList, priceList), and the order's cost summary.
// Widget-free: the order wizard fills its own boxes from the lists.
#include "app/Records.h"

#include <QList>
#include <QString>
#include <QStringList>

// Fetches the three service tables on the shared service context, in the
// order shipping styles, areas, prices, and fills the lists with them.
// Returns 1 when all three exchanges succeeded and their texts were read,
// -1 as soon as one failed.
//
// areaList and shipStyleList are emptied first, so their rows are freed:
// clear every control that points at them before calling. After a failure
// the lists are as far as the load got (both empty when the shipping styles
// failed; the styles but no areas when the areas failed). priceList is
// replaced only by a price text that was read whole; an empty price text
// keeps the rows it had. When a reply came but could not be read as a table,
// or the shipping styles have no row or the areas no province (the wizard's
// pages could not be completed with them), readError (if given) receives a
// short description; after a failed exchange it is left empty.
int loadServiceTables(QString* readError = nullptr);

// The rows of areaList that are provinces (PARENT_ID 0), in list order, and
// the cities of one province.
QList<area_struct*> provinceRows();
QList<area_struct*> cityRows(int provinceId);

// Reads workPath/printprice.xml into priceList (replacing its rows). Throws
// fx::EFOpenError when the file cannot be read (missing, unreadable, larger
// than the table limit) and fx::Exception when it is not a readable table;
// priceList is unchanged then.
void loadLocalPriceFile();

// The order's cost summary from priceList, uploadFileList, the member level
// and the shipping fee of myinfo. Sets myinfo.printTotal to the print
// subtotal (fen) and returns the summary's lines for the wizard's summary box.
// complete (if given) is false when a size with prints has no price row.
QStringList fillCostSummary(bool* complete = nullptr);
