/*
 * Makes the backup copy of a photo beside it, trying the candidate names in order until one is
 * free and the copy succeeds.
 */
#include "workspace/BackupName.h"

#include "platform/FileError.h"
#include "workspace/FolderScan.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>

QString BackupName::candidate(const QString& fullPath, int i) {
    const QFileInfo info(fullPath);
    return FolderScan::join(info.path(),
                            QStringLiteral("Copy (%1) of %2").arg(i).arg(info.fileName()));
}

QString BackupName::makeBackup(const QString& fullPath, int* error) {
    int lastError = EEXIST;
    for (int i = 0; i < maxTries; ++i) {
        const QString target = candidate(fullPath, i);
        // A dangling symbolic link reports that it does not exist, so the link test keeps its name
        // from counting as free.
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
            continue;
        // QFile::copy never overwrites, so a name taken meanwhile is skipped.
        errno = 0;
        if (QFile::copy(fullPath, target))
            return target;
        lastError = fx::writeErrorOf(target, errno, QFileInfo(fullPath).size());
    }
    if (error)
        *error = lastError;
    return {};
}
