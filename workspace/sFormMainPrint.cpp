// The print-list tab of the main window.
#include "workspace/sFormMain.h"

#include "controls/Artwork.h"
#include "controls/ImgBtn.h"
#include "workspace/OrderCommands.h"

#include <QPushButton>

void TFormMain::buildPrintTab() {
    bsSkinButton1 = new QPushButton(QStringLiteral("即时帮助"), bsSkinTabSheet2);
    bsSkinButton1->setObjectName(QStringLiteral("bsSkinButton1"));
    bsSkinButton1->setGeometry(690, 8, 80, 24);
    QObject::connect(bsSkinButton1, &QPushButton::clicked, this, [this] { bsSkinButton1Click(); });
    ImgBtn41 = new TImgBtn(bsSkinTabSheet2);
    ImgBtn41->setObjectName(QStringLiteral("ImgBtn41"));
    fx::setButtonArt(*ImgBtn41, QStringLiteral("buttons/main/ImgBtn41"));
    ImgBtn41->move(690, 40);
    ImgBtn41->OnClick = [this](TImgBtn*) { ImgBtn41Click(); };
}

bool TFormMain::PrintKeyDown(int) { return false; }
void TFormMain::WriteBackPanels() {}
void TFormMain::printPageChange() { relayoutPending = false; }
void TFormMain::FormDeactivate() { WriteBackPanels(); }
void TFormMain::ImgBtn2Click() {}
void TFormMain::ImgBtn32Click() {
    if (orderCommands().upload)
        orderCommands().upload();
}

void TFormMain::ImgBtn35Click() {
    if (orderCommands().priceSummary)
        orderCommands().priceSummary();
}

void TFormMain::ImgBtn39Click() {
    if (orderCommands().priceList)
        orderCommands().priceList();
}
