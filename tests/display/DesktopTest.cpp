// What the customer sees of the windows on a desktop whose window manager
// frames them: the skin's own caption in place of the manager's, also after
// a window's native window was made anew.
#include "RealInput.h"
#include "RealWebEngine.h"
#include "common/TempDir.h"
#include "common/WorkFolder.h"
#include "platform/Dialogs.h"
#include "platform/Form.h"
#include "platform/FrameHints.h"
#include "platform/SkinCaption.h"
#include "platform/SkinControls.h"
#include "platform/WebBrowser.h"
#include "workspace/sFormMain.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QOpenGLWidget>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// The window manager draws a border and nothing above it: no title bar of
// its own (whose maximise would do nothing on these fixed windows), and the
// frame hints say so.
void expectBorderOnly(QWidget* window, const char* when) {
    SCOPED_TRACE(when);
    const QMargins frame = fx::frameExtents(window);
    EXPECT_EQ(frame.top(), frame.bottom()) << "the window manager's title bar is back";
    EXPECT_LT(frame.top(), fx::SkinCaption::Height);
    const QList<quint32> hints = fxdisplay::motifHints(window);
    ASSERT_EQ(hints.size(), 5);
    enum : quint32 { FuncMaximize = 16, DecorTitle = 8, DecorMaximize = 64 };
    EXPECT_FALSE(hints[1] & FuncMaximize);
    EXPECT_FALSE(hints[2] & (DecorTitle | DecorMaximize));
}

// Waits until the window shows on a native window other than the one it had.
bool waitForNewNativeWindow(QWidget* window, WId old) {
    return QTest::qWaitFor(
               [&] { return window->internalWinId() && window->internalWinId() != old; }, 5000) &&
           fxdisplay::waitForManaged(window);
}

class Skinned : public fx::Form {
public:
    Skinned() {
        setWindowTitle(QStringLiteral("冲印向导"));
        setCaptionButtons(fx::CaptionButtons::SystemMenuMinimize);
        setFixedClientSize(300, 160);
    }
};

} // namespace

// Rectangles in failure messages.
void PrintTo(const QRect& r, std::ostream* os) {
    *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

TEST(SkinnedFrame, ANativeWindowMadeAnewKeepsTheSkinsCaption) {
    Skinned window;
    window.show();
    ASSERT_TRUE(fxdisplay::waitForManaged(&window));
    expectBorderOnly(&window, "first shown");
    const QRect placed = window.geometry();

    // A child that draws with GL moves the window to a GL surface: Qt makes
    // its native window again while it stays shown.
    const WId old = window.internalWinId();
    auto* gl = new QOpenGLWidget(&window);
    gl->setGeometry(10, 10, 60, 40);
    gl->show();
    ASSERT_TRUE(waitForNewNativeWindow(&window, old));
    expectBorderOnly(&window, "after the GL surface");
    EXPECT_EQ(window.geometry().size(), placed.size());

    // And again when it is minimised and restored, as the manager maps it anew.
    window.showMinimized();
    (void)QTest::qWaitFor([&] { return window.isMinimized(); }, 2000);
    window.showNormal();
    ASSERT_TRUE(fxdisplay::waitForManaged(&window));
    expectBorderOnly(&window, "restored");
}

TEST(SkinnedFrame, TheMainWindowKeepsItsCaptionAfterTheWebTab) {
#ifndef FX_WEBENGINE_DIR
    GTEST_SKIP() << "built without the web engine";
#else
    WorkFolder work;
    // The web site's address is the service host's: a local one, where no
    // page answers.
    QSettings(QSettings::IniFormat, QSettings::UserScope, "Fotolux", "Fotolux")
        .setValue("serviceHost", "127.0.0.1:1");
    RealWebEngine engine;
    struct Restore {
        ~Restore() {
            if (FormMain)
                FormMain->destroyForm();
            FormMain = nullptr;
        }
    } restore;
    FormMain = new TFormMain();
    FormMain->doCreate();
    FormMain->show();
    ASSERT_TRUE(fxdisplay::waitForManaged(FormMain));
    // Placed at the top left of the screen once the frame is known, and
    // within it, however late the frame was known.
    EXPECT_TRUE(
        QTest::qWaitFor([] { return fx::frameRect(FormMain).topLeft() == QPoint(0, 0); }, 10000));
    EXPECT_TRUE(FormMain->screen()->geometry().contains(fx::frameRect(FormMain)))
        << "the window is larger than the screen";
    expectBorderOnly(FormMain, "first shown");
    const QRect placed = fx::frameRect(FormMain);

    const WId old = FormMain->internalWinId();
    QTabBar* tabs = FormMain->bsSkinPageControl1->tabBar();
    fxdisplay::clickAt(tabs->mapToGlobal(tabs->tabRect(2).center()));
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return FormMain->bsSkinPageControl1->currentWidget() == FormMain->bsSkinTabSheet3; },
        5000));
    // The page fills the tab as soon as it shows (a tab never shown had no
    // size of its own before).
    EXPECT_EQ(FormMain->CppWebBrowser1->size(), FormMain->bsSkinTabSheet3->size())
        << "the web page does not fill its tab";
    ASSERT_TRUE(waitForNewNativeWindow(FormMain, old)) << "the web view made no new window";
    expectBorderOnly(FormMain, "after the web tab");
    // The client keeps the whole window: no title bar took its height.
    (void)QTest::qWaitFor([&] { return fx::frameRect(FormMain) == placed; }, 10000);
    EXPECT_EQ(fx::frameRect(FormMain), placed);
    fxdisplay::screenshot(QStringLiteral("main-window-web-tab"));
#endif
}

TEST(SkinnedFrame, TheFolderChooserIsSkinnedAndOneClickChoosesATypedFolder) {
    TempDir tmp;
    ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("photos/2023")));
    const QString typed = tmp.file(QStringLiteral("photos"));
    fx::FolderChooser chooser;
    chooser.title = QStringLiteral("选择目录");
    chooser.directory = tmp.path();
    // A window of the client's that the chooser blocks while it is open.
    QPushButton behind(QStringLiteral("后面"));
    behind.setGeometry(0, 0, 160, 60);
    behind.show();
    ASSERT_TRUE(fxdisplay::waitForManaged(&behind));
    int behindClicks = 0;
    QObject::connect(&behind, &QPushButton::clicked, [&] { ++behindClicks; });
    bool clicked = false;
    QTimer::singleShot(0, [&] {
        auto* box = dynamic_cast<fx::Form*>(QApplication::activeModalWidget());
        // However the checks end, the chooser does not stay open: one
        // click was all the customer gave.
        struct CloseAtEnd {
            QWidget* box;
            ~CloseAtEnd() {
                if (box && !QTest::qWaitFor([this] { return !box->isVisible(); }, 3000)) {
                    fxdisplay::screenshot(QStringLiteral("folder-chooser-still-open"));
                    box->close();
                }
            }
        } closeAtEnd{box};
        ASSERT_TRUE(box && box->objectName() == QLatin1String("FolderChooser"));
        ASSERT_TRUE(fxdisplay::waitForManaged(box));
        // The skin's caption with the system menu and its close box, and
        // no title bar of the window manager's.
        expectBorderOnly(box, "folder chooser");
        ASSERT_TRUE(box->skinCaption());
        EXPECT_EQ(box->captionButtons(), fx::CaptionButtons::SystemMenu);
        EXPECT_EQ(
            box->skinCaption()->findChild<QLabel*>(QStringLiteral("SkinCaptionTitle"))->text(),
            QStringLiteral("选择目录"));

        // A folder typed in full: its completion list opens over the buttons.
        auto* edit = box->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(edit && edit->completer());
        fxdisplay::clickAt(fxdisplay::centreOf(edit));
        fxdisplay::type(typed);
        QWidget* list = edit->completer()->popup();
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 5000));
        // A click on the blocked window only closes the list.
        ASSERT_FALSE(fx::frameRect(box).intersects(fx::frameRect(&behind)));
        fxdisplay::clickAt(fxdisplay::centreOf(&behind));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isVisible(); }, 2000));
        QTest::qWait(200);
        EXPECT_EQ(behindClicks, 0);
        ASSERT_TRUE(box->isVisible());
        // Typed on, the list opens again.
        fxdisplay::key(QStringLiteral("BackSpace"));
        fxdisplay::type(QStringLiteral("s"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 5000));
        auto* buttons = box->findChild<QDialogButtonBox*>();
        ASSERT_TRUE(buttons);
        QAbstractButton* choose = nullptr;
        for (QAbstractButton* b : buttons->buttons())
            if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole)
                choose = b;
        ASSERT_TRUE(choose && choose->isEnabled());
        fxdisplay::clickAt(fxdisplay::centreOf(choose));
        clicked = true;
    });
    EXPECT_TRUE(chooser.execute());
    EXPECT_TRUE(clicked);
    EXPECT_EQ(chooser.directory.toStdString(), typed.toStdString());
}
