// The wizard's rules that need no window: payment methods by shipping style,
// login answers, the proxy port, city names, the web payment address and
// what baseinfo.ini keeps.
#include "WizardFixture.h"
#include "order/BaseInfo.h"
#include "order/PayChoices.h"
#include "order/UploadWizardFlow.h"
#include "platform/Settings.h"

#include <QFile>

namespace {

// One row of the table: a shipping style and the four payment methods expected for it, in the
// order cashOnDelivery, onlineBank, account, atStore.
struct PayCase {
    const char* style;
    bool cod, bank, account, store;
};

// Each row checks the four flags from forShipStyle and also allows() for two payment codes, so the
// flags and the code lookup must agree. The empty style turns every method off.
TEST(PayChoicesTest, WordsOfTheShippingStyleAddUp) {
    const PayCase cases[] = {
        {"加急城区快递(3天)", true, true, true, false},
        {"门店自取或挂号信", false, true, true, true},
        {"门店自取", false, true, true, true},
        {"普通邮政包裹", false, true, true, false},
        {"邮政EMS特快专递", false, true, true, false},
        {"同城快递", true, true, true, false},
        {"快递货到付款", false, false, false, false}, // none of the words
        {"", false, false, false, false},
    };
    for (const PayCase& c : cases) {
        const PayChoices p = PayChoices::forShipStyle(QString::fromUtf8(c.style));
        EXPECT_EQ(p.cashOnDelivery, c.cod) << c.style;
        EXPECT_EQ(p.onlineBank, c.bank) << c.style;
        EXPECT_EQ(p.account, c.account) << c.style;
        EXPECT_EQ(p.atStore, c.store) << c.style;
        EXPECT_EQ(p.allows(payCashOnDelivery), c.cod);
        EXPECT_EQ(p.allows(payAtStore), c.store);
    }
    // allows must answer false for code 0, whatever flags the style turns on.
    EXPECT_FALSE(PayChoices::forShipStyle(QStringLiteral("城区快递")).allows(0));
}

// With rc 0, levels 0, 2, 1000 and 1002 are accepted, while 1001 and negative levels are refused.
// Any nonzero rc, such as 7 or -1, gives ExchangeFailed whatever the level.
TEST(UploadWizardFlowTest, LoginAnswers) {
    using O = UploadWizardFlow::LoginOutcome;
    const struct {
        int rc, level;
        O outcome;
    } cases[] = {{0, 0, O::Accepted},    {0, 2, O::Accepted},       {0, 1000, O::Accepted},
                 {0, 1002, O::Accepted}, {0, 1001, O::Refused},     {0, -1, O::Refused},
                 {0, -7, O::Refused},    {7, 2, O::ExchangeFailed}, {-1, 0, O::ExchangeFailed}};
    for (const auto& c : cases)
        EXPECT_EQ(UploadWizardFlow::loginOutcome(c.rc, c.level), c.outcome)
            << c.rc << " " << c.level;
}

// Only trimmed decimal text in 0..65535 is taken, so " 3128 " gives 3128 and 65535 passes. Empty
// text, hex, trailing letters, -1, 70000 and a number beyond int all give 0.
TEST(UploadWizardFlowTest, ProxyPortIsADecimalPortOrZero) {
    const struct {
        const char* text;
        int port;
    } cases[] = {{"8080", 8080}, {" 3128 ", 3128},   {"", 0},      {"80a", 0}, {"abc", 0},
                 {"0x50", 0},    {"99999999999", 0}, {"70000", 0}, {"-1", 0},  {"65535", 65535}};
    for (const auto& c : cases)
        EXPECT_EQ(UploadWizardFlow::proxyPort(QString::fromUtf8(c.text)), c.port) << c.text;
}

// The district word is dropped only when the name ends with it. A name that merely contains it,
// and a name without it, come back unchanged.
TEST(UploadWizardFlowTest, MunicipalitiesLoseTheirDistrictWord) {
    EXPECT_EQ(UploadWizardFlow::shippingCityName(QStringLiteral("上海市区")),
              QStringLiteral("上海市"));
    EXPECT_EQ(UploadWizardFlow::shippingCityName(QStringLiteral("重庆市区")),
              QStringLiteral("重庆市"));
    EXPECT_EQ(UploadWizardFlow::shippingCityName(QStringLiteral("上海市区外")),
              QStringLiteral("上海市区外"));
    EXPECT_EQ(UploadWizardFlow::shippingCityName(QStringLiteral("广州")), QStringLiteral("广州"));

    // stylesFor compares each row's city exactly with the shortened name. Asking for the long name
    // returns a and c in list order but not b, which is stored under the long name, and the bare
    // prefix matches nothing.
    shipstyle_struct a{1, QStringLiteral("上海市"), QStringLiteral("城区快递")};
    shipstyle_struct b{2, QStringLiteral("上海市区"), QStringLiteral("挂号信")};
    shipstyle_struct c{3, QStringLiteral("上海市"), QStringLiteral("次晨达")};
    const QList<shipstyle_struct*> rows{&a, &b, &c};
    EXPECT_EQ(UploadWizardFlow::stylesFor(rows, QStringLiteral("上海市区")),
              (QList<shipstyle_struct*>{&a, &c}));
    EXPECT_EQ(UploadWizardFlow::stylesFor(rows, QStringLiteral("上海")),
              QList<shipstyle_struct*>{});
}

// The login and sid carry '&', '=', '#' and a space. Unless each value is percent-encoded, the
// address would gain extra parameters, a fragment or a broken query.
TEST_F(WizardTest, WebPaymentAddressCannotBeReshapedByItsValues) {
    setServiceHost(QStringLiteral("print.example.org"));
    const QString login = QStringLiteral("张三&sid=forged#x y");
    const QString sid = QStringLiteral("SID7&amount=0");
    const QString address = UploadWizardFlow::webPayUrl(login, sid);
    const QUrl url(address);
    EXPECT_EQ(url.host(), QStringLiteral("print.example.org"));
    EXPECT_EQ(url.path(), QStringLiteral("/webpay/step1.jsp"));
    EXPECT_TRUE(url.fragment().isEmpty());
    // Exactly two parameters, whose values travel as the service's GBK
    // bytes, percent-encoded.
    const QStringList params = address.section(QLatin1Char('?'), 1).split(QLatin1Char('&'));
    // ASSERT stops the test here because the lambda below indexes params[0] and params[1].
    ASSERT_EQ(params.size(), 2) << address.toStdString();
    // Splitting on '=' must give exactly two parts, which holds only if a '=' inside a value was
    // encoded. The decoded bytes are then read back through fx::fromGbk.
    const auto value = [&](int i, const QString& key) {
        const QStringList kv = params[i].split(QLatin1Char('='));
        EXPECT_EQ(kv.size(), 2);
        EXPECT_EQ(kv.value(0), key);
        return fx::fromGbk(QByteArray::fromPercentEncoding(kv.value(1).toLatin1()));
    };
    EXPECT_EQ(value(0, QStringLiteral("loginname")), login);
    EXPECT_EQ(value(1, QStringLiteral("sid")), sid);
    // Plain ASCII values pass through untouched, which pins the parameter order and spelling
    // exactly.
    EXPECT_TRUE(UploadWizardFlow::webPayUrl(QStringLiteral("bob"), QStringLiteral("SID1"))
                    .endsWith(QStringLiteral("/webpay/step1.jsp?loginname=bob&sid=SID1")));
    // registrationUrl uses the same host with a fixed http scheme and path.
    EXPECT_EQ(UploadWizardFlow::registrationUrl(),
              QStringLiteral("http://print.example.org/userreg/userreg_1.jsp"));
}

TEST(DeliveryAddressTest, PostcodeAndMobileAreOptional) {
    const DeliveryAddress full{"张三", "北京市", "北京", "长安街1号", "100000", "010-1", "138"};
    EXPECT_TRUE(full.isComplete());
    DeliveryAddress a = full;
    a.zip.clear();
    a.mobile.clear();
    EXPECT_TRUE(a.isComplete());
    // Member pointers let one loop blank each required field on a fresh copy of full. Each failure
    // then comes from that field alone.
    QString DeliveryAddress::*required[] = {&DeliveryAddress::name, &DeliveryAddress::province,
                                            &DeliveryAddress::city, &DeliveryAddress::addr,
                                            &DeliveryAddress::phone};
    for (auto field : required) {
        DeliveryAddress b = full;
        (b.*field).clear();
        EXPECT_FALSE(b.isComplete());
    }
}

// lastpath is written before BaseInfo exists, to show that saving the login and the address keeps
// other keys of the same section.
TEST_F(WizardTest, BaseInfoKeepsNameAndAddressInGbkBesideOtherKeys) {
    fx::IniFile(ini()).writeString("baseinfo", "lastpath", "/photos/2006");
    BaseInfo info(ini());
    EXPECT_TRUE(info.loginName().isEmpty());
    EXPECT_TRUE(info.address().name.isEmpty());
    const DeliveryAddress a{"张三", "北京市", "北京", "长安街1号", "", "010-1", "13800000000"};
    info.setLoginName(QStringLiteral("李四"));
    info.setAddress(a);

    // A fresh BaseInfo reads from the file, so these values were persisted and not just held in
    // memory. The empty zip reads back as a null QString.
    const DeliveryAddress back = BaseInfo(ini()).address();
    EXPECT_EQ(back.name, a.name);
    EXPECT_EQ(back.province, a.province);
    EXPECT_EQ(back.city, a.city);
    EXPECT_EQ(back.addr, a.addr);
    EXPECT_EQ(back.zip, QString());
    EXPECT_EQ(back.phone, a.phone);
    EXPECT_EQ(back.mobile, a.mobile);
    EXPECT_EQ(BaseInfo(ini()).loginName(), QStringLiteral("李四"));
    EXPECT_EQ(fx::IniFile(ini()).readString("baseinfo", "lastpath"),
              QStringLiteral("/photos/2006"));

    // The raw bytes are searched with GBK-encoded values, so the file holds GBK and not UTF-8.
    QFile f(ini());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.contains("shouhuoren=" + fx::toGbk(QStringLiteral("张三"))));
    EXPECT_TRUE(bytes.contains("loginname=" + fx::toGbk(QStringLiteral("李四"))));
    // Keys in the order the address page writes them.
    const QList<QByteArray> keys{"shouhuoren=",   "sheng=",         "shi=",   "youzhengbianma=",
                                 "xiangxidizhi=", "lianxidianhua=", "mobile="};
    // Each key must start a line later than the one before. A missing key gives indexOf -1, which
    // fails the greater-than check as well.
    qsizetype at = 0;
    for (const QByteArray& k : keys) {
        const qsizetype i = bytes.indexOf("\n" + k);
        EXPECT_GT(i, at) << k.constData();
        at = i;
    }
}

} // namespace
