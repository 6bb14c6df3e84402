/*
 * Keeps the wizard's login name and delivery address as string keys of one ini section, through
 * fx::IniFile on the path the object was made with. Each method opens its own file object for the
 * call, so nothing is cached between calls. The address is read and written key by key, one
 * DeliveryAddress field per key.
 */
#include "order/BaseInfo.h"

#include "platform/Settings.h"

namespace {
// Built once from the class's section constant, so every read and write names the same section.
const QString kSection = QString::fromLatin1(BaseInfo::section);
} // namespace

QString BaseInfo::loginName() const {
    // A file object made for this one read; the object holds only the path.
    return fx::IniFile(path_).readString(kSection, QStringLiteral("loginname"));
}

void BaseInfo::setLoginName(const QString& name) {
    fx::IniFile(path_).writeString(kSection, QStringLiteral("loginname"), name);
}

DeliveryAddress BaseInfo::address() const {
    // One file object serves all seven reads.
    const fx::IniFile ini(path_);
    DeliveryAddress a;
    a.name = ini.readString(kSection, QStringLiteral("shouhuoren"));
    a.province = ini.readString(kSection, QStringLiteral("sheng"));
    a.city = ini.readString(kSection, QStringLiteral("shi"));
    a.zip = ini.readString(kSection, QStringLiteral("youzhengbianma"));
    a.addr = ini.readString(kSection, QStringLiteral("xiangxidizhi"));
    a.phone = ini.readString(kSection, QStringLiteral("lianxidianhua"));
    a.mobile = ini.readString(kSection, QStringLiteral("mobile"));
    return a;
}

void BaseInfo::setAddress(const DeliveryAddress& a) {
    // One file object serves all seven writes; a throw at one key stops the call, so the keys
    // after it are not written by it.
    fx::IniFile ini(path_);
    ini.writeString(kSection, QStringLiteral("shouhuoren"), a.name);
    ini.writeString(kSection, QStringLiteral("sheng"), a.province);
    ini.writeString(kSection, QStringLiteral("shi"), a.city);
    ini.writeString(kSection, QStringLiteral("youzhengbianma"), a.zip);
    ini.writeString(kSection, QStringLiteral("xiangxidizhi"), a.addr);
    ini.writeString(kSection, QStringLiteral("lianxidianhua"), a.phone);
    ini.writeString(kSection, QStringLiteral("mobile"), a.mobile);
}
