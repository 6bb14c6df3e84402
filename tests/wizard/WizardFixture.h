#pragma once
// The order wizard on a scratch working folder, talking to the stand-in
// service on 127.0.0.1; message boxes are answered and recorded, web
// addresses are caught instead of opening a browser.
#include "StubServer.h"
#include "app/Records.h"
#include "app/Sglobal.h"
#include "common/MessageLog.h"
#include "common/UrlCatcher.h"
#include "common/WorkFolder.h"
#include "order/sFormUploadWizard.h"
#include "platform/Dialogs.h"
#include "platform/SkinControls.h"
#include "platform/TextCodec.h"
#include "service/ServiceCalls.h"
#include "service/ServiceContext.h"

#include <QDesktopServices>
#include <QLineEdit>
#include <QObject>
#include <QRadioButton>
#include <QSettings>
#include <QStringList>
#include <QUrl>
#include <gtest/gtest.h>

#include <string>

// The GBK bytes of a UTF-8 text, as the service speaks.
inline std::string gbk(const char* utf8) {
    return fx::toGbk(QString::fromUtf8(utf8)).toStdString();
}

class WizardTest : public ::testing::Test {
protected:
    void SetUp() override {
        myinfo = myinfo_struct{};
        myinfo.memberLevel = -1;
        setServiceHost(QString::fromStdString(stub.hostPort()));
        stub.addUser("alice", "secret", 2);
        stub.addUser("odd", "pw", 1001);
        FormUploadWizard = wiz = new TFormUploadWizard();
        realUploadStatus = wiz->runUploadStatus;
        wiz->runUploadStatus = [this] {
            ++uploads;
            return uploadResult;
        };
        wiz->runAccountPayment = [this] { ++payments; };
        // One prepared file, as the upload button leaves the list; the file
        // page refuses to go on without any.
        auto* entry = new file_struct;
        entry->fileName = QStringLiteral("a.jpg");
        entry->printSize = 4;
        entry->printCount = 1;
        entry->paper = 1;
        uploadFileList->append(entry);
    }
    void TearDown() override {
        qDeleteAll(*uploadFileList);
        uploadFileList->clear();
        wiz->destroyForm();
        FormUploadWizard = nullptr;
        freeAreaAndShipLists();
        freePriceList();
    }

    static void setServiceHost(const QString& host) {
        QSettings(QSettings::IniFormat, QSettings::UserScope, "Fotolux", "Fotolux")
            .setValue("serviceHost", host);
    }
    QString page() const { return wiz->Notebook->activePage(); }
    QString ini() const { return work.file("baseinfo.ini"); }

    // Shows the wizard on its file page, as the upload button does.
    void open() {
        wiz->Notebook->setActivePage(QStringLiteral("10"));
        wiz->show();
    }
    // From the file page through a direct connection and a login.
    void loginDirect(const QString& user = "alice", const QString& pass = "secret") {
        open();
        wiz->bsSkinButton10Click();
        wiz->RadioButton1->setChecked(true);
        wiz->bsSkinButton1Click();
        login(user, pass);
    }
    void login(const QString& user, const QString& pass) {
        wiz->bsSkinEdit1->setText(user);
        wiz->bsSkinPasswordEdit1->setText(pass);
        wiz->bsSkinButton12Click();
    }
    // On the address page: 北京市 / 北京 and the required fields filled.
    void fillBeijingAddress() {
        choose(wiz->bsSkinComboBox2, "北京市");
        choose(wiz->bsSkinComboBox5, "北京");
        wiz->bsSkinComboBox1->setText(QStringLiteral("张三"));
        wiz->bsSkinComboBox3->setText(QStringLiteral("长安街1号"));
        wiz->bsSkinComboBox4->setText(QStringLiteral("010-1"));
    }
    // An uploaded order of alice's, ready for the account payment: she is
    // logged in on the stand-in, which pays only for a known customer.
    void readyToPay() {
        int level = 0;
        ASSERT_EQ(
            callLogin(&serviceContext, stub.endpoint().c_str(), nullptr, "alice", "secret", level),
            0);
        myinfo.loginName = QStringLiteral("alice");
        myinfo.orderId = 10001;
    }
    // Picks the province and city boxes' items by their texts.
    void choose(fx::SkinComboBox* box, const char* utf8) {
        const int i = box->findText(QString::fromUtf8(utf8));
        ASSERT_GE(i, 0) << utf8;
        box->setItemIndex(i);
    }

    WorkFolder work;
    fxstub::StubServer stub;
    UrlCatcher catcher;
    TFormUploadWizard* wiz = nullptr;
    MessageLog log;
    QStringList& messages = log.texts;
    std::function<int()> realUploadStatus; // the wizard's own upload window
    int uploadResult = fx::mrOk;
    int uploads = 0;
    int payments = 0;
};
