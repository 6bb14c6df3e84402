#pragma once
#include <QList>
#include <QString>

struct shipstyle_struct;

// The order wizard's decisions that need no window: page names, how a login
// answer is judged, what the proxy port field means, which shipping rows
// serve a city, and the web addresses the wizard opens.
class UploadWizardFlow {
public:
    // Pages by name; the names do not follow the order the customer meets them.
    static inline const QString pageWaiting = QStringLiteral("1");
    static inline const QString pageConnection = QStringLiteral("2");
    static inline const QString pageProxy = QStringLiteral("3");
    static inline const QString pageAddress = QStringLiteral("4");
    static inline const QString pageShipping = QStringLiteral("5");
    static inline const QString pagePayment = QStringLiteral("6");
    static inline const QString pageInvoice = QStringLiteral("8");
    static inline const QString pageRemarks = QStringLiteral("9");
    static inline const QString pageFiles = QStringLiteral("10");
    static inline const QString pageSummary = QStringLiteral("11");
    static inline const QString pageLogin = QStringLiteral("12");

    enum class LoginOutcome { ExchangeFailed, Refused, Accepted };
    // callResult: the call function's answer (0 = the exchange succeeded);
    // level: the service's Login result. Below 0 and 1001 are refusals.
    static LoginOutcome loginOutcome(int callResult, int level);

    // The port field as a decimal whole number from 0 to 65535; anything
    // else (empty, letters, out of range) is 0.
    static int proxyPort(const QString& text);

    // The shipping table names the four municipalities without "区".
    static QString shippingCityName(const QString& areaName);
    // The shipping styles offered for a city (its area name), in table order.
    static QList<shipstyle_struct*> stylesFor(const QList<shipstyle_struct*>& styles,
                                              const QString& areaName);

    // The service's registration page.
    static QString registrationUrl();
    // The service's web payment page for an uploaded order. Both values are
    // percent-encoded (as the service's GBK bytes), so a name or sid holding
    // '&', '#' or '=' cannot change what the address asks for.
    static QString webPayUrl(const QString& loginName, const QString& sid);
};
