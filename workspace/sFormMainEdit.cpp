// Editing the selected photo of the library: rotate, crop, zoom, the
// adjustment dialog, and the rotation of all checked photos.
#include "workspace/sFormMain.h"

#include "controls/SMyShape.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Exception.h"
#include "platform/ImageView.h"
#include "platform/image/ImageIO.h"
#include "platform/image/ImageOps.h"
#include "workspace/BackupName.h"
#include "workspace/ZoomSteps.h"
#include "workspace/sFormAdj.h"

#include <QPointer>

#include <memory>

void TFormMain::saveEditedPhoto() {
    previewParams.jpegQuality = 100;
    // The writer replaces the file only once the new one is complete, so a
    // failed save leaves the photo as it was.
    fx::ImageIO::save(ImageEnView1->image(), curPhoto->FullPath, previewParams);
    curPhoto->SetGlyph(ImageEnView1->image());
}

void TFormMain::rotateSelected(int angle) {
    if (!curPhoto || ImageEnView1->image().isNull())
        return;
    ImageEnView1->setImage(fx::ImageOps::rotated(ImageEnView1->image(), angle));
    previewParams.resetOrientation();
    saveEditedPhoto();
}

void TFormMain::ImgBtn10Click() {
    rotateSelected(90);
}
void TFormMain::ImgBtn11Click() {
    rotateSelected(-90);
}

void TFormMain::ImgBtn12Click() {
    if (!curPhoto || ImageEnView1->image().isNull() || !ImageEnView1->hasSelection())
        return;
    if (fx::messageBox(this, QStringLiteral("您要创建原文件的备份文件吗？"),
                       fx::MsgType::Information, fx::MsgButtons::YesNo) == fx::mrYes)
        BackupName::makeBackup(curPhoto->FullPath);
    const QRect cut = ImageEnView1->selection() & ImageEnView1->image().rect();
    if (cut.isEmpty())
        return;
    ImageEnView1->setImage(ImageEnView1->image().copy(cut));
    ImageEnView1->update();
    saveEditedPhoto();
}

void TFormMain::zoomPreview(bool in) {
    if (!curPhoto)
        return;
    // The fit's zoom stays as it was and the step is taken from it.
    ImageEnView1->setAutoFit(false);
    const double now = ImageEnView1->zoom();
    zoomStep = in ? ZoomSteps::zoomIn(now) : ZoomSteps::zoomOut(now);
    ImageEnView1->setZoom(ZoomSteps::percentOf(zoomStep));
}

void TFormMain::ImgBtn13Click() {
    zoomPreview(true);
}
void TFormMain::ImgBtn14Click() {
    zoomPreview(false);
}

void TFormMain::openAdjustment(int tab) {
    if (!curPhoto)
        return;
    FormAdj->openOn(TFormAdj::Tab(tab));
}

void TFormMain::ImgBtn16Click() {
    openAdjustment(int(TFormAdj::Tab::Contrast));
}
void TFormMain::ImgBtn17Click() {
    openAdjustment(int(TFormAdj::Tab::Brightness));
}
void TFormMain::ImgBtn18Click() {
    openAdjustment(int(TFormAdj::Tab::Colour));
}

void TFormMain::ImgBtn56Click() {
    rotateChecked(90);
}
void TFormMain::ImgBtn57Click() {
    rotateChecked(-90);
}
void TFormMain::bsSkinProgressDialog1Cancel() {
    batchCancelled = true;
}

void TFormMain::rotateChecked(int angle) {
    batchCancelled = false;
    // Tiles are followed by guarded pointers: the progress window lets
    // messages through between photos.
    QList<QPointer<SMyShape>> checked;
    for (SMyShape* tile : *photoList)
        if (tile && tile->GetCheck())
            checked << tile;
    fx::ProgressDialog& progress = *bsSkinProgressDialog1;
    progress.setValue(0);
    progress.setMinMax(0, int(checked.size()));
    progress.setMessage(QString());
    if (checked.isEmpty())
        return;
    progress.execute();

    // Only the progress window answers while the batch runs, so its Cancel
    // can reach the loop between photos and nothing else changes the list.
    setEnabled(false);
    // Whatever ends the loop, the window takes input again.
    const std::unique_ptr<TFormMain, void (*)(TFormMain*)> enableAgain(
        this, [](TFormMain* w) { w->setEnabled(true); });
    bool previewRotated = false;
    int done = 0;
    for (const QPointer<SMyShape>& tile : checked) {
        if (batchCancelled)
            break;
        if (!tile)
            continue;
        progress.setValue(++done);
        try {
            fx::SaveParams params;
            QImage picture = fx::ImageIO::load(tile->FullPath, &params);
            if (params.dpiY == 1)
                params.dpiY = 96;
            if (params.dpiX == 1)
                params.dpiX = 96;
            picture = fx::ImageOps::rotated(picture, angle);
            params.jpegQuality = 100;
            params.resetOrientation();
            fx::ImageIO::save(picture, tile->FullPath, params);
            tile->SetGlyph(picture);
            if (tile == curPhoto)
                previewRotated = true;
        } catch (const fx::Exception&) {
            // The batch ends at a photo it cannot read or write; the photos
            // before it stay rotated.
            break;
        }
        fx::Application::processMessages();
    }
    setEnabled(true);
    // The preview would otherwise hold the picture from before the rotation,
    // and the next edit would write that back over the file.
    if (previewRotated && curPhoto)
        ShowThumbnail(curPhoto);
}
