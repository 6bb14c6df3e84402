/*
 * Builds the print-list tests on the workspace fixture, adding a single-photo dialog that lives
 * for one test. It also gives helpers that load a folder of pictures and then read back the names
 * the print slots show and the photos left checked.
 */
#include "PrintListFixture.h"

#include "controls/SMyShape.h"
#include "controls/sPicAdjPanel.h"
#include "workspace/sFormAdjDetail.h"
#include "workspace/sFormMain.h"

void PrintListFixture::SetUp() {
    WorkspaceFixture::SetUp();
    FormAdjDetail = new TFormAdjDetail();
    FormAdjDetail->doCreate();
}

// Undoes SetUp in reverse order: the dialog goes before the workspace base is torn down.
void PrintListFixture::TearDown() {
    FormAdjDetail->destroyForm();
    FormAdjDetail = nullptr;
    WorkspaceFixture::TearDown();
}

QList<SMyShape*> PrintListFixture::checkedPhotos(int n, QSize size) {
    QStringList names;
    // Names are zero-padded to two digits, e.g. n = 3 gives p01.jpg, p02.jpg, p03.jpg.
    for (int i = 1; i <= n; ++i)
        names << QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
    loadFolder(makeFolder(QStringLiteral("photos%1").arg(n), names, size));
    FormMain->ImgBtn4Click();
    // Returns the whole photo list after the click, not a filtered one.
    return *FormMain->photoList;
}

sPicAdjPanel* PrintListFixture::panel(int slot) {
    return FormMain->printSlot(slot).panel;
}

QStringList PrintListFixture::shownNames() {
    QStringList names;
    // An empty panel yields an empty string, so each entry stays at its slot's position.
    for (int slot = 1; slot <= TFormMain::kPrintSlots; ++slot)
        names << (panel(slot)->isEmpty ? QString() : panel(slot)->FileName);
    return names;
}

QStringList PrintListFixture::checkedNames() {
    QStringList names;
    // Null entries are skipped.
    for (SMyShape* photo : *FormMain->photoList)
        if (photo && photo->GetCheck())
            names << photo->FileName();
    return names;
}
