// Help, web pages and pop-up windows: what the main window hands to the
// desktop, caught by URL handlers instead of a real browser.
#include "app/Sglobal.h"
#include "common/UrlCatcher.h"
#include "common/WorkFolder.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Exception.h"
#include "platform/WebBrowser.h"
#include "workspace/sFormHelp.h"
#include "workspace/sFormIEPopup.h"
#include "workspace/sFormMain.h"

#include <QDir>
#include <QPointer>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

class WebFixture : public ::testing::Test {
protected:
    void SetUp() override {
        FormMain = main = new TFormMain();
        main->doCreate();
        FormHelp = new TFormHelp();
    }
    void TearDown() override {
        FormHelp->destroyForm();
        FormHelp = nullptr;
        main->destroyForm();
        FormMain = nullptr;
    }
    WorkFolder tmp;
    UrlCatcher catcher;
    TFormMain* main = nullptr;
};

} // namespace

TEST_F(WebFixture, WebPagesUseTheServiceHostSetting) {
    QSettings(QSettings::IniFormat, QSettings::UserScope, "Fotolux", "Fotolux")
        .setValue("serviceHost", "print.example.org");
    main->N28Click();
    main->ImgBtn41Click();
    ASSERT_EQ(catcher.urls.size(), 2);
    EXPECT_EQ(catcher.urls[0], QUrl("http://print.example.org"));
    EXPECT_EQ(catcher.urls[1], QUrl("http://print.example.org/help/helpcenter.jsp"));
    // The port of the setting is the SOAP service's, not the web site's.
    for (const auto& [setting, page] :
         {std::pair{"print.example.org:9090", "http://print.example.org"},
          {"[::1]:8081", "http://[::1]"},
          {"10.1.2.3", "http://10.1.2.3"}}) {
        QSettings(QSettings::IniFormat, QSettings::UserScope, "Fotolux", "Fotolux")
            .setValue("serviceHost", setting);
        catcher.urls.clear();
        main->N28Click();
        ASSERT_EQ(catcher.urls.size(), 1);
        EXPECT_EQ(catcher.urls[0], QUrl(page)) << setting;
    }
}

TEST_F(WebFixture, HelpFileOpensFromTheMenuAndWithF1) {
    main->N27Click();
    main->show();
    QApplication::setActiveWindow(main);
    QTest::keyClick(main, Qt::Key_F1);
    ASSERT_EQ(catcher.urls.size(), 2);
    for (const QUrl& u : catcher.urls)
        EXPECT_EQ(u, QUrl::fromLocalFile(workPath + QStringLiteral("/软件帮助.chm")));
}

TEST_F(WebFixture, MissingHelpPictureRaisesTheFileErrorAndShowsNoWindow) {
    EXPECT_THROW(main->bsSkinButton2Click(), fx::EFOpenError);
    EXPECT_FALSE(FormHelp->isVisible());
}

TEST_F(WebFixture, HelpPictureIsShownModally) {
    QImage pic(40, 30, QImage::Format_RGB32);
    pic.fill(Qt::red);
    ASSERT_TRUE(pic.save(tmp.file("冲印设定.png")));
    bool shown = false;
    QTimer::singleShot(0, FormHelp, [&] {
        shown = FormHelp->isModalShowing();
        FormHelp->close();
    });
    main->bsSkinButton1Click();
    EXPECT_TRUE(shown);
}

TEST_F(WebFixture, PopupsChainAndFreeThemselves) {
    fx::WebBrowser* first = main->CppWebBrowser1->onNewWindow();
    ASSERT_NE(first, nullptr);
    QPointer<QWidget> popup1 = first->window();
    EXPECT_EQ(popup1->windowTitle(), QStringLiteral("澜图网上冲印"));
    EXPECT_TRUE(popup1->isVisible());
    fx::WebBrowser* second = first->onNewWindow();
    QPointer<QWidget> popup2 = second->window();
    EXPECT_NE(popup1, popup2);
    popup1->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popup1.isNull());
    ASSERT_FALSE(popup2.isNull());
    EXPECT_TRUE(popup2->isVisible());
    popup2->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popup2.isNull());
}
