#include "platform/Settings.h"

#include "platform/Exception.h"
#include "platform/FileError.h"
#include "platform/FileReader.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QSettings>

namespace fx {

Registry::Registry() = default;
Registry::~Registry() = default;

bool Registry::openKey(bool canCreate) {
    settings_ = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                            organisation, application);
    // A store that exists but cannot be parsed is as good as a key that will
    // not open; one that does not exist yet is created on the first write.
    if (settings_->status() != QSettings::NoError) {
        settings_.reset();
        open_ = false;
        return false;
    }
    if (!canCreate && !QFile::exists(settings_->fileName())) {
        settings_.reset();
        open_ = false;
        return false;
    }
    open_ = true;
    return true;
}

void Registry::closeKey() {
    if (settings_)
        settings_->sync();
    settings_.reset();
    open_ = false;
}

bool Registry::valueExists(const QString& name) const {
    return settings_ && settings_->contains(name);
}

QString Registry::readString(const QString& name) const {
    if (!settings_)
        throw Exception(QStringLiteral("注册表项没有打开。"));
    const QVariant v = settings_->value(name);
    if (!v.isValid())
        return {};
    // A list or a section where a text is expected is the INI form of a value
    // stored with another type.
    if (v.typeId() != QMetaType::QString && v.typeId() != QMetaType::QByteArray)
        throw Exception(QStringLiteral("注册表值“%1”的数据类型不对。").arg(name));
    return v.toString();
}

void Registry::writeString(const QString& name, const QString& value) {
    if (!settings_)
        throw Exception(QStringLiteral("注册表项没有打开。"));
    settings_->setValue(name, value);
    settings_->sync();
    if (settings_->status() != QSettings::NoError)
        throw Exception(QStringLiteral("无法写入注册表值“%1”。").arg(name));
}

// --- IniFile ---------------------------------------------------------------

namespace {

// A settings file is a few lines; one that cannot be read (missing, no
// regular file, far too large) counts as empty, so the defaults hold.
constexpr qint64 MaxIniBytes = 1 << 20;

QList<QByteArray> readLines(const QString& path) {
    QByteArray bytes;
    try {
        bytes = FileReader::readAll(path, MaxIniBytes);
    } catch (const EFOpenError&) {
        return {};
    }
    QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray& l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool isSection(const QByteArray& line, const QByteArray& name) {
    const QByteArray t = line.trimmed();
    return t.startsWith('[') && t.endsWith(']') &&
           t.mid(1, t.size() - 2).trimmed().compare(name, Qt::CaseInsensitive) == 0;
}

bool isAnySection(const QByteArray& line) {
    const QByteArray t = line.trimmed();
    return t.startsWith('[') && t.endsWith(']');
}

// The key of a "key=value" line, or an empty array for anything else.
QByteArray keyOf(const QByteArray& line) {
    const int eq = line.indexOf('=');
    return eq <= 0 ? QByteArray() : line.left(eq).trimmed();
}

} // namespace

IniFile::IniFile(const QString& path) : path_(path) {}

QString IniFile::readString(const QString& section, const QString& key,
                            const QString& defaultValue) const {
    const QByteArray sec = toGbk(section), k = toGbk(key);
    bool inSection = false;
    for (const QByteArray& line : readLines(path_)) {
        if (isAnySection(line)) {
            inSection = isSection(line, sec);
            continue;
        }
        if (inSection && keyOf(line).compare(k, Qt::CaseInsensitive) == 0)
            return fromGbk(line.mid(line.indexOf('=') + 1).trimmed());
    }
    return defaultValue;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    const QByteArray sec = toGbk(section), k = toGbk(key);
    // Line breaks in a value would split it into lines of their own.
    QByteArray v = toGbk(value);
    v.replace('\r', ' ').replace('\n', ' ');
    QList<QByteArray> lines = readLines(path_);
    const QByteArray entry = k + '=' + v;
    int sectionAt = -1, insertAt = -1;
    bool done = false;
    for (int i = 0; i < lines.size() && !done; ++i) {
        if (isAnySection(lines[i])) {
            if (sectionAt >= 0)
                break;
            if (isSection(lines[i], sec)) {
                sectionAt = i;
                insertAt = i + 1;
            }
            continue;
        }
        if (sectionAt < 0)
            continue;
        if (keyOf(lines[i]).compare(k, Qt::CaseInsensitive) == 0) {
            lines[i] = entry;
            done = true;
        } else if (!lines[i].trimmed().isEmpty()) {
            insertAt = i + 1;
        }
    }
    if (!done) {
        if (sectionAt < 0) {
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
                lines.append(QByteArray());
            lines.append('[' + sec + ']');
            lines.append(entry);
        } else {
            lines.insert(insertAt, entry);
        }
    }
    QByteArray text;
    for (const QByteArray& l : lines)
        text += l + "\r\n";
    replaceFile(path_, text);
}

} // namespace fx
