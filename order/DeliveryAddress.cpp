/*
 * Checks only that the five needed fields are non-empty; text of spaces alone counts as filled.
 */
#include "order/DeliveryAddress.h"

bool DeliveryAddress::isComplete() const {
    return !name.isEmpty() && !province.isEmpty() && !phone.isEmpty() && !addr.isEmpty() &&
           !city.isEmpty();
}
