#include "workspace/BackupName.h"

#include "workspace/FolderScan.h"

#include <QFile>
#include <QFileInfo>

QString BackupName::candidate(const QString& fullPath, int i) {
    const QFileInfo info(fullPath);
    return FolderScan::join(info.path(),
                            QStringLiteral("Copy (%1) of %2").arg(i).arg(info.fileName()));
}

QString BackupName::makeBackup(const QString& fullPath) {
    for (int i = 0; i < maxTries; ++i) {
        const QString target = candidate(fullPath, i);
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
            continue;
        // QFile::copy never overwrites, so a name taken meanwhile is skipped.
        if (QFile::copy(fullPath, target))
            return target;
    }
    return {};
}
