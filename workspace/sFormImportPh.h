#pragma once
#include "platform/Dialogs.h"
#include "platform/Form.h"

#include <QString>

class QGroupBox;
class TImgBtn;

// The picture-source dialog: nine sources, each opening the folder chooser at
// its mapped folder from the options.
class TFormImportPhoto : public fx::Form {
public:
    TFormImportPhoto();

    // The folder chosen here, or the folder to load set by the folder list;
    // the import worker reads it.
    QString folderPath;

    QGroupBox* bsSkinGroupBox1 = nullptr;
    TImgBtn *ImgBtn1 = nullptr, *ImgBtn2 = nullptr, *ImgBtn3 = nullptr, *ImgBtn4 = nullptr,
            *ImgBtn5 = nullptr, *ImgBtn6 = nullptr, *ImgBtn7 = nullptr, *ImgBtn8 = nullptr,
            *ImgBtn9 = nullptr;
    // Also lent to the main window's copy command: it opens where it was left.
    fx::FolderChooser bsSkinSelectDirectoryDialog1;

    void ImgBtn1Click(); // digital camera
    void ImgBtn2Click(); // any folder
    void ImgBtn3Click(); // CD
    void ImgBtn4Click(); // CF
    void ImgBtn5Click(); // SD
    void ImgBtn6Click(); // xD
    void ImgBtn7Click(); // USB
    void ImgBtn8Click(); // mobile disk
    void ImgBtn9Click(); // memory stick

private:
    // entry: the options' folder entry to open at, or -1 for where the
    // chooser was left.
    void chooseFolder(int entry);
};

inline TFormImportPhoto* FormImportPhoto = nullptr;
