/*
 * Makes the order wizard's decisions that need no window: judging a Login answer, reading the
 * proxy port field, matching shipping rows to a city, and building the service's registration and
 * payment addresses. stylesFor relies on shippingCityName to turn an area name into the table's
 * spelling.
 */
#include "order/UploadWizardFlow.h"

#include "app/Records.h"
#include "platform/TextCodec.h"
#include "workspace/WebPages.h"

UploadWizardFlow::LoginOutcome UploadWizardFlow::loginOutcome(int callResult, int level) {
    if (callResult != 0)
        return LoginOutcome::ExchangeFailed;
    if (level < 0 || level == 1001)
        return LoginOutcome::Refused;
    return LoginOutcome::Accepted;
}

int UploadWizardFlow::proxyPort(const QString& text) {
    bool ok = false;
    const int port = text.trimmed().toInt(&ok, 10);
    // toInt fails on empty text or letters and leaves ok false. A number out of range, such as
    // 70000, also gives 0.
    return ok && port >= 0 && port <= 65535 ? port : 0;
}

QString UploadWizardFlow::shippingCityName(const QString& areaName) {
    static const char* const municipalities[][2] = {{"北京市区", "北京市"},
                                                    {"天津市区", "天津市"},
                                                    {"上海市区", "上海市"},
                                                    {"重庆市区", "重庆市"}};
    for (const auto& m : municipalities)
        if (areaName == QString::fromUtf8(m[0]))
            return QString::fromUtf8(m[1]);
    // Any other area name already matches the table, so it passes unchanged.
    return areaName;
}

QList<shipstyle_struct*> UploadWizardFlow::stylesFor(const QList<shipstyle_struct*>& styles,
                                                     const QString& areaName) {
    const QString city = shippingCityName(areaName);
    QList<shipstyle_struct*> out;
    for (shipstyle_struct* s : styles)
        if (s && s->AREA_NAME == city)
            out << s;
    return out;
}

QString UploadWizardFlow::registrationUrl() {
    return serviceUrl(QStringLiteral("/userreg/userreg_1.jsp"));
}

QString UploadWizardFlow::webPayUrl(const QString& loginName, const QString& sid) {
    // Each value becomes GBK bytes before it is percent-encoded, so non-ASCII characters arrive as
    // the bytes the service reads. For example, '&' becomes %26.
    const auto enc = [](const QString& v) {
        return QString::fromLatin1(fx::toGbk(v).toPercentEncoding());
    };
    return serviceUrl(QStringLiteral("/webpay/step1.jsp?loginname=") + enc(loginName) +
                      QStringLiteral("&sid=") + enc(sid));
}
