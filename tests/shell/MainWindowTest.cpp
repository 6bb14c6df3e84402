// The main window's shell: placement, suggested sizes, key routing, the menu
// commands that need no service, the splash shape and start-up order.
#include "app/Sglobal.h"
#include "common/MessageLog.h"
#include "common/WorkFolder.h"
#include "controls/SMyShape.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "platform/SkinControls.h"
#include "platform/VirtualKey.h"
#include "platform/WebBrowser.h"
#include "workspace/sFormMain.h"
#include "workspace/sFormSplash.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <gtest/gtest.h>

TEST(MainWindowPlacement, FollowsTheScreenWidth) {
    struct Case {
        int screen, current;
        bool changes;
        QRect rect;
        int mode;
        bool relayout, hideMenu;
    } cases[] = {
        {800, 788, true, QRect(0, 0, 800, 578), 1, true, true},
        {800, 800, true, QRect(0, 0, 800, 578), 1, false, true},
        {960, 788, false, QRect(), 1, false, false},
        {1023, 788, false, QRect(), 1, false, false},
        {1024, 788, true, QRect(0, 0, 1024, 746), 2, true, false},
        {1280, 1024, true, QRect(0, 0, 1024, 746), 2, false, false},
    };
    // Widths below 960 give mode 1 with the menu bar hidden. 960 to 1023 leave the window as it
    // is. 1024 and above give mode 2, capped at 1024x746. A relayout is expected only when the
    // current width differs from the target width, e.g. 788 against 800, but not 1024 against
    // 1024.
    for (const Case& c : cases) {
        const MainWindowPlacement p = placeMainWindow(c.screen, c.current);
        EXPECT_EQ(p.changes, c.changes) << c.screen;
        // When the placement changes nothing, its other fields are not checked.
        if (!c.changes)
            continue;
        EXPECT_EQ(p.rect, c.rect) << c.screen;
        EXPECT_EQ(p.screenMode, c.mode) << c.screen;
        EXPECT_EQ(p.relayout, c.relayout) << c.screen << " " << c.current;
        EXPECT_EQ(p.hideMenuBar, c.hideMenu) << c.screen;
        // With no frame given, the client area is the whole rectangle.
        EXPECT_EQ(p.clientSize, c.rect.size()) << c.screen;
    }
    // With a frame, what is inside is smaller by its extent.
    const MainWindowPlacement framed = placeMainWindow(800, 800, QSize(8, 30));
    EXPECT_EQ(framed.rect, QRect(0, 0, 800, 578));
    // The frame extent is taken off the rectangle: 800-8 gives 792 and 578-30 gives 548.
    EXPECT_EQ(framed.clientSize, QSize(792, 548));
    // No relayout, since the current width of 800 already equals the target.
    EXPECT_FALSE(framed.relayout);
}

TEST(SuggestPrintSize, BoundsAreStrictlyGreater) {
    // Each bound belongs to the smaller size: 2000 gives 6R and only 2001 gives 8R. Values of 400
    // or less, negatives included, give N/A.
    const std::pair<int, const char*> cases[] = {
        {2001, "8R"}, {2000, "6R"}, {1601, "6R"}, {1600, "5R"}, {1201, "5R"},
        {1200, "4R"}, {951, "4R"},  {950, "3R"},  {551, "3R"},  {550, "2R"},
        {401, "2R"},  {400, "N/A"}, {0, "N/A"},   {-5, "N/A"},  {99999, "8R"},
    };
    for (const auto& [m, text] : cases)
        EXPECT_EQ(TFormMain::SuggestPrintSize(m), QString::fromLatin1(text)) << m;
}

TEST(Splash, OnlyExactWhiteIsCut) {
    QImage mask(4, 2, QImage::Format_RGB32);
    mask.fill(Qt::black);
    // Only pure 255,255,255 leaves the region; a single channel at 254 keeps the pixel, and the
    // black pixel at (3,0) stays too.
    mask.setPixel(0, 0, qRgb(255, 255, 255));
    mask.setPixel(1, 0, qRgb(254, 254, 254));
    mask.setPixel(2, 1, qRgb(255, 255, 255));
    mask.setPixel(3, 1, qRgb(255, 255, 254));
    const QRegion r = regionFromMask(mask);
    EXPECT_FALSE(r.contains(QPoint(0, 0)));
    EXPECT_TRUE(r.contains(QPoint(1, 0)));
    EXPECT_FALSE(r.contains(QPoint(2, 1)));
    EXPECT_TRUE(r.contains(QPoint(3, 1)));
    EXPECT_TRUE(r.contains(QPoint(3, 0)));
}

namespace {

// A main window in a scratch working folder, with dialogs answered by the test.
class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The global FormMain and the fixture's pointer name the same window; TearDown clears the
        // global so that no later test sees a destroyed window.
        FormMain = main = new TFormMain();
        main->doCreate();
    }
    void TearDown() override {
        main->destroyForm();
        FormMain = nullptr;
        // Resets the dialog hooks so that answers set by one test do not carry into the next.
        fx::dialogHooks() = {};
    }
    WorkFolder tmp;
    TFormMain* main = nullptr;
    MessageLog log;
    // Bound to log's list, which works because log is declared, and so constructed, before this
    // reference.
    QStringList& messages = log.texts;
};

} // namespace

TEST_F(MainWindowFixture, ShellAsCreated) {
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Fotolux Snapmoor! 澜图网上冲印 VQT"));
    EXPECT_EQ(main->bsSkinPageControl1->count(), 3);
    EXPECT_EQ(main->bsSkinPageControl1->tabText(0), QStringLiteral("  数码图像管理  "));
    EXPECT_EQ(main->bsSkinPageControl1->tabText(1), QStringLiteral("  澜图网上冲印  "));
    EXPECT_EQ(main->bsSkinPageControl1->tabText(2), QStringLiteral("  我的澜图帐户  "));
    EXPECT_EQ(main->bsSkinPageControl1->currentIndex(), 0);
    EXPECT_EQ(screenMode, 1);
    ASSERT_NE(main->photoList, nullptr);
    EXPECT_TRUE(main->photoList->isEmpty());
    EXPECT_EQ(main->curPhoto, nullptr);
    EXPECT_EQ(main->N5->shortcut(), QKeySequence(Qt::Key_F2));
    EXPECT_EQ(main->O1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(main->findChild<QAction*>("N34")->text(), QStringLiteral("清空临时目录"));
}

TEST_F(MainWindowFixture, SizesItselfForTheScreenWhenShown) {
    main->show();
    // 788 is the width the window is created at, as the no-change branch checks against 788x516.
    const MainWindowPlacement p = placeMainWindow(fx::screenWidth(), 788);
    if (!p.changes) {
        EXPECT_EQ(main->size(), QSize(788, 516));
        return;
    }
    // The whole window, frame included, takes the placement's rectangle.
    EXPECT_EQ(main->frameGeometry(), p.rect);
    EXPECT_EQ(screenMode, p.screenMode);
    EXPECT_EQ(main->bsSkinMainMenuBar1->isVisible(), !p.hideMenuBar);
    // By the time show returns, no relayout is left pending.
    EXPECT_FALSE(main->relayoutPending);
}

TEST_F(MainWindowFixture, LastPathIsOfferedButNotOpened) {
    // Destroys the window made in SetUp so that a new one reads the INI written below; the
    // replacement is assigned to both pointers, so TearDown destroys it.
    main->destroyForm();
    QFile ini(tmp.file("baseinfo.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[baseinfo]\r\nlastpath=/photos/old\r\n");
    ini.close();
    FormMain = main = new TFormMain();
    main->doCreate();
    ASSERT_EQ(main->bsSkinComboBox1->count(), 1);
    EXPECT_EQ(main->bsSkinComboBox1->itemText(0), QStringLiteral("/photos/old"));
    // An index of -1 means the remembered path is listed but not selected, and curFolder staying
    // empty shows that it was not opened.
    EXPECT_EQ(main->bsSkinComboBox1->itemIndex(), -1);
    EXPECT_TRUE(main->curFolder.isEmpty());
}

TEST_F(MainWindowFixture, ClearingTempRecreatesItOrSaysItCannot) {
    const QString temp = tmp.file("temp");
    ASSERT_TRUE(QFileInfo(temp).isDir());
    // Leaves a file in temp that the clear has to remove.
    QFile(temp + "/0_a.jpg").open(QIODevice::WriteOnly);
    main->N34Click();
    EXPECT_EQ(messages, QStringList{QStringLiteral("临时目录已清空。")});
    EXPECT_TRUE(QFileInfo(temp).isDir());
    EXPECT_FALSE(QFileInfo::exists(temp + "/0_a.jpg"));

    messages.clear();
    // With temp itself gone, the second clear reports failure and does not recreate the folder.
    QDir(temp).removeRecursively();
    main->N34Click();
    EXPECT_EQ(messages, QStringList{QStringLiteral("无法清空临时目录！")});
    EXPECT_FALSE(QFileInfo::exists(temp));
}

TEST_F(MainWindowFixture, KeysAreRoutedOnlyToTheActiveWindowsLibraryOrPrintTab) {
    // The tile is parented to main, so it is freed with the window; it gives the library a photo
    // for the space key to select.
    auto* tile = new SMyShape(main);
    main->photoList->append(tile);
    // Not the active window: nothing is routed.
    EXPECT_FALSE(main->AppMessageHook(fx::VK_SPACE));
    main->show();
    QApplication::setActiveWindow(main);
    ASSERT_EQ(QApplication::activeWindow(), main);
    // Library tab: the first key selects the first photo and is taken.
    EXPECT_TRUE(main->AppMessageHook(fx::VK_SPACE));
    // Print tab: its own handler answers (it takes none of these).
    main->bsSkinPageControl1->setCurrentWidget(main->bsSkinTabSheet2);
    EXPECT_FALSE(main->AppMessageHook('A'));
    // Web tab: every key goes on to the page.
    main->bsSkinPageControl1->setCurrentWidget(main->bsSkinTabSheet3);
    EXPECT_FALSE(main->AppMessageHook(fx::VK_SPACE));
    // A modal dialog is the active window: nothing is routed.
    main->bsSkinPageControl1->setCurrentWidget(main->bsSkinTabSheet1);
    fx::Form dialog;
    bool routed = true;
    // A zero-delay timer fires only once showModal's event loop is running, so the hook is called
    // while the dialog is modal; setModalResult then ends that loop. Since routed starts as true,
    // false shows the hook ran and declined.
    QTimer::singleShot(0, &dialog, [&] {
        QApplication::setActiveWindow(&dialog);
        routed = main->AppMessageHook(fx::VK_SPACE);
        dialog.setModalResult(fx::mrOk);
    });
    dialog.showModal();
    EXPECT_FALSE(routed);
}

TEST_F(MainWindowFixture, WebTabNavigatesOnlyOnce) {
    // The account page is not loaded until the web tab is first shown.
    EXPECT_FALSE(main->accountPageOpened);
    main->bsSkinPageControl1->setCurrentWidget(main->bsSkinTabSheet3);
    EXPECT_TRUE(main->accountPageOpened);
    const QString first = main->CppWebBrowser1->currentUrl();
    EXPECT_TRUE(first.startsWith("http://")) << first.toStdString();
    // After navigating away, showing the tab again must keep this address, which shows the first
    // navigation happens on the first visit only.
    main->CppWebBrowser1->navigate("http://elsewhere.example/page");
    main->bsSkinPageControl1->setCurrentWidget(main->bsSkinTabSheet1);
    main->bsSkinPageControl1->setCurrentWidget(main->bsSkinTabSheet3);
    EXPECT_EQ(main->CppWebBrowser1->currentUrl(), QStringLiteral("http://elsewhere.example/page"));
}

TEST_F(MainWindowFixture, KeysInAnOpenMenuStayWithTheMenu) {
    auto* tile = new SMyShape(main);
    main->photoList->append(tile);
    main->show();
    QApplication::setActiveWindow(main);
    ASSERT_EQ(QApplication::activeWindow(), main);
    // An open menu keeps the keys for its own items, as the library would
    // otherwise take the arrows and letters from under it.
    QMenu* file = main->findChild<QMenu*>("N1");
    ASSERT_NE(file, nullptr);
    file->popup(QPoint(0, 0));
    // The menu has to be the active popup before the hook is asked, or the check would test the
    // library instead.
    ASSERT_EQ(QApplication::activePopupWidget(), file);
    EXPECT_FALSE(main->AppMessageHook(fx::VK_DOWN));
    EXPECT_FALSE(main->AppMessageHook(fx::VK_SPACE));
    file->close();
    // With the menu closed the library takes its keys again.
    EXPECT_TRUE(main->AppMessageHook(fx::VK_SPACE));
}
