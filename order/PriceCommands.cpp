/*
 * Wires the two price windows to the shared price list. Each command loads the local price file
 * first and stops if that fails or its window does not exist. It then fills the window from
 * priceList and shows it modally. The summary also writes the main window's panels back before it
 * reads the photos' sizes and counts.
 */
#include "order/PriceCommands.h"

#include "app/Sglobal.h"
#include "controls/SMyShape.h"
#include "order/ServiceTables.h"
#include "order/sFormPrice.h"
#include "order/sFormPriceList.h"
#include "platform/Application.h"
#include "workspace/OrderCommands.h"
#include "workspace/sFormMain.h"

#include <exception>

namespace {

// A missing or broken price file is shown like any other error, and no
// window opens.
bool loadPricesOrShow() {
    // Any std::exception from the load is caught here; with no application object it is dropped
    // without a message.
    try {
        loadLocalPriceFile();
        return true;
    } catch (const std::exception& e) {
        if (auto* app = fx::Application::instance())
            app->showException(e);
        return false;
    }
}

} // namespace

QList<fx::PrintCount> checkedPrints(const QList<SMyShape*>& photos) {
    QList<fx::PrintCount> out;
    for (const SMyShape* p : photos) {
        // Null entries and unchecked photos add nothing; counts of zero or below stay in the list
        // and are dropped later when the summary counts by size.
        if (p && p->GetCheck())
            out.append({p->PrintSize, p->printCount});
    }
    return out;
}

void runPriceSummary() {
    if (FormMain)
        FormMain->WriteBackPanels();
    if (!FormPrice || !loadPricesOrShow())
        return;
    QList<fx::PrintCount> prints;
    // Without a photo list the summary shows the price table with no count lines.
    if (FormMain && FormMain->photoList)
        prints = checkedPrints(*FormMain->photoList);
    FormPrice->showLines(fx::priceSummaryLines(*priceList, prints));
    FormPrice->showModal();
}

void runPriceList() {
    if (!FormPriceList || !loadPricesOrShow())
        return;
    FormPriceList->fill(fx::priceListRows(*priceList));
    FormPriceList->showModal();
}

void registerPriceCommands() {
    // Assigning again replaces the earlier handlers.
    orderCommands().priceSummary = runPriceSummary;
    orderCommands().priceList = runPriceList;
}
