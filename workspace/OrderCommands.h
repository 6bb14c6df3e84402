#pragma once
#include <functional>

// The main window's buttons that lead into ordering. The order code sits
// above the workspace and registers what they run at start-up; until then
// they do nothing.
struct OrderCommands {
    std::function<void()> upload;       // the print tab's upload button
    std::function<void()> priceSummary; // the print tab's price summary button
    std::function<void()> priceList;    // the price list (menu and button)
};

OrderCommands& orderCommands();
