#include "workspace/PanelSettings.h"

#include "controls/sPicAdjPanel.h"
#include "platform/SkinControls.h"
#include "platform/image/ImageIO.h"
#include "platform/image/ImageOps.h"
#include "workspace/RewriteGuard.h"

#include <QFileInfo>

void PanelSettings::fill(sPicAdjPanel* panel, int sizeId) {
    panel->setExpireOffset(0, 0);
    panel->SetPrintMode(panel->expireHeight() > panel->expireWidth() ? 3 : 1);
    panel->SetPrintScale(sizeId);
}

void PanelSettings::fit(sPicAdjPanel* panel, int sizeId) {
    panel->setExpireOffset(0, 0);
    panel->SetPrintMode(2);
    panel->SetPrintScale(sizeId);
}

void PanelSettings::resize(sPicAdjPanel* panel, int sizeId) {
    panel->setExpireOffset(0, 0);
    panel->SetPrintScale(sizeId);
}

void PanelSettings::onSizePicked(fx::SkinComboBox* list, const sPicAdjPanel* panel,
                                 std::function<void()> handler) {
    // The popup is already closed when the list takes the pick, and keys and
    // the wheel never open it: only the activation tells a user's pick.
    QObject::connect(list, &QComboBox::activated, list,
                     [panel, fn = std::move(handler)](int index) {
                         if (index + 1 != panel->PrintSize() && fn)
                             fn();
                     });
}

QImage PanelSettings::rotateFile(const QString& path, bool left, Save save) {
    fx::SaveParams params;
    QImage picture = fx::ImageIO::load(path, &params);
    RewriteGuard::check(params, QFileInfo(path).fileName());
    if (save == Save::Corrected) {
        params.jpegQuality = 100;
        if (params.dpiX == 1)
            params.dpiX = 96;
        if (params.dpiY == 1)
            params.dpiY = 96;
    } else {
        params.jpegQuality = fx::SaveParams::DefaultJpegQuality;
    }
    picture = fx::ImageOps::rotated(std::move(picture), left ? 90 : -90);
    // The pixels are turned now; an orientation tag would turn them again.
    params.resetOrientation();
    RewriteGuard::rewrite(picture, path, params);
    return picture;
}
