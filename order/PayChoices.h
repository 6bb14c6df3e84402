#pragma once
#include <QString>

// Payment method codes as the order carries them (orderBegin's payStyle).
enum PayStyle : int {
    payCashOnDelivery = 10, // 货到付款
    payOnlineBank = 9,      // 网上银行
    payAccount = 8,         // the customer's account with the service
    payAtStore = 7,         // 店面付款
};

// Which payment methods a shipping style allows. A style's name says how it
// travels; cash on delivery needs a courier, payment at the store a pick-up.
struct PayChoices {
    bool cashOnDelivery = false;
    bool onlineBank = false;
    bool account = false;
    bool atStore = false;

    // The words of the name add up; a name with none of them allows nothing.
    static PayChoices forShipStyle(const QString& shipStyle);
    bool allows(int payStyle) const;
    bool any() const { return cashOnDelivery || onlineBank || account || atStore; }
};
