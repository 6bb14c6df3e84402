#pragma once
#include <QString>
#include <QTemporaryDir>

// A scratch folder for one test; the settings store and the XDG folders can
// be pointed into it so a test never touches the user's real ones.
class TempDir {
public:
    TempDir();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }
    // Points QSettings (user scope, INI format) and XDG_DATA_HOME here.
    void isolateSettings();

private:
    QTemporaryDir dir_;
};
