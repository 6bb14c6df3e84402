#pragma once
#include <QString>

// Where an order goes, as the address page takes it.
struct DeliveryAddress {
    QString name; // receiver
    QString province;
    QString city;
    QString addr; // detailed address
    QString zip;  // postcode, may be empty
    QString phone;
    QString mobile; // may be empty

    // Receiver, province, city, detailed address and phone are needed to
    // deliver at all; postcode and mobile are optional.
    bool isComplete() const;
};
