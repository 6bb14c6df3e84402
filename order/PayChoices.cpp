/*
 * Works out the payment methods a shipping style allows by looking for fixed words in its name,
 * then answers for single payment codes.
 */
#include "order/PayChoices.h"

namespace {
struct WordRule {
    const char* word; // UTF-8
    bool cashOnDelivery, onlineBank, account, atStore;
};

// In the order the service's style names were matched; the enablings add up.
const WordRule kRules[] = {
    {"门店自取", false, true, true, true},         {"门店送货上门", true, true, true, false},
    {"城内快递", true, true, true, false},         {"城区快递", true, true, true, false},
    {"郊区快递", true, true, true, false},         {"普通邮政包裹", false, true, true, false},
    {"邮政EMS特快专递", false, true, true, false}, {"次晨达", false, true, true, false},
    {"挂号信", false, true, true, false},          {"同城快递", true, true, true, false},
};
} // namespace

PayChoices PayChoices::forShipStyle(const QString& shipStyle) {
    PayChoices c;
    // Every rule whose word appears is applied; e.g. a name holding both 门店自取 and 同城快递 gets all
    // four methods.
    for (const WordRule& r : kRules) {
        // A plain substring test, so the word may appear anywhere in the name.
        if (!shipStyle.contains(QString::fromUtf8(r.word)))
            continue;
        c.cashOnDelivery |= r.cashOnDelivery;
        c.onlineBank |= r.onlineBank;
        c.account |= r.account;
        c.atStore |= r.atStore;
    }
    return c;
}

bool PayChoices::allows(int payStyle) const {
    switch (payStyle) {
    case payCashOnDelivery:
        return cashOnDelivery;
    case payOnlineBank:
        return onlineBank;
    case payAccount:
        return account;
    case payAtStore:
        return atStore;
    // Any code other than the four PayStyle values is refused.
    default:
        return false;
    }
}
