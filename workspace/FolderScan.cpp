#include "workspace/FolderScan.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

bool FolderScan::isPictureName(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QString ext = fileName.mid(dot).toUpper();
    return ext == QLatin1String(".BMP") || ext == QLatin1String(".JPG") ||
           ext == QLatin1String(".TIF") || ext == QLatin1String(".GIF");
}

QStringList FolderScan::pictureFiles(const QString& folder) {
    QStringList names;
    const QFileInfo dirInfo(folder);
    if (folder.isEmpty() || !dirInfo.isDir())
        return names;
    // Symbolic links to files count as files, as a shortcut-free listing would
    // show their targets; links to folders are folders.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QFileInfo& e : entries)
        if (!e.isDir() && isPictureName(e.fileName()))
            names << e.fileName();
    // Users know their folders in the name order their file manager shows,
    // where case does not matter; equal names in other cases keep a fixed order.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

int FolderScan::countPictures(const QString& folder) {
    return int(pictureFiles(folder).size());
}

QString FolderScan::join(const QString& folder, const QString& name) {
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}
