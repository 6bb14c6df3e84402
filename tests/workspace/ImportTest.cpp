// Loading folders into the library: the worker, the progress window, the
// picture-source dialog and the tiles they leave.
#include "WorkspaceFixture.h"

#include "app/Sglobal.h"
#include "common/PictureFixtures.h"
#include "controls/ImgBtn.h"
#include "controls/SMyShape.h"
#include "platform/ImageView.h"
#include "platform/Settings.h"
#include "platform/SkinControls.h"
#include "platform/image/ImageIO.h"
#include "platform/image/ImageOps.h"
#include "workspace/ThreadImportPic.h"
#include "workspace/sFormAdjConfirm.h"
#include "workspace/sFormImportPh.h"
#include "workspace/sFormImportStatus.h"
#include "workspace/sFormMain.h"
#include "workspace/sFormOption.h"

#include <QDir>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

using Import = WorkspaceFixture;

TEST_F(Import, FilterFolderGivesThreeTilesNewestListedFirst) {
    const QString folder = makeFolder("filter", {"a.jpg", "B.JPG", "c.Gif", "d.tiff", "e.png"});
    writeBytes(folder + "/f.bmp.txt", "x");
    QDir(folder).mkdir("g.jpg");
    loadFolder(folder);

    EXPECT_EQ(FormImportStatus->bsSkinGauge1->maximum(), 3);
    EXPECT_EQ(FormImportStatus->bsSkinGauge1->value(), 3);
    EXPECT_EQ(tileNames(), (QStringList{"c.Gif", "B.JPG", "a.jpg"}));
    EXPECT_EQ(FormMain->curFolder, folder);
    EXPECT_EQ(FormImportPhoto->folderPath, folder);
    // Laid out in the grid, in list order.
    EXPECT_EQ(FormMain->photoList->at(0)->pos(), QPoint(3, 3));
    EXPECT_EQ(FormMain->photoList->at(2)->pos(), QPoint(175, 3));

    SMyShape* a = tile("a.jpg");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->FullPath, folder + "/a.jpg");
    EXPECT_EQ(a->PrintSize, 5);
    EXPECT_EQ(a->expireLeft, SMyShape::kCropUnset);
    EXPECT_EQ(a->expireTop, 0);
    EXPECT_EQ(a->printModeW, 60);
    EXPECT_EQ(a->printModeH, 40);
    EXPECT_EQ(a->paper, 1);
    EXPECT_EQ(a->printCount, 1);
    EXPECT_FALSE(a->GetCheck());
    EXPECT_EQ(a->PrintMode, 1);
    // lastpath is written by the import command only.
    EXPECT_EQ(fx::IniFile(work + "/baseinfo.ini").readString("baseinfo", "lastpath"), QString());
}

TEST_F(Import, ThumbnailsOfScaledJpegsKeepTheRealSize) {
    const QString folder = makeFolder("big", {});
    writePicture(folder + "/wide.jpg", {1023, 768});
    writePicture(folder + "/tall.jpg", {600, 1700});
    loadFolder(folder);
    SMyShape* wide = tile("wide.jpg");
    SMyShape* tall = tile("tall.jpg");
    ASSERT_TRUE(wide && tall);
    EXPECT_EQ(wide->maxPixel(), 1023);
    EXPECT_EQ(wide->Glyph().size(), QSize(72, 54)); // 768 * 72 / 1023 = 54.05
    EXPECT_EQ(wide->PrintMode, 1);
    EXPECT_EQ(tall->maxPixel(), 1700);
    EXPECT_EQ(tall->Glyph().size(), QSize(25, 72)); // 600 * 72 / 1700 = 25.4
    EXPECT_EQ(tall->PrintMode, 3);
}

// A phone's portrait photo, stored lying on its side with EXIF orientation 6,
// and a sliver: each tile has the picture as it is shown, with its size and
// print mode, and the preview shows it so.
TEST_F(Import, TilesTakeTheUprightPictureAndSliversTheirSize) {
    const QString folder = makeFolder("phone", {});
    fx::SaveParams phone;
    phone.exif = fixtures::turnedRightExif();
    fx::ImageIO::save(fx::ImageOps::created({1600, 1200}, Qt::darkGreen), folder + "/portrait.jpg",
                      phone);
    writePicture(folder + "/sliver.bmp", {1000, 10});
    loadFolder(folder);
    const struct {
        const char* name;
        QSize size;
        int printMode;
        QSize glyph;
    } tiles[] = {{"portrait.jpg", {1200, 1600}, 3, {54, 72}},
                 {"sliver.bmp", {1000, 10}, 1, {0, 0}}}; // 72 x 0: nothing to draw
    for (const auto& t : tiles) {
        SCOPED_TRACE(t.name);
        SMyShape* photo = tile(t.name);
        ASSERT_TRUE(photo);
        EXPECT_EQ(photo->pictureSize(), t.size);
        EXPECT_EQ(photo->maxPixel(), std::max(t.size.width(), t.size.height()));
        EXPECT_EQ(photo->PrintMode, t.printMode);
        EXPECT_EQ(photo->Glyph().size(), t.glyph);
        FormMain->ShowThumbnail(photo);
        EXPECT_EQ(FormMain->ImageEnView1->image().size(), t.size);
    }
}

// Decoded on every core, far more pictures than decodes in flight: every
// one comes in, in listing order, each with its own thumbnail.
TEST_F(Import, ALargeFolderComesInWholeAndInOrder) {
    const QString folder = makeFolder("large", {});
    QStringList listed;
    for (int i = 0; i < 70; ++i) {
        const QString name = QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
        writePicture(folder + "/" + name, {100 + i, 50});
        listed.prepend(name);
    }
    loadFolder(folder);
    ASSERT_EQ(tileNames(), listed);
    for (int i = 0; i < 70; i += 23) {
        SMyShape* t = tile(QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
        EXPECT_EQ(t->maxPixel(), 100 + i);
        EXPECT_EQ(t->Glyph().size(), QSize(72, 50 * 72 / (100 + i)));
    }
}

TEST_F(Import, CheckedPhotosAreKeptBehindTheNewFolder) {
    const QString a = makeFolder("A", {"a1.jpg", "a2.jpg", "a3.jpg"});
    const QString b = makeFolder("B", {"b1.jpg", "b2.jpg", "b3.jpg", "b4.jpg", "b5.jpg"});
    loadFolder(a);
    FormMain->ImgBtn4Click(); // check all
    loadFolder(b);
    EXPECT_EQ(tileNames(), (QStringList{"b5.jpg", "b4.jpg", "b3.jpg", "b2.jpg", "b1.jpg", "a3.jpg",
                                        "a2.jpg", "a1.jpg"}));
    EXPECT_EQ(FormMain->photoList->at(7)->pos(), QPoint(261, 100));

    // Reloading B with two of its photos checked shows those two twice.
    FormMain->ImgBtn5Click();
    tile("b2.jpg")->SetCheck(true);
    tile("b4.jpg")->SetCheck(true);
    loadFolder(b);
    EXPECT_EQ(tileNames(),
              (QStringList{"b5.jpg", "b4.jpg", "b3.jpg", "b2.jpg", "b1.jpg", "b4.jpg", "b2.jpg"}));
    EXPECT_EQ(FormMain->curPhoto, nullptr);
}

TEST_F(Import, EmptyOrMissingFolder) {
    const QString a = makeFolder("A", {"a1.jpg"});
    const QString empty = makeFolder("empty", {});
    loadFolder(a);
    FormMain->ImgBtn4Click();
    loadFolder(empty);
    EXPECT_EQ(tileNames(), QStringList{"a1.jpg"});
    EXPECT_EQ(FormMain->photoList->at(0)->pos(), QPoint(3, 3));
    EXPECT_EQ(FormImportStatus->bsSkinGauge1->value(), 0);

    // A folder that is gone: the unchecked tiles go, nothing is laid out.
    FormMain->ImgBtn5Click();
    tile("a1.jpg")->SetCheck(true);
    loadFolder(a); // a1 checked, plus a new a1
    tile("a1.jpg")->SetCheck(false);
    loadFolder(tmp.file("gone"));
    EXPECT_EQ(tileNames(), QStringList{"a1.jpg"});
    EXPECT_EQ(FormMain->curFolder, tmp.file("gone"));
    EXPECT_FALSE(FormImportStatus->isVisible());
}

// A file with a picture's name that cannot be decoded gets a tile with an
// empty thumbnail, so the customer sees it and can delete it.
TEST_F(Import, UndecodablePicturesGetEmptyTilesAndTheLoadEnds) {
    const QString folder = makeFolder("bad", {"a.jpg", "c.jpg", "d.bmp"}, {64, 48});
    const QByteArray good = readBytes(folder + "/a.jpg");
    writeBytes(folder + "/b.jpg", "this is no picture");
    writeBytes(folder + "/b2.gif", QByteArray("GIF89a") + QByteArray(8, '\0'));
    writeBytes(folder + "/e.jpg", QByteArray());
    // Cut short, yet closed by its end-of-image marker.
    writeBytes(folder + "/f.jpg", good.left(good.size() / 2) + QByteArray("\xFF\xD9", 2));
    loadFolder(folder);
    // The window closed by its end message: the tiles are laid out.
    EXPECT_EQ(tileNames(),
              (QStringList{"f.jpg", "e.jpg", "d.bmp", "c.jpg", "b2.gif", "b.jpg", "a.jpg"}));
    EXPECT_EQ(FormMain->photoList->at(0)->pos(), QPoint(3, 3));
    EXPECT_FALSE(FormImportStatus->isVisible());
    for (const char* name : {"f.jpg", "e.jpg", "b2.gif", "b.jpg"})
        EXPECT_TRUE(tile(name)->Glyph().isNull()) << name;
    for (const char* name : {"d.bmp", "c.jpg", "a.jpg"})
        EXPECT_FALSE(tile(name)->Glyph().isNull()) << name;

    // Shown, it leaves the preview empty; Delete removes it.
    FormMain->ShowThumbnail(tile("f.jpg"));
    EXPECT_TRUE(FormMain->ImageEnView1->image().isNull());
    messageAnswer = 1; // OK to the delete question
    FormMain->ImgBtn15Click();
    EXPECT_FALSE(QFile::exists(folder + "/f.jpg"));
    EXPECT_EQ(tileNames().size(), 6);
}

TEST_F(Import, CancelPartWayKeepsWhatWasMadeOffView) {
    QStringList names;
    for (int i = 0; i < 60; ++i)
        names << QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
    const QString folder = makeFolder("many", names);
    QObject::connect(FormImportStatus->bsSkinGauge1, &QProgressBar::valueChanged, FormImportStatus,
                     [](int v) {
                         if (v == 10)
                             FormImportStatus->bsSkinButton1->click();
                     });
    loadFolder(folder);
    waitForWorkers();
    const qsizetype made = FormMain->photoList->size();
    EXPECT_GE(made, 10);
    EXPECT_LE(made, 11); // one more when its tile was already pending
    for (SMyShape* t : *FormMain->photoList)
        EXPECT_EQ(t->pos(), QPoint(-100, -100));
    EXPECT_EQ(FormImportStatus->importThread, nullptr);
    // Nothing more arrives later.
    WorkspaceFixture::waitUntil([] { return false; }, 100);
    EXPECT_EQ(FormMain->photoList->size(), made);

    // The window serves the next load as if nothing happened.
    QObject::disconnect(FormImportStatus->bsSkinGauge1, nullptr, FormImportStatus, nullptr);
    const QString small = makeFolder("small", {"s.jpg"});
    loadFolder(small);
    EXPECT_EQ(tileNames(), QStringList{"s.jpg"});
}

TEST_F(Import, ClosingAfterTheWorkerHasGoneTouchesNothingFreed) {
    const QString folder = makeFolder("A", {"a1.jpg", "a2.jpg"});
    loadFolder(folder);
    waitForWorkers();
    EXPECT_EQ(ThreadImportPic::liveCount(), 0);
    // A second close of the window (its stop request) reaches no worker.
    FormImportStatus->close();
    EXPECT_EQ(FormImportStatus->importThread, nullptr);
    EXPECT_EQ(tileNames().size(), 2);
}

TEST_F(Import, SourceDialogOpensAtThePresetAndRemembersTheFolder) {
    const QString folder = makeFolder("cam", {"x.jpg", "y.jpg"});
    FormOption->folderPaths =
        QStringList{"out", "smxj", "gp", "cf", "sd", "xd", "usb", "ydyp", "jyb"};
    folderAnswer = folder;
    whenModal(FormImportPhoto, [] { FormImportPhoto->ImgBtn3->OnClick(FormImportPhoto->ImgBtn3); });
    FormMain->ImgBtn1Click();
    EXPECT_EQ(chooserPresets, QStringList{"gp"});
    EXPECT_EQ(tileNames(), (QStringList{"y.jpg", "x.jpg"}));
    EXPECT_EQ(FormMain->curFolder, folder);
    EXPECT_EQ(FormMain->bsSkinComboBox1->itemText(0), folder);
    EXPECT_EQ(fx::IniFile(work + "/baseinfo.ini").readString("baseinfo", "lastpath"), folder);

    // Each preset button opens at its own entry; "any folder" where it was left.
    const struct {
        TImgBtn* TFormImportPhoto::*button;
        QString preset;
    } buttons[] = {{&TFormImportPhoto::ImgBtn1, "smxj"},
                   {&TFormImportPhoto::ImgBtn2, folder},
                   {&TFormImportPhoto::ImgBtn9, "jyb"},
                   {&TFormImportPhoto::ImgBtn5, "sd"}};
    for (const auto& b : buttons) {
        chooserPresets.clear();
        whenModal(FormImportPhoto, [&] {
            TImgBtn* btn = FormImportPhoto->*b.button;
            btn->OnClick(btn);
        });
        FormMain->ImgBtn1Click();
        EXPECT_EQ(chooserPresets, QStringList{b.preset});
    }
    // The same folder imported again stands in the list again.
    EXPECT_EQ(FormMain->bsSkinComboBox1->itemText(0), folder);
    EXPECT_EQ(FormMain->bsSkinComboBox1->itemText(1), folder);
}

// Closing the source dialog without a folder, or with one that has gone
// since it was chosen, leaves the library as it stood: every tile in its
// place, the selection and its preview, the folder and the folder list.
TEST_F(Import, ASourceDialogEndedWithoutAFolderLeavesTheLibraryAsItWas) {
    const QString a = makeFolder("A", {"a1.jpg", "a2.jpg", "a3.jpg"});
    loadFolder(a);
    tile("a2.jpg")->SetCheck(true);
    FormMain->ShowThumbnail(tile("a3.jpg"));
    const QStringList names = tileNames();
    QList<QPoint> places;
    for (const QString& name : names)
        places << tile(name)->pos();
    ASSERT_FALSE(FormMain->ImageEnView1->image().isNull());

    const QString gone = tmp.path() + "/gone";
    const struct {
        const char* name;
        std::function<void()> customer;
    } endings[] = {
        // A cancelled chooser leaves the dialog open; then its frame closes it.
        {"closed",
         [this] {
             folderAccepted = false;
             FormImportPhoto->ImgBtn2->OnClick(FormImportPhoto->ImgBtn2);
             EXPECT_TRUE(FormImportPhoto->isModalShowing());
             FormImportPhoto->close();
         }},
        {"folder gone",
         [this, gone] {
             folderAccepted = true;
             folderAnswer = gone;
             FormImportPhoto->ImgBtn2->OnClick(FormImportPhoto->ImgBtn2);
         }},
    };
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.name);
        whenModal(FormImportPhoto, ending.customer);
        FormMain->ImgBtn1Click();
        EXPECT_FALSE(FormImportPhoto->isVisible());
        EXPECT_EQ(tileNames(), names);
        for (qsizetype i = 0; i < names.size(); ++i)
            EXPECT_EQ(tile(names[i])->pos(), places[i]) << names[i].toStdString();
        EXPECT_TRUE(tile("a2.jpg")->GetCheck());
        EXPECT_EQ(FormMain->curPhoto, tile("a3.jpg"));
        EXPECT_TRUE(tile("a3.jpg")->Selected);
        EXPECT_FALSE(FormMain->ImageEnView1->image().isNull());
        EXPECT_EQ(FormMain->curFolder, a);
        EXPECT_EQ(FormMain->bsSkinComboBox1->count(), 1);
        EXPECT_EQ(fx::IniFile(work + "/baseinfo.ini").readString("baseinfo", "lastpath"), "");
    }
}

TEST_F(Import, LastPathIsOfferedAtTheNextStart) {
    fx::IniFile(work + "/baseinfo.ini").writeString("baseinfo", "lastpath", "/photos/2024");
    TFormMain* second = new TFormMain();
    TFormMain* first = FormMain;
    FormMain = second;
    second->doCreate();
    EXPECT_EQ(second->bsSkinComboBox1->count(), 1);
    EXPECT_EQ(second->bsSkinComboBox1->itemText(0), "/photos/2024");
    EXPECT_TRUE(second->photoList->isEmpty());
    second->destroyForm();
    FormMain = first;
}

TEST_F(Import, SourceProgressAndConfirmWindowsStandAtTheDesktopCentre) {
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        const char* name;
        fx::Form* form;
    } windows[] = {
        {"source", FormImportPhoto}, {"progress", FormImportStatus}, {"confirm", FormAdjConfirm}};
    for (const auto& w : windows) {
        SCOPED_TRACE(w.name);
        const QPoint centre = w.form->frameGeometry().center();
        EXPECT_NEAR(centre.x(), desktop.center().x(), 1);
        EXPECT_NEAR(centre.y(), desktop.center().y(), 1);
    }
}
