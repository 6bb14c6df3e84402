#pragma once
#include "platform/Dialogs.h"
#include "platform/Form.h"
#include "platform/image/ImageIO.h"

#include <QList>
#include <QRect>
#include <QString>
#include <memory>

class QAction;
class QLabel;
class QScrollArea;
class QScrollBar;
class QMenu;
class QMenuBar;
class QPushButton;
class SMyShape;
class TImgBtn;
class TFormIEPopup;

namespace fx {
class PageControl;
class SkinComboBox;
class ImageView;
class WebBrowser;
} // namespace fx

// Where the main window goes on a screen of a given width.
struct MainWindowPlacement {
    bool changes = false;       // false: the window keeps its place and size
    QRect rect;                 // left, top, width, height
    int screenMode = 1;         // 1: 800-pixel layout, 2: 1024-pixel layout
    bool relayout = false;      // the width changed: the print panels are laid out again
    bool hideMenuBar = false;   // only on a screen exactly 800 wide
};
MainWindowPlacement placeMainWindow(int screenWidth, int currentWidth);

// The client's one working window: menu bar and three tabs (photo library,
// print list, the service's web pages).
class TFormMain : public fx::Form {
public:
    TFormMain();
    ~TFormMain() override;

    // --- state shared by the tabs ---
    QList<SMyShape*>* photoList = nullptr;
    SMyShape* curPhoto = nullptr;
    QString curFolder;
    bool accountPageOpened = false;
    bool relayoutPending = false;
    int zoomStep = 0;
    bool batchCancelled = false;
    int checkedCount = 0;
    int printPagePos = 0;

    static QString SuggestPrintSize(int maxPixel);

    // --- the shell ---
    QMenuBar* bsSkinMainMenuBar1 = nullptr;
    fx::PageControl* bsSkinPageControl1 = nullptr;
    QWidget* bsSkinTabSheet1 = nullptr; // photo library
    QWidget* bsSkinTabSheet2 = nullptr; // print list
    QWidget* bsSkinTabSheet3 = nullptr; // web site
    fx::WebBrowser* CppWebBrowser1 = nullptr;
    QPushButton* bsSkinButton1 = nullptr; // help on the print tab
    QPushButton* bsSkinButton2 = nullptr; // help on the library tab
    TImgBtn* ImgBtn41 = nullptr;          // help centre, print tab
    // Menu items, named as the menu's components.
    QAction *O1 = nullptr, *N4 = nullptr, *N5 = nullptr, *N6 = nullptr, *N34 = nullptr,
            *N7 = nullptr, *N8 = nullptr, *N9 = nullptr, *N10 = nullptr, *N14 = nullptr,
            *N15 = nullptr, *N16 = nullptr, *N11 = nullptr, *N17 = nullptr, *N18 = nullptr,
            *N19 = nullptr, *N21 = nullptr, *N22 = nullptr, *N23 = nullptr, *N24 = nullptr,
            *N25 = nullptr, *N26 = nullptr, *N27 = nullptr, *N28 = nullptr, *N29 = nullptr,
            *N31 = nullptr;

    void N7Click();
    void N21Click();
    void N29Click();
    void N27Click();
    void N28Click();
    void N31Click();
    void N34Click();
    void ImgBtn41Click();
    void bsSkinButton1Click();
    void bsSkinButton2Click();
    void bsSkinPageControl1Change();
    void bsSkinPageControl1Changing(bool& allowChange);
    bool AppMessageHook(int virtualKey);
    void AppMinimizeHook();
    fx::WebBrowser* CppWebBrowser1NewWindow2();

    // --- photo library and editing (sFormMainLibrary.cpp, sFormMainEdit.cpp) ---
    void buildLibraryTab();
    bool LibraryKeyDown(int key);
    void ImgBtn1Click();  // import
    void ImgBtn3Click();  // copy the checked photos into a folder
    void ImgBtn4Click();  // select all
    void ImgBtn5Click();  // select none
    void ImgBtn8Click();  // slide show
    void ImgBtn9Click();  // rename
    void ImgBtn10Click(); // rotate left
    void ImgBtn11Click(); // rotate right
    void ImgBtn12Click(); // crop
    void ImgBtn13Click(); // zoom in
    void ImgBtn14Click(); // zoom out
    void ImgBtn15Click(); // delete
    void ImgBtn16Click(); // contrast
    void ImgBtn17Click(); // brightness
    void ImgBtn18Click(); // colour
    fx::SkinComboBox* bsSkinComboBox1 = nullptr; // the folder list
    // LIBRARY-MEMBERS: declarations of the library tab go here.
    QScrollArea* bsSkinScrollBox1 = nullptr; // the thumbnail box
    QWidget* thumbnailCanvas = nullptr;      // inside the box; the tiles' parent
    QScrollBar* bsSkinScrollBar1 = nullptr;  // horizontal
    QScrollBar* bsSkinScrollBar2 = nullptr;  // vertical
    fx::ImageView* ImageEnView1 = nullptr;   // the preview
    QLabel* bsSkinLabel1 = nullptr;          // file name
    QLabel* bsSkinLabel2 = nullptr;          // "文件名"
    QLabel* bsSkinLabel4 = nullptr;          // info line
    TImgBtn *ImgBtn1 = nullptr, *ImgBtn2 = nullptr, *ImgBtn3 = nullptr, *ImgBtn4 = nullptr,
            *ImgBtn5 = nullptr, *ImgBtn6 = nullptr, *ImgBtn7 = nullptr, *ImgBtn8 = nullptr,
            *ImgBtn9 = nullptr, *ImgBtn10 = nullptr, *ImgBtn11 = nullptr, *ImgBtn12 = nullptr,
            *ImgBtn13 = nullptr, *ImgBtn14 = nullptr, *ImgBtn15 = nullptr, *ImgBtn16 = nullptr,
            *ImgBtn17 = nullptr, *ImgBtn18 = nullptr, *ImgBtn56 = nullptr, *ImgBtn57 = nullptr;
    // The batch rotation's progress window; a window of its own so that it
    // still answers while the main window is held during the batch.
    std::unique_ptr<fx::ProgressDialog> bsSkinProgressDialog1;
    // How the previewed photo was saved (quality, resolution, EXIF, ICC): an
    // edit writes it back the same way.
    fx::SaveParams previewParams;

    void LayoutThumbnails();
    void ShowThumbnail(SMyShape* sender);
    void bsSkinComboBox1Change(); // loads the folder selected in the folder list
    // Makes the tile of one imported picture (the import worker's call on the
    // user-interface thread); realSize is the file's own pixel size.
    void AddThumbnail(const QString& fullPath, const QString& fileName, const QImage& picture,
                      QSize realSize);
    void ImgBtn6Click();  // previous
    void ImgBtn7Click();  // next
    void ImgBtn56Click(); // rotate the checked photos left
    void ImgBtn57Click(); // rotate the checked photos right
    void bsSkinProgressDialog1Cancel();
    // Writes the preview's picture over the selected photo and rebuilds its tile.
    void saveEditedPhoto();

private:
    void keepCheckedPhotos();
    void rotateSelected(int angle);
    void zoomPreview(bool in);
    void rotateChecked(int angle);
    void openAdjustment(int tab);
    void scrollToTile(SMyShape* tile);

public:
    // --- print list (sFormMainPrint.cpp) ---
    void buildPrintTab();
    bool PrintKeyDown(int key);
    void WriteBackPanels();
    void ImgBtn2Click();  // print the checked photos
    void ImgBtn32Click(); // upload (runs orderCommands().upload)
    void ImgBtn35Click(); // price summary (runs orderCommands().priceSummary)
    void ImgBtn39Click(); // price list (runs orderCommands().priceList)
    // The print list's part of the page control's change handler.
    void printPageChange();
    // PRINT-MEMBERS: declarations of the print tab go here.

protected:
    void FormCreate() override;
    void FormActivate() override;
    void FormDeactivate() override;
    void FormResize() override;
    void FormDestroy() override;
    void FormClose(fx::CloseAction& action) override;
    bool event(QEvent* e) override;

private:
    void buildMenu();
    void openHelpFile();
    void startUpdater(bool hidden);
    void showHelpPicture(const QString& fileName);
};

extern TFormMain* FormMain;
