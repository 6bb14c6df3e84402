#pragma once
#include <QByteArray>
#include <QString>
#include <memory>

class QSettings;

namespace fx {

// The user's settings store, standing in for the registry key
// \Software\<organisation> of the current user. On Linux an INI file in the
// user's configuration folder; value names are kept as they are.
class Registry {
public:
    Registry();
    ~Registry();
    // Opens the store; with canCreate the file may be created. False when the
    // store cannot be used (not writable, unreadable format).
    bool openKey(bool canCreate);
    void closeKey();
    bool isOpen() const { return open_; }
    // Throws fx::Exception when the value exists but is not a text.
    QString readString(const QString& name) const;
    void writeString(const QString& name, const QString& value);
    bool valueExists(const QString& name) const;

    static constexpr const char* organisation = "Fotolux";
    static constexpr const char* application = "Fotolux";

private:
    std::unique_ptr<QSettings> settings_;
    bool open_ = false;
};

// A Windows-style INI file whose texts are GBK bytes (baseinfo.ini). Keys and
// sections are kept in file order; a missing file reads as empty.
class IniFile {
public:
    explicit IniFile(const QString& path);
    QString readString(const QString& section, const QString& key,
                       const QString& defaultValue = {}) const;
    // Writes the file at once; throws fx::EFCreateError when it cannot.
    void writeString(const QString& section, const QString& key, const QString& value);

private:
    struct Line;
    QString path_;
};

} // namespace fx
