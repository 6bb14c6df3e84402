// Editing the selected photo in the real main window: rotation in every
// format, crop with its backup, zoom, the adjustment dialog, the batch
// rotation, and saves that fail.
#include "WorkspaceFixture.h"

#include "common/DiskFull.h"
#include "common/MemoryFull.h"
#include "common/PictureFixtures.h"
#include "controls/SMyShape.h"
#include "platform/Exception.h"
#include "platform/ImageView.h"
#include "platform/SkinControls.h"
#include "platform/image/Exif.h"
#include "platform/image/ImageIO.h"
#include "platform/image/ImageOps.h"
#include "platform/image/ThumbnailCache.h"
#include "workspace/sFormAdj.h"
#include "workspace/sFormAdjConfirm.h"
#include "workspace/sFormMain.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

using Edit = WorkspaceFixture;

namespace {
QSize sizeOf(const QString& path) {
    return fx::ImageIO::load(path).size();
}

fx::ImageFormat contentFormat(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xD8"))
        return fx::ImageFormat::Jpeg;
    if (bytes.startsWith("BM"))
        return fx::ImageFormat::Bmp;
    if (bytes.startsWith("GIF8"))
        return fx::ImageFormat::Gif;
    if (bytes.startsWith("II*") || bytes.startsWith("MM"))
        return fx::ImageFormat::Tiff;
    return fx::ImageFormat::Unknown;
}
} // namespace

TEST_F(Edit, RotationKeepsEachFormatAndTurnsTheTile) {
    const QString folder = makeFolder("R", {});
    const struct {
        const char* name;
        fx::ImageFormat format;
    } files[] = {{"a.jpg", fx::ImageFormat::Jpeg},
                 {"b.bmp", fx::ImageFormat::Bmp},
                 {"c.gif", fx::ImageFormat::Gif},
                 {"d.tif", fx::ImageFormat::Tiff}};
    for (const auto& f : files)
        writePicture(folder + "/" + f.name, {60, 20});
    loadFolder(folder);
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        SMyShape* photo = tile(f.name);
        FormMain->ShowThumbnail(photo);
        EXPECT_EQ(photo->PrintMode, 1);
        FormMain->ImgBtn10Click(); // left
        const QString path = folder + "/" + f.name;
        EXPECT_EQ(contentFormat(readBytes(path)), f.format);
        EXPECT_EQ(sizeOf(path), QSize(20, 60));
        EXPECT_EQ(photo->PrintMode, 3);
        EXPECT_EQ(photo->Glyph().size(), QSize(24, 72));
    }
    // Left turns counter-clockwise: the top-right corner comes to the top-left.
    QImage marked = fx::ImageOps::created({4, 2}, Qt::white);
    marked.setPixel(3, 0, qRgb(255, 0, 0));
    fx::ImageIO::save(marked, folder + "/m.bmp");
    loadFolder(folder);
    FormMain->ShowThumbnail(tile("m.bmp"));
    FormMain->ImgBtn10Click();
    EXPECT_EQ(fx::ImageIO::load(folder + "/m.bmp").pixel(0, 0), qRgb(255, 0, 0));
    FormMain->ImgBtn11Click();
    FormMain->ImgBtn11Click();
    EXPECT_EQ(fx::ImageIO::load(folder + "/m.bmp").pixel(1, 3), qRgb(255, 0, 0));
}

// An edited photo's thumbnail in the desktop's cache is replaced at once: the
// folder opened again, here or in a file manager, shows the photo as it is,
// also when the edit kept the file's second and its size (a turned BMP).
TEST_F(Edit, AnEditReplacesTheDesktopThumbnail) {
    const QString folder = makeFolder("T", {});
    const QString path = folder + "/a.bmp";
    writePicture(path, {60, 20});
    loadFolder(folder);
    fx::ThumbnailCache::flush();
    ASSERT_EQ(fx::ThumbnailCache::lookup(path).size(), QSize(60, 20)); // stored by the load
    FormMain->ShowThumbnail(tile("a.bmp"));
    FormMain->ImgBtn10Click();
    QSize full;
    EXPECT_EQ(fx::ThumbnailCache::lookup(path, &full).size(), QSize(20, 60));
    EXPECT_EQ(full, QSize(20, 60));
    loadFolder(folder);
    EXPECT_EQ(tile("a.bmp")->Glyph().size(), QSize(24, 72));
    EXPECT_EQ(tile("a.bmp")->PrintMode, 3);
}

TEST_F(Edit, JpegIsWrittenAtQuality100WithItsMetadataAndUprightOrientation) {
    const QString folder = makeFolder("J", {});
    // A camera file: EXIF with orientation 6 (turned right), an ICC profile.
    fx::SaveParams camera;
    camera.jpegQuality = 75;
    camera.dpiX = camera.dpiY = 1;
    camera.exif = fixtures::turnedRightExif();
    camera.iccProfile = QByteArray(128, '\x11');
    camera.xmp = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>";
    camera.comment = "scanned at the shop";
    fx::ImageIO::save(fx::ImageOps::created({64, 32}, Qt::gray), folder + "/cam.jpg", camera);
    loadFolder(folder);
    FormMain->ShowThumbnail(tile("cam.jpg"));
    FormMain->ImgBtn11Click();

    fx::SaveParams after;
    const QImage saved = fx::ImageIO::load(folder + "/cam.jpg", &after);
    // Shown upright (32 x 64), then turned right.
    EXPECT_EQ(saved.size(), QSize(64, 32));
    EXPECT_GE(after.jpegQuality, 98);
    EXPECT_EQ(fx::Exif::orientation(after.exif), 1);
    EXPECT_EQ(after.iccProfile, camera.iccProfile);
    EXPECT_EQ(after.xmp, camera.xmp);
    EXPECT_EQ(after.comment, camera.comment);
    EXPECT_EQ(after.dpiX, 96);
    EXPECT_EQ(after.dpiY, 96);
}

TEST_F(Edit, AFailedSaveLeavesThePhotoAsItWas) {
    const QString folder = makeFolder("F", {});
    writePicture(folder + "/big.bmp", {300, 200}); // 180 kB as a BMP
    loadFolder(folder);
    FormMain->ShowThumbnail(tile("big.bmp"));
    const QByteArray before = readBytes(folder + "/big.bmp");

    QString told;
    try {
        const DiskFull full(64 * 1024);
        FormMain->ImgBtn10Click();
    } catch (const fx::EFCreateError& e) {
        told = e.message();
    }
    // What the application's error display shows: the photo and the cause.
    EXPECT_EQ(told, QStringLiteral("无法保存文件“") + folder +
                        QStringLiteral("/big.bmp”：磁盘空间不足。"));

    EXPECT_EQ(readBytes(folder + "/big.bmp"), before);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"big.bmp"});
    // The tile was not rebuilt from the unsaved picture.
    EXPECT_EQ(tile("big.bmp")->PrintMode, 1);
}

// Without the memory for the turned or cut picture, the preview, the tile and
// the file stay as they were, and the customer is told.
TEST_F(Edit, ATurnOrCutWithoutMemoryKeepsThePhoto) {
    const QString folder = makeFolder("M", {});
    writePicture(folder + "/big.bmp", {2000, 1500}); // 12 MB of pixels
    loadFolder(folder);
    SMyShape* photo = tile("big.bmp");
    FormMain->ShowThumbnail(photo);
    const QByteArray file = readBytes(folder + "/big.bmp");
    const QImage shown = FormMain->ImageEnView1->image().copy();
    const QImage glyph = photo->Glyph();
    messageAnswer = fx::mrNo;            // no backup before the cut
    const QRect cut(50, 50, 1900, 1400); // more than MemoryFull leaves

    const struct {
        const char* name;
        std::function<void()> edit;
        QString notDone;
    } edits[] = {
        {"left", [] { FormMain->ImgBtn10Click(); }, QStringLiteral("照片没有被旋转。")},
        {"right", [] { FormMain->ImgBtn11Click(); }, QStringLiteral("照片没有被旋转。")},
        {"cut",
         [&cut] {
             FormMain->ImageEnView1->setSelection(cut);
             FormMain->ImgBtn12Click();
         },
         QStringLiteral("照片没有被裁减。")},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.name);
        messages.clear();
        {
            const MemoryFull full;
            e.edit();
        }
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_TRUE(messages.last().startsWith(QStringLiteral("内存不足")))
            << messages.last().toStdString();
        EXPECT_TRUE(messages.last().endsWith(e.notDone)) << messages.last().toStdString();
        EXPECT_EQ(FormMain->ImageEnView1->image(), shown);
        EXPECT_EQ(readBytes(folder + "/big.bmp"), file);
        EXPECT_EQ(photo->Glyph(), glyph);
        EXPECT_EQ(photo->PrintMode, 1);
    }
    // The selection the cut was refused for is still there to try again.
    EXPECT_EQ(FormMain->ImageEnView1->selection(), cut);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"big.bmp"});
}

TEST_F(Edit, CropMakesTheFirstFreeBackupThenCuts) {
    const QString folder = makeFolder("C", {"a.jpg"}, {100, 80});
    writeBytes(folder + "/Copy (0) of a.jpg", "zero");
    writeBytes(folder + "/Copy (1) of a.jpg", "one");
    loadFolder(folder);
    FormMain->ShowThumbnail(tile("a.jpg"));
    const QByteArray original = readBytes(folder + "/a.jpg");

    // No selection: nothing, not even the question.
    FormMain->ImgBtn12Click();
    EXPECT_TRUE(messages.isEmpty());

    messageAnswer = 6; // Yes
    FormMain->ImageEnView1->setSelection(QRect(10, 20, 30, 40));
    FormMain->ImgBtn12Click();
    EXPECT_EQ(messages, QStringList{QStringLiteral("您要创建原文件的备份文件吗？")});
    EXPECT_EQ(readBytes(folder + "/Copy (2) of a.jpg"), original);
    EXPECT_EQ(sizeOf(folder + "/a.jpg"), QSize(30, 40));
    EXPECT_EQ(tile("a.jpg")->PrintMode, 3);

    // No: no backup, still cut.
    messageAnswer = 7;
    FormMain->ImageEnView1->setSelection(QRect(0, 0, 10, 5));
    FormMain->ImgBtn12Click();
    EXPECT_FALSE(QFile::exists(folder + "/Copy (3) of a.jpg"));
    EXPECT_EQ(sizeOf(folder + "/a.jpg"), QSize(10, 5));
}

TEST_F(Edit, ZoomStepsFromWhateverTheFitLeft) {
    loadFolder(makeFolder("Z", {"a.jpg"}));
    FormMain->ImgBtn13Click(); // nothing selected: nothing
    FormMain->ShowThumbnail(tile("a.jpg"));
    fx::ImageView* view = FormMain->ImageEnView1;
    view->setZoom(37.5);
    FormMain->ImgBtn13Click();
    EXPECT_DOUBLE_EQ(view->zoom(), 75);
    view->setZoom(37.5);
    FormMain->ImgBtn14Click();
    EXPECT_DOUBLE_EQ(view->zoom(), 25);
    EXPECT_EQ(FormMain->zoomStep, -3);
    FormMain->ImgBtn14Click();
    EXPECT_DOUBLE_EQ(view->zoom(), 25);
    view->setZoom(80);
    FormMain->ImgBtn13Click();
    EXPECT_DOUBLE_EQ(view->zoom(), 125);
    for (int i = 0; i < 5; ++i)
        FormMain->ImgBtn13Click();
    EXPECT_DOUBLE_EQ(view->zoom(), 200);
    EXPECT_EQ(FormMain->zoomStep, 4);
    EXPECT_FALSE(view->autoFit());
}

TEST_F(Edit, BrightnessPreviewsOnTheSavedOffsetsAndConfirmWritesThePixels) {
    const QString folder = makeFolder("B", {});
    writePicture(folder + "/a.bmp", {10, 10}, QColor(100, 100, 100));
    loadFolder(folder);
    FormMain->ShowThumbnail(tile("a.bmp"));
    fx::ImageView* view = FormMain->ImageEnView1;

    whenModal(FormAdj, [] {
        FormAdj->TrackBar6->setValue(30);
        EXPECT_EQ(FormMain->ImageEnView1->channelOffset(0), 30);
        EXPECT_EQ(FormMain->ImageEnView1->channelOffset(2), 30);
        whenModal(FormAdjConfirm, [] { FormAdjConfirm->bsSkinButton3->click(); }); // 是
        FormAdj->bsSkinButton1->click();
    });
    FormMain->ImgBtn17Click();
    EXPECT_EQ(fx::ImageIO::load(folder + "/a.bmp").pixel(5, 5), qRgb(130, 130, 130));
    EXPECT_EQ(view->channelOffset(0), 0);
    EXPECT_EQ(view->displayContrast(), 0);

    // Offsets left on the display (10, 0, -5): the bar moves on top of them.
    view->setChannelOffset(0, 10);
    view->setChannelOffset(2, -5);
    whenModal(FormAdj, [] {
        EXPECT_EQ(FormAdj->TrackBar6->value(), 0);
        FormAdj->bsSkinSpinEdit4->setValue(30);
        EXPECT_EQ(FormAdj->TrackBar6->value(), 30);
        fx::ImageView* v = FormMain->ImageEnView1;
        EXPECT_EQ(QList<int>({v->channelOffset(0), v->channelOffset(1), v->channelOffset(2)}),
                  QList<int>({40, 30, 25}));
        // Cancel in the confirmation: the dialog stays, values as they are.
        whenModal(FormAdjConfirm, [] { FormAdjConfirm->bsSkinButton1->click(); });
        FormAdj->bsSkinButton1->click();
        EXPECT_TRUE(FormAdj->isModalShowing());
        EXPECT_EQ(FormAdj->TrackBar6->value(), 30);
        // No: the file stays, the display goes back.
        whenModal(FormAdjConfirm, [] { FormAdjConfirm->bsSkinButton2->click(); });
        FormAdj->bsSkinButton1->click();
    });
    const QByteArray before = readBytes(folder + "/a.bmp");
    FormMain->ImgBtn17Click();
    EXPECT_FALSE(FormAdj->isModalShowing());
    EXPECT_EQ(readBytes(folder + "/a.bmp"), before);
    EXPECT_EQ(view->channelOffset(0), 10);
    EXPECT_EQ(view->channelOffset(1), 0);
    EXPECT_EQ(view->channelOffset(2), -5);
}

TEST_F(Edit, ContrastAndColourTabsAndCancel) {
    const QString folder = makeFolder("C", {});
    writePicture(folder + "/a.bmp", {10, 10}, QColor(100, 150, 200));
    loadFolder(folder);
    FormMain->ShowThumbnail(tile("a.bmp"));
    fx::ImageView* view = FormMain->ImageEnView1;
    view->setChannelOffset(1, 7);

    whenModal(FormAdj, [] {
        EXPECT_EQ(FormAdj->bsSkinPageControl1->currentWidget(), FormAdj->bsSkinTabSheet3);
        EXPECT_EQ(FormAdj->TrackBar3->value(), 7);
        EXPECT_EQ(FormAdj->bsSkinSpinEdit2->value(), 7);
        FormAdj->TrackBar2->setValue(-20);
        EXPECT_EQ(FormAdj->bsSkinSpinEdit1->value(), -20);
        EXPECT_EQ(FormMain->ImageEnView1->channelOffset(0), -20);
        FormAdj->bsSkinButton2->click(); // 取消
    });
    FormMain->ImgBtn18Click();
    EXPECT_EQ(view->channelOffset(0), 0);
    EXPECT_EQ(view->channelOffset(1), 7);

    view->setChannelOffset(1, 0);
    whenModal(FormAdj, [] {
        EXPECT_EQ(FormAdj->bsSkinPageControl1->currentWidget(), FormAdj->bsSkinTabSheet1);
        FormAdj->bsSkinSpinEdit5->setValue(50);
        EXPECT_EQ(FormMain->ImageEnView1->displayContrast(), 50);
        whenModal(FormAdjConfirm, [] { FormAdjConfirm->bsSkinButton3->click(); });
        FormAdj->bsSkinButton1->click();
    });
    FormMain->ImgBtn16Click();
    // Contrast 50 doubles the distance from 128.
    EXPECT_EQ(fx::ImageIO::load(folder + "/a.bmp").pixel(0, 0), qRgb(72, 172, 255));
    EXPECT_EQ(view->displayContrast(), 0);
}

TEST_F(Edit, BatchRotationStopsAtAnUnreadablePhotoAndReloadsThePreview) {
    const QString folder = makeFolder("B", {"a.jpg", "b.jpg", "c.jpg"}, {40, 20});
    loadFolder(folder); // c, b, a
    writeBytes(folder + "/b.jpg", "damaged since it was listed");
    FormMain->ImgBtn4Click();
    FormMain->ShowThumbnail(tile("c.jpg"));

    FormMain->ImgBtn56Click();
    EXPECT_EQ(sizeOf(folder + "/c.jpg"), QSize(20, 40));
    EXPECT_EQ(sizeOf(folder + "/a.jpg"), QSize(40, 20));
    // The customer is told which photo stopped the batch.
    EXPECT_EQ(messages, QStringList{QStringLiteral("无法读取图片") + folder +
                                    QStringLiteral("/b.jpg，文件可能已损坏、被移走或正在使用。"
                                                   "批量旋转已停止，之前的图片已旋转。")});
    EXPECT_EQ(tile("c.jpg")->PrintMode, 3);
    EXPECT_TRUE(FormMain->isEnabled());
    // The window stays at the photo that stopped the batch until the
    // customer dismisses it with its Cancel.
    EXPECT_TRUE(FormMain->bsSkinProgressDialog1->isVisible());
    EXPECT_EQ(FormMain->bsSkinProgressDialog1->value(), 2);
    FormMain->bsSkinProgressDialog1->onCancel();
    EXPECT_FALSE(FormMain->bsSkinProgressDialog1->isVisible());
    // The preview holds the rotated photo: a further edit keeps the turn.
    EXPECT_EQ(FormMain->ImageEnView1->image().size(), QSize(20, 40));
    FormMain->ImgBtn10Click();
    EXPECT_EQ(sizeOf(folder + "/c.jpg"), QSize(40, 20));
}

TEST_F(Edit, BatchRotationOfAllCheckedAndItsCancel) {
    const QString folder = makeFolder("B", {"a.gif", "b.bmp", "c.tif", "d.jpg"}, {40, 20});
    loadFolder(folder); // d, c, b, a
    tile("a.gif")->SetCheck(true);
    tile("c.tif")->SetCheck(true);
    tile("d.jpg")->SetCheck(true);
    FormMain->ImgBtn57Click();
    EXPECT_EQ(sizeOf(folder + "/a.gif"), QSize(20, 40));
    EXPECT_EQ(sizeOf(folder + "/b.bmp"), QSize(40, 20));
    EXPECT_EQ(sizeOf(folder + "/c.tif"), QSize(20, 40));
    EXPECT_EQ(sizeOf(folder + "/d.jpg"), QSize(20, 40));
    EXPECT_EQ(contentFormat(readBytes(folder + "/c.tif")), fx::ImageFormat::Tiff);
    EXPECT_EQ(contentFormat(readBytes(folder + "/a.gif")), fx::ImageFormat::Gif);
    EXPECT_EQ(FormMain->bsSkinProgressDialog1->maximum(), 3);
    EXPECT_FALSE(FormMain->bsSkinProgressDialog1->isVisible());

    // A cancel that arrives after the first photo: the rest stay as they were.
    QTimer::singleShot(0, [] { FormMain->bsSkinProgressDialog1->onCancel(); });
    FormMain->ImgBtn57Click();
    EXPECT_TRUE(FormMain->batchCancelled);
    EXPECT_FALSE(FormMain->bsSkinProgressDialog1->isVisible());
    EXPECT_EQ(sizeOf(folder + "/d.jpg"), QSize(40, 20));
    EXPECT_EQ(sizeOf(folder + "/c.tif"), QSize(20, 40));
    EXPECT_EQ(sizeOf(folder + "/a.gif"), QSize(20, 40));

    // Nothing checked: no window at all.
    FormMain->ImgBtn5Click();
    FormMain->bsSkinProgressDialog1->hide();
    FormMain->ImgBtn56Click();
    EXPECT_FALSE(FormMain->bsSkinProgressDialog1->isVisible());
    EXPECT_EQ(FormMain->bsSkinProgressDialog1->maximum(), 0);
}

// The customer asked for a backup: when it cannot be made the full-size
// original must not be cut.
TEST_F(Edit, CropWhoseBackupCannotBeMadeLeavesThePhoto) {
    // Fits as a name, but not once "Copy (i) of " is put in front.
    const QString name = QString(240, QLatin1Char('p')) + ".jpg";
    const QString folder = makeFolder("L", {name}, {100, 80});
    loadFolder(folder);
    FormMain->ShowThumbnail(tile(name));
    const QByteArray original = readBytes(folder + "/" + name);

    messageAnswer = fx::mrYes;
    FormMain->ImageEnView1->setSelection(QRect(10, 20, 30, 40));
    FormMain->ImgBtn12Click();
    EXPECT_EQ(messages, (QStringList{QStringLiteral("您要创建原文件的备份文件吗？"),
                                     QStringLiteral("无法创建原文件的备份文件（文件名太长），"
                                                    "照片没有被裁减。")}));
    EXPECT_EQ(readBytes(folder + "/" + name), original);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    EXPECT_EQ(FormMain->ImageEnView1->image().size(), QSize(100, 80));
    EXPECT_EQ(tile(name)->PrintMode, 1);

    // Every backup name taken: the same, with that cause.
    const QString taken = makeFolder("T", {"a.jpg"}, {100, 80});
    for (int i = 0; i < 100; ++i)
        writeBytes(taken + QStringLiteral("/Copy (%1) of a.jpg").arg(i), "older backup");
    loadFolder(taken);
    FormMain->ShowThumbnail(tile("a.jpg"));
    messages.clear();
    FormMain->ImageEnView1->setSelection(QRect(10, 20, 30, 40));
    FormMain->ImgBtn12Click();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].contains(QStringLiteral("都已被占用"))) << messages[1].toStdString();
    EXPECT_EQ(sizeOf(taken + "/a.jpg"), QSize(100, 80));

    // No backup wanted: the cut goes on.
    messageAnswer = fx::mrNo;
    FormMain->ShowThumbnail(tile("a.jpg"));
    FormMain->ImageEnView1->setSelection(QRect(10, 20, 30, 40));
    FormMain->ImgBtn12Click();
    EXPECT_EQ(sizeOf(taken + "/a.jpg"), QSize(30, 40));
}

// The decoders give the first frame at 8 bits; an edit written back would
// lose the other frames, pages or the depth: refused, the file untouched.
TEST_F(Edit, FilesHoldingMoreThanOnePictureAt8BitsAreNotEdited) {
    const QString folder = makeFolder("M", {"plain.jpg"}, {40, 20});
    fixtures::writeAnimatedGif(folder + "/anim.gif", 3);
    fixtures::writeTiff(folder + "/pages.tif", 2);
    fixtures::writeTiff(folder + "/deep.tif", 1, 16);
    loadFolder(folder); // plain, pages, deep, anim
    bool adjustmentOpened = false;
    for (const char* name : {"anim.gif", "pages.tif", "deep.tif"}) {
        SCOPED_TRACE(name);
        const QString path = folder + "/" + name;
        const QByteArray before = readBytes(path);
        const QString refusal = QStringLiteral("图片") + name +
                                QStringLiteral("含有多幅画面或每个颜色超过 8 位的色深，"
                                               "保存修改会丢失其余画面或色彩层次，因此不能编辑。");
        FormMain->ShowThumbnail(tile(name));
        messages.clear();
        FormMain->ImgBtn10Click();
        FormMain->ImageEnView1->setSelection(QRect(1, 1, 4, 3));
        FormMain->ImgBtn12Click(); // refused before the backup question
        whenModal(FormAdj, [&] {
            adjustmentOpened = true;
            FormAdj->bsSkinButton2Click();
        });
        FormMain->ImgBtn17Click();
        EXPECT_EQ(messages, (QStringList{refusal, refusal, refusal}));
        EXPECT_EQ(readBytes(path), before);
        EXPECT_EQ(FormMain->ImageEnView1->image().size(), QSize(8, 6));
    }
    EXPECT_FALSE(adjustmentOpened);

    // The batch stops at the first such photo and names it; those before it
    // are turned.
    FormMain->ImgBtn4Click();
    messages.clear();
    const QByteArray deepBefore = readBytes(folder + "/deep.tif");
    FormMain->ImgBtn57Click();
    EXPECT_EQ(sizeOf(folder + "/plain.jpg"), QSize(20, 40));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("图片") + folder + "/pages.tif"))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].endsWith(QStringLiteral("批量旋转已停止，之前的图片已旋转。")));
    EXPECT_EQ(readBytes(folder + "/deep.tif"), deepBefore);
}

TEST_F(Edit, InfoLineFollowsTheEditedPicture) {
    const QString folder = makeFolder("I", {"a.bmp"}, {60, 20});
    loadFolder(folder);
    FormMain->ShowThumbnail(tile("a.bmp"));
    const auto line = [&] { return FormMain->bsSkinLabel4->text(); };
    EXPECT_TRUE(line().startsWith(QStringLiteral("图像象素：60X20"))) << line().toStdString();

    FormMain->ImgBtn10Click();
    EXPECT_TRUE(line().startsWith(QStringLiteral("图像象素：20X60"))) << line().toStdString();

    messageAnswer = fx::mrNo;
    FormMain->ImageEnView1->setSelection(QRect(0, 0, 10, 10));
    FormMain->ImgBtn12Click();
    // A 10 x 10 BMP is well under 1 kB.
    EXPECT_TRUE(line().startsWith(QStringLiteral("图像象素：10X10 / 文件大小：0 kb")))
        << line().toStdString();
}
