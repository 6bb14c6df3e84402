// What the windows show around and inside them: caption buttons, the about
// box's text, the main window's drop-down lists.
#include "app/StartUp.h"
#include "common/Looks.h"
#include "common/WorkFolder.h"
#include "platform/Application.h"
#include "platform/SkinControls.h"
#include "workspace/sFormAbout.h"
#include "workspace/sFormMain.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QTextDocument>
#include <QtMath>
#include <gtest/gtest.h>

TEST(WindowLook, EachWindowHasTheCaptionButtonsItsFrameShows) {
    using fx::CaptionButtons;
    WorkFolder work;
    auto* app = fx::Application::instance();
    createForms(*app);
    const QMap<QString, CaptionButtons> want{
        {"FormMain", CaptionButtons::SystemMenuMinimize},
        {"FormAdj", CaptionButtons::SystemMenuMinimize},
        {"FormUploadPrepare", CaptionButtons::SystemMenu},
        {"FormPay", CaptionButtons::SystemMenu},
        {"FormUploadWizard", CaptionButtons::Close},
        {"FormPrice", CaptionButtons::Close},
        {"FormPriceList", CaptionButtons::Close},
        {"FormUploadStatus", CaptionButtons::None},
        {"FormAdjDetail", CaptionButtons::None},
    };
    const Qt::WindowFlags buttons = Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                    Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint |
                                    Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    int checked = 0;
    for (const auto& f : app->forms()) {
        ASSERT_TRUE(f);
        const Qt::WindowFlags flags = f->windowFlags();
        if (flags & Qt::FramelessWindowHint)
            continue; // the splash and the full-screen view have no frame at all
        // Every framed window names its buttons itself, and none maximises.
        EXPECT_TRUE(flags & Qt::CustomizeWindowHint) << f->objectName().toStdString();
        EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint) << f->objectName().toStdString();
        const CaptionButtons expected = want.value(f->objectName(), CaptionButtons::SystemMenu);
        // As Qt evens the flags out for any window (a close button brings the
        // system menu hint with it).
        QWidget same(nullptr, f->windowType() | fx::Form::captionFlags(expected));
        EXPECT_EQ(flags & buttons, same.windowFlags() & buttons) << f->objectName().toStdString();
        EXPECT_EQ(bool(flags & Qt::WindowMinimizeButtonHint),
                  expected == CaptionButtons::SystemMenuMinimize)
            << f->objectName().toStdString();
        EXPECT_EQ(bool(flags & Qt::WindowCloseButtonHint), expected != CaptionButtons::None)
            << f->objectName().toStdString();
        // What the skin's own caption bar shows (Close alone has no system menu).
        EXPECT_EQ(f->captionButtons(), expected) << f->objectName().toStdString();
        checked += want.contains(f->objectName());
    }
    EXPECT_EQ(checked, want.size());
    app->destroyForms();
}

TEST(WindowLook, TheAboutBoxTextFitsItsLabel) {
    TFormAbout about;
    QLabel* label = about.Label1;
    QTextDocument doc;
    doc.setDefaultFont(label->font());
    doc.setDocumentMargin(0);
    doc.setHtml(label->text());
    // Nine lines of the box's own, five of credits.
    const QStringList lines = doc.toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 14);
    // The seventh line fills the label to its last pixel; the credits keep
    // clear of the edge.
    EXPECT_LE(doc.idealWidth(), label->width() + 1);
    const QFontMetricsF fm(label->font());
    for (int i = 9; i < 14; ++i)
        EXPECT_LT(fm.horizontalAdvance(lines[i]), label->width() - 12) << i;
    EXPECT_LE(doc.size().height(), label->height());
    // 确定 stands below the last line and clear of the bottom edge.
    const QRect ok = about.bsSkinButton1->geometry();
    EXPECT_GE(ok.top(), label->y() + qCeil(doc.size().height()) + 2);
    EXPECT_GE(about.clientSize().height() - 1 - ok.bottom(), 6);
}

TEST(WindowLook, TheMainWindowsDropDownListsShowEightRows) {
    WorkFolder work;
    FormMain = new TFormMain();
    FormMain->doCreate();
    for (int i = 1; i <= 12; ++i)
        FormMain->bsSkinComboBox1->addItem(QStringLiteral("/照片/文件夹%1").arg(i));
    FormMain->show();
    QList<QComboBox*> lists{FormMain->bsSkinComboBox1, FormMain->bsSkinComboBox2};
    for (const TFormMain::PrintSlot& s : FormMain->printSlots)
        lists << s.sizeList;
    for (QComboBox* list : lists) {
        SCOPED_TRACE(list->objectName().toStdString());
        EXPECT_GT(list->count(), 8);
        list->showPopup();
        EXPECT_EQ(visibleRows(list), 8);
        list->hidePopup();
    }
    FormMain->destroyForm();
    FormMain = nullptr;
}
