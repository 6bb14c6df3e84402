#pragma once
// The print tab's two price commands: the price summary (its button) and the
// price list (its button and the menu item), registered as the main window's
// order commands.
#include "order/Prices.h"

#include <QList>

class SMyShape;

// Sets orderCommands().priceSummary and .priceList. Call once after the
// windows exist.
void registerPriceCommands();

// Writes the print panels back, reads the local price file and shows
// FormPrice with the checked photos' prints and the price table.
void runPriceSummary();
// Reads the local price file and shows FormPriceList.
void runPriceList();

// The prints of the checked photos, one entry per photo.
QList<fx::PrintCount> checkedPrints(const QList<SMyShape*>& photos);
