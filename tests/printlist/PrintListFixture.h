#pragma once
#include "workspace/WorkspaceFixture.h"

#include <QSize>
#include <QStringList>

class sPicAdjPanel;
class SMyShape;

// The real main window with the single-photo dialog, and folders of checked
// photos to print.
class PrintListFixture : public WorkspaceFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads a folder of n pictures p01.jpg .. and checks them all; answers
    // the photos in list order.
    QList<SMyShape*> checkedPhotos(int n, QSize size = {60, 40});
    static sPicAdjPanel* panel(int slot);
    // The file names the six panels show ("" for an empty panel).
    static QStringList shownNames();
    // The checked photos' names in list order.
    static QStringList checkedNames();
};
