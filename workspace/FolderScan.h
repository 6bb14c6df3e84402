#pragma once
#include <QString>
#include <QStringList>

// The picture files of one folder, as the library loads them.
class FolderScan {
public:
    // A name whose last extension, in upper case, is .BMP, .JPG, .TIF or .GIF.
    static bool isPictureName(const QString& fileName);
    // The picture files of folder (names only; folders and other files left
    // out), in case-insensitive name order. Empty when folder is not a
    // directory or cannot be read.
    static QStringList pictureFiles(const QString& folder);
    // pictureFiles(folder).size(), without opening any file.
    static int countPictures(const QString& folder);
    // folder + "/" + name.
    static QString join(const QString& folder, const QString& name);
};
