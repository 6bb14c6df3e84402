#pragma once
#include <QString>

// File operations on the library's photos. They keep the meaning users of
// the client know: a rename never replaces another file, a copy onto the
// photo itself leaves it alone, and a file is only ever replaced by a copy
// that was written completely.
class PhotoFiles {
public:
    // The new name for a typed one: the typed text is the name without its
    // extension, so the photo's extension (with its dot, as the file has it)
    // is added, also when the text already ends with one. Empty when the
    // typed text cannot be a file name here (empty, or holding "/" or a NUL).
    static QString renamedName(const QString& fullPath, const QString& typed);

    // Renames fullPath to newName in the same folder; false (and nothing
    // changed) when the name is unusable or taken, or the system refuses.
    // newFullPath receives the new path on success.
    static bool renamePhoto(const QString& fullPath, const QString& newName,
                            QString* newFullPath = nullptr);

    // Deletes the photo's file for good (not to the trash).
    static bool deletePhoto(const QString& fullPath);

    // Copies fullPath to folder/fileName, replacing a file of that name. A
    // target that is the photo itself counts as copied and is not touched.
    static bool copyInto(const QString& fullPath, const QString& folder, const QString& fileName);

    // Whether copyInto would replace a file of another content: a file of
    // that name is there and it is not the photo itself.
    static bool wouldReplace(const QString& fullPath, const QString& folder,
                             const QString& fileName);
    // Whether two paths name the same file on disk.
    static bool sameFile(const QString& a, const QString& b);
};
