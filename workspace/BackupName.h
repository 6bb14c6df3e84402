#pragma once
#include <QString>

// The backup copy made beside a photo before it is cut: "Copy (i) of " + its
// name, with the first i from 0 to 99 that is free and can be written.
class BackupName {
public:
    static constexpr int maxTries = 100;

    // The candidate path for i.
    static QString candidate(const QString& fullPath, int i);
    // Copies fullPath to the first free candidate; answers the copy's path, or
    // empty when none could be made. error then receives why the last copy
    // failed (a system error number), EEXIST when every name was taken.
    static QString makeBackup(const QString& fullPath, int* error = nullptr);
};
