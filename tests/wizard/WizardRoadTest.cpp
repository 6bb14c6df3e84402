// The wizard's road from the file page to the address page, for both kinds
// of connection, with every way the login and the table load can end.
#include "WizardFixture.h"
#include "order/BaseInfo.h"
#include "service/ServiceContext.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(WizardTest, DirectRoadLogsInLoadsTablesAndReachesTheAddress) {
    BaseInfo(ini()).setLoginName(QStringLiteral("saved"));
    myinfo.orderId = 5;
    myinfo.sid = QStringLiteral("old");
    myinfo.shipFee = 700;
    open();
    EXPECT_EQ(page(), "10");
    EXPECT_EQ(wiz->bsSkinEdit1->text(), QStringLiteral("saved"));
    EXPECT_EQ(myinfo.orderId, 0);
    EXPECT_TRUE(myinfo.sid.isEmpty());
    EXPECT_EQ(myinfo.shipFee, 0);

    wiz->bsSkinButton10Click();
    EXPECT_EQ(page(), "2");
    wiz->RadioButton1->setChecked(true);
    wiz->bsSkinButton1Click();
    EXPECT_EQ(page(), "12");
    EXPECT_FALSE(myinfo.useProxy);
    // The login page opens under the service's banner.
    EXPECT_EQ(wiz->Image1->pixmap().size(), QSize(500, 90));
    login("alice", "secret");

    EXPECT_EQ(page(), "4");
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(wiz->bsSkinTextLabel1->text(), QStringLiteral("正在获得冲印信息，请稍候。"));
    EXPECT_EQ(myinfo.memberLevel, 2);
    EXPECT_EQ(myinfo.loginName, QStringLiteral("alice"));
    EXPECT_TRUE(wiz->bsSkinPasswordEdit1->text().isEmpty());
    ASSERT_EQ(wiz->bsSkinComboBox2->count(), 2);
    EXPECT_EQ(wiz->bsSkinComboBox2->itemText(0), QStringLiteral("北京市"));
    EXPECT_EQ(areaList->size(), 4);
    EXPECT_EQ(shipStyleList->size(), 2);
    EXPECT_EQ(priceList->size(), 10);
    // The name is remembered, the password never.
    EXPECT_EQ(BaseInfo(ini()).loginName(), QStringLiteral("alice"));
    EXPECT_FALSE(fileBytes(ini()).contains("secret"));
    const std::vector<fxstub::StubRequest> reqs = stub.requests();
    ASSERT_EQ(reqs.size(), 4u);
    EXPECT_EQ(reqs[0].operation, "Login");
    EXPECT_EQ(reqs[0].target, "/WebModule1/services/SessionServer");
    EXPECT_EQ(reqs[0].param("user"), "alice");

    // The registration link goes to the service's page in the browser.
    wiz->bsSkinLinkLabel1Click();
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0].toString(), QStringLiteral("http://127.0.0.1/userreg/userreg_1.jsp"));
}

TEST_F(WizardTest, ProxyRoadGoesThroughTheProxyAndLogsIn) {
    // The service host itself is unreachable: only the proxy gets through.
    setServiceHost(QStringLiteral("127.0.0.1:9"));
    open();
    wiz->bsSkinButton10Click();
    wiz->RadioButton2->setChecked(true);
    wiz->bsSkinButton1Click();
    EXPECT_EQ(page(), "3");
    EXPECT_TRUE(myinfo.useProxy);
    wiz->Edit1->setText(QStringLiteral("127.0.0.1"));
    wiz->Edit2->setText(QString::number(stub.port()));
    wiz->Edit3->setText(QStringLiteral("proxyuser"));
    wiz->Edit4->setText(QStringLiteral("proxypass"));
    EXPECT_EQ(wiz->Edit4->echoMode(), QLineEdit::Password);
    wiz->bsSkinButton3Click();
    EXPECT_EQ(myinfo.proxyPort, stub.port());
    EXPECT_EQ(page(), "12");
    login("alice", "secret");

    EXPECT_EQ(page(), "4");
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(myinfo.memberLevel, 2);
    const fxstub::StubRequest first = stub.requests().front();
    EXPECT_EQ(first.operation, "Login");
    EXPECT_EQ(first.target, "http://127.0.0.1:9/WebModule1/services/SessionServer");
    EXPECT_TRUE(first.hasHeader("Proxy-Authorization"));
    EXPECT_FALSE(fileBytes(ini()).contains("proxypass"));

    // Back to a direct connection: nothing of the proxy is left in the context.
    setServiceHost(QString::fromStdString(stub.hostPort()));
    wiz->RadioButton1->setChecked(true);
    wiz->bsSkinButton1Click();
    EXPECT_EQ(serviceContext.proxy_host, nullptr);
    EXPECT_EQ(serviceContext.proxy_port, 0);
    EXPECT_EQ(serviceContext.proxy_userid, nullptr);
    EXPECT_EQ(serviceContext.proxy_passwd, nullptr);
    login("alice", "secret");
    EXPECT_EQ(page(), "4");
    EXPECT_EQ(stub.lastRequest().target, "/WebModule1/services/SessionServer");
}

TEST_F(WizardTest, ProxyFieldsStateTheWholeProxy) {
    open();
    wiz->RadioButton2->setChecked(true);
    wiz->bsSkinButton1Click();
    wiz->Edit1->setText(QStringLiteral("127.0.0.1"));
    wiz->Edit2->setText(QStringLiteral("31x8"));
    wiz->Edit3->setText(QStringLiteral("u"));
    wiz->Edit4->setText(QStringLiteral("p"));
    wiz->bsSkinButton3Click();
    EXPECT_EQ(myinfo.proxyPort, 0);
    EXPECT_EQ(serviceContext.proxy_port, 0);
    ASSERT_NE(serviceContext.proxy_userid, nullptr);

    // An emptied field is no value, not the earlier one.
    wiz->Notebook->setActivePage("3");
    wiz->Edit2->setText(QString());
    wiz->Edit3->clear();
    wiz->Edit4->clear();
    wiz->bsSkinButton3Click();
    EXPECT_STREQ(serviceContext.proxy_host, "127.0.0.1");
    EXPECT_EQ(serviceContext.proxy_userid, nullptr);
    EXPECT_EQ(serviceContext.proxy_passwd, nullptr);
}

TEST_F(WizardTest, LoginFailuresStayOnTheLoginPage) {
    open();
    wiz->bsSkinButton10Click();
    wiz->bsSkinButton1Click();

    // Nothing sent, nothing stored while a field is empty.
    login("alice", "");
    EXPECT_EQ(page(), "12");
    login("", "secret");
    EXPECT_EQ(wiz->bsSkinPasswordEdit1->text(), QStringLiteral("secret"));
    EXPECT_EQ(messages, QStringList(2, QStringLiteral("请输入完整信息。")));
    EXPECT_EQ(stub.requestCount(), 0u);
    EXPECT_FALSE(QFile::exists(ini()));

    const struct {
        const char* user;
        const char* pass;
        fxstub::Reply reply;
        const char* message;
    } cases[] = {
        {"alice", "wrong", fxstub::Reply::Normal, "用户名或密码错误。"},
        {"odd", "pw", fxstub::Reply::Normal, "用户名或密码错误。"}, // level 1001
        {"alice", "secret", fxstub::Reply::Fault, "连接服务器失败，请检查网络设置后重试。"},
        {"alice", "secret", fxstub::Reply::NotFound, "连接服务器失败，请检查网络设置后重试。"},
    };
    for (const auto& c : cases) {
        messages.clear();
        stub.script(c.reply);
        login(QString::fromUtf8(c.user), QString::fromUtf8(c.pass));
        EXPECT_EQ(page(), "12") << c.user;
        EXPECT_EQ(messages, QStringList{QString::fromUtf8(c.message)}) << c.user;
        EXPECT_EQ(myinfo.memberLevel, -1);
        // A refused login still leaves what was typed.
        EXPECT_EQ(myinfo.loginName, QString::fromUtf8(c.user));
        EXPECT_EQ(BaseInfo(ini()).loginName(), QString::fromUtf8(c.user));
        EXPECT_TRUE(wiz->bsSkinPasswordEdit1->text().isEmpty());
    }
    EXPECT_EQ(stub.requestCount(), 4u); // one Login each, no table asked
}

// However the load failed and however the service was reached, the customer
// who waited for it is told, and starts again from the connection page.
TEST_F(WizardTest, FailedTableLoadReturnsToTheConnectionPage) {
    using fxstub::Reply;
    // The login and the tables answer so; the load ends on the connection
    // page with the network message.
    const auto loadFails = [&](std::initializer_list<Reply> replies) {
        messages.clear();
        for (const Reply r : replies)
            stub.script(r);
        login("alice", "secret");
        EXPECT_EQ(page(), "2");
        EXPECT_EQ(messages, QStringList{QStringLiteral("网络传输出错，请检查网络设置后重试。")});
    };
    open();
    wiz->bsSkinButton10Click();
    wiz->RadioButton1->setChecked(true);
    wiz->bsSkinButton1Click();
    // A direct connection: the shipping styles fail on the way, then the
    // prices are cut off in the middle of their reply.
    loadFails({Reply::Normal, Reply::Fault});
    EXPECT_EQ(myinfo.memberLevel, 2);
    EXPECT_EQ(wiz->bsSkinComboBox2->count(), 0);
    wiz->bsSkinButton1Click();
    loadFails({Reply::Normal, Reply::Normal, Reply::Normal, Reply::DropMidReply});

    // Through a proxy: the same. The areas fail this time.
    wiz->RadioButton2->setChecked(true);
    wiz->bsSkinButton1Click();
    wiz->Edit1->setText(QStringLiteral("127.0.0.1"));
    wiz->Edit2->setText(QString::number(stub.port()));
    wiz->bsSkinButton3Click();
    loadFails({Reply::Normal, Reply::Normal, Reply::Garbage});
}

TEST_F(WizardTest, UnreadableTableIsReportedInsteadOfHangingOnTheWaitingPage) {
    stub.setTable("getDeliver", "this is no table");
    loginDirect();
    EXPECT_EQ(page(), "2");
    EXPECT_EQ(messages, QStringList{QStringLiteral("网络传输出错，请检查网络设置后重试。")});
}

} // namespace
