// Start-up: the splash wait and the order in which the windows are made.
#include "app/StartUp.h"
#include "app/Sglobal.h"
#include "common/WorkFolder.h"
#include "platform/Application.h"
#include "workspace/sFormMain.h"
#include "workspace/sFormOption.h"
#include "workspace/sFormSplash.h"

#include <QDir>
#include <QElapsedTimer>
#include <gtest/gtest.h>

TEST(StartUp, SplashStaysForItsTimeByTheClock) {
    QElapsedTimer t;
    t.start();
    showSplash(300);
    EXPECT_GE(t.elapsed(), 300);
    EXPECT_EQ(FormSplash, nullptr);
}

TEST(StartUp, WindowsAreCreatedOnceInTheirOrder) {
    WorkFolder work;
    auto* app = fx::Application::instance();
    createForms(*app);
    readSavedSettings();

    QStringList names;
    for (const auto& f : app->forms())
        names << (f ? f->objectName() : QStringLiteral("?"));
    EXPECT_EQ(names, (QStringList{"FormMain", "FormImportPhoto", "FormAdj", "FormUploadPrepare",
                                  "FormAdjConfirm", "FormAdjDetail", "FormFullScreen", "FormMDWiz",
                                  "FormOption", "FormAbout", "FormPrice", "FormUploadWizard",
                                  "FormImportStatus", "FormPriceList", "FormUploadStatus",
                                  "FormPay", "FormHelp"}));
    EXPECT_EQ(app->mainForm(), FormMain);
    EXPECT_EQ(app->forms()[7]->windowTitle(), QStringLiteral("冲印向导"));
    // The folder settings were read after the windows existed: first start,
    // so every one is empty rather than the placeholder.
    EXPECT_EQ(FormOption->folderPaths, QStringList(9, QString()));
    for (const auto& f : app->forms())
        EXPECT_FALSE(f->isVisible());

    app->destroyForms();
    EXPECT_TRUE(app->forms().isEmpty());
}
