#pragma once
#include <QString>

// The code the service expects for each print size id with a finished file.
// Ids 9 and 10 send "8X10" and "8X12" although the print settings list them
// as "8X12" and "8X14": the service files prints by these codes.
class SizeCodes {
public:
    // "" for an id outside 1..10.
    static QString of(int printSize);
};

inline QString sizeCodeOf(int printSize) {
    return SizeCodes::of(printSize);
}
