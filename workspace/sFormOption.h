#pragma once
#include "platform/Form.h"

#include <QStringList>

class QLineEdit;
class QPushButton;
class QToolButton;

// The options: the folders mapped to the eight input media, and the output
// folder, kept in the settings store.
class TFormOption : public fx::Form {
public:
    TFormOption();

    // 0: output folder; 1..8: camera, CD, CF, SD, xD, USB, mobile disk,
    // memory stick.
    QStringList folderPaths;
    static const QString unsetFolder; // "xxx:\", a path on no real drive
    // Registry value names, in the order of folderPaths.
    static const QStringList valueNames;

    // Fills folderPaths from the settings store (start-up). Never reports.
    void readFolderSettings();

    QLineEdit* edits[8] = {};             // EditSmxj .. EditJyb
    QToolButton* browse[8] = {};          // SpeedButton2 .. SpeedButton9
    QPushButton* bsSkinButton1 = nullptr; // Cancel
    QPushButton* bsSkinButton2 = nullptr; // OK

    void bsSkinButton1Click();
    void bsSkinButton2Click();
    void SpeedButtonClick(int row);

protected:
    void FormShow() override;

private:
    // Writes folderPaths into the store; stops silently at the first error.
    void writeFolderSettings();
};

inline TFormOption* FormOption = nullptr;
