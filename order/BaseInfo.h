#pragma once
#include "order/DeliveryAddress.h"

#include <QString>

// What the order wizard remembers between runs in baseinfo.ini (section
// "baseinfo", GBK text): the last login name and the last delivery address.
// The password is never kept there. Each write opens the file, writes and
// closes it, so other keys of the file (lastpath) stay as they are.
class BaseInfo {
public:
    explicit BaseInfo(const QString& iniPath) : path_(iniPath) {}

    static constexpr const char* section = "baseinfo";

    QString loginName() const;
    // Throws fx::EFCreateError when the file cannot be written.
    void setLoginName(const QString& name);

    // Missing keys read as empty.
    DeliveryAddress address() const;
    // Writes shouhuoren, sheng, shi, youzhengbianma, xiangxidizhi,
    // lianxidianhua, mobile in that order.
    void setAddress(const DeliveryAddress& address);

private:
    QString path_;
};
