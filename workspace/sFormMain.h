#pragma once
#include "platform/Dialogs.h"
#include "platform/ElidedLabel.h"
#include "platform/Form.h"
#include "platform/image/ImageIO.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QFrame;
class MySpeedButton;
class sPicAdjPanel;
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
class SpinEdit;
class ImageView;
class WebBrowser;
} // namespace fx

// Where the main window goes on a screen of a given width.
struct MainWindowPlacement {
    bool changes = false;     // false: the window keeps its place and size
    QRect rect;               // the whole window, frame included
    QSize clientSize;         // what is left inside the frame
    int screenMode = 1;       // 1: 800-pixel layout, 2: 1024-pixel layout
    bool relayout = false;    // the width changed: the print panels are laid out again
    bool hideMenuBar = false; // only on a screen exactly 800 wide
};
// currentWidth and frame: the window's present width, frame included, and
// the frame's extent (empty while the window manager has not framed it).
MainWindowPlacement placeMainWindow(int screenWidth, int currentWidth, QSize frame = QSize(0, 0));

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
    void ImgBtn1Click();                         // import
    void ImgBtn3Click();                         // copy the checked photos into a folder
    void ImgBtn4Click();                         // select all
    void ImgBtn5Click();                         // select none
    void ImgBtn8Click();                         // slide show
    void ImgBtn9Click();                         // rename
    void ImgBtn10Click();                        // rotate left
    void ImgBtn11Click();                        // rotate right
    void ImgBtn12Click();                        // crop
    void ImgBtn13Click();                        // zoom in
    void ImgBtn14Click();                        // zoom out
    void ImgBtn15Click();                        // delete
    void ImgBtn16Click();                        // contrast
    void ImgBtn17Click();                        // brightness
    void ImgBtn18Click();                        // colour
    fx::SkinComboBox* bsSkinComboBox1 = nullptr; // the folder list
    // LIBRARY-MEMBERS: declarations of the library tab go here.
    QScrollArea* bsSkinScrollBox1 = nullptr; // the thumbnail box
    QWidget* thumbnailCanvas = nullptr;      // inside the box; the tiles' parent
    QScrollBar* bsSkinScrollBar1 = nullptr;  // horizontal
    QScrollBar* bsSkinScrollBar2 = nullptr;  // vertical
    fx::ImageView* ImageEnView1 = nullptr;   // the preview
    fx::ElidedLabel* bsSkinLabel1 = nullptr; // file name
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
    // Runs an edit of the preview's picture; when it cannot get its memory
    // the picture stays, the customer is told that the photo is unchanged
    // (notDone), and false comes back.
    bool editPreview(const std::function<void(QImage&)>& edit, const QString& notDone);
    void zoomPreview(bool in);
    void rotateChecked(int angle);
    void openAdjustment(int tab);
    void scrollToTile(SMyShape* tile);
    // Says so and answers true when an edit would lose what the previewed
    // file holds beyond one picture at 8 bits (frames, pages, deeper samples).
    bool refuseLossyEdit();
    // The info line for the selected photo and the preview's picture.
    void refreshInfoLine();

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
    // One of the six print panels with the controls around it (panel n has
    // Tag n; the controls carry the layout's names as object names).
    struct PrintSlot {
        QFrame* group = nullptr;              // bsSkinPanel11..16
        sPicAdjPanel* panel = nullptr;        // sPicAdjPanel1..6
        fx::ElidedLabel* nameLabel = nullptr; // bsSkinLabel2, 5, 8, 11, 14, 17
        QLabel* pixelLabel = nullptr;         // bsSkinLabel3, 6, 9, 12, 15, 18
        QLabel* suggestLabel = nullptr;       // bsSkinStdLabel11, 4, 16, 20, 24, 28
        fx::SkinComboBox* sizeList = nullptr; // bsSkinComboBox3..8
        fx::SpinEdit* quantity = nullptr;     // bsSkinSpinEdit2..7
        TImgBtn* rotateLeft = nullptr;        // ImgBtn19, 21, ... 29
        TImgBtn* rotateRight = nullptr;       // ImgBtn20, 22, ... 30
        MySpeedButton* fill = nullptr;        // SpeedButton29, 34, ... 54
        MySpeedButton* fit = nullptr;         // SpeedButton30, 35, ... 55
        MySpeedButton* glossy = nullptr;      // MySpeedButton1, 3, ... 11
        MySpeedButton* matte = nullptr;       // MySpeedButton2, 4, ... 12
        QLabel* sizeCaption = nullptr;        // "规格"
        QLabel* quantityCaption = nullptr;    // "数量"
        QLabel* suggestCaption = nullptr;     // "建议"
        // The panel's isSelected as the fill or the last write-back left
        // it: only a change made on the page since then is the panel's to
        // write, so a check changed in the library meanwhile stands.
        bool shownSelected = true;
    };
    static constexpr int kPrintSlots = 6;
    std::array<PrintSlot, kPrintSlots> printSlots;
    QLabel* bsSkinStdLabel8 = nullptr;           // page label
    QScrollBar* bsSkinScrollBar3 = nullptr;      // page position
    fx::SkinComboBox* bsSkinComboBox2 = nullptr; // apply to all: size
    fx::SkinComboBox* bsSkinComboBox9 = nullptr; // apply to all: paper
    fx::SpinEdit* bsSkinSpinEdit1 = nullptr;     // apply to all: quantity
    QList<QLabel*> applyCaptions;                // "全部冲印", "各", "张"
    TImgBtn *ImgBtn31 = nullptr, *ImgBtn32 = nullptr, *ImgBtn33 = nullptr, *ImgBtn34 = nullptr,
            *ImgBtn35 = nullptr, *ImgBtn36 = nullptr, *ImgBtn39 = nullptr;

    // slot: 1..6 throughout, as the panels' Tags.
    PrintSlot& printSlot(int slot) { return printSlots[size_t(slot - 1)]; }
    // The photo a panel shows, when the list still holds it where the panel
    // says, under the panel's name and path; otherwise none.
    SMyShape* photoOfPanel(const sPicAdjPanel* panel) const;
    // A photo's file was turned from the print tab: the library's preview,
    // if it shows that photo, loads it again, so a later edit there does not
    // write the picture from before the turn over it.
    void previewFollowsFile(const QString& path);
    void ResetPanels();
    void FillPanel(int slot, SMyShape* photo, int index);
    void LayoutPrintPanels();
    void ImgBtn31Click();          // back to the library
    void ImgBtn33Click();          // previous page
    void ImgBtn34Click();          // next page
    void bsSkinScrollBar3Change(); // page change
    // Leaving the print tab (the page control's changing event).
    void printPageChanging();
    // Right-click on a print panel: its name label shows whether it is printed.
    void sPicAdjPanelMouseUp(sPicAdjPanel* sender, Qt::MouseButton button);
    void sPicAdjPanel1DblClick(sPicAdjPanel* sender); // all six: the single-photo dialog
    // The print settings of one slot (sFormMainPrintSettings.cpp).
    void ResetPanelOffsets(int slot);
    void rotatePanel(int slot, bool left); // ImgBtn19Click .. ImgBtn30Click
    void fillClick(int slot);              // SpeedButton29Click, 34, ... 54
    void fitClick(int slot);               // SpeedButton30Click, 35, ... 55
    void sizeListChange(int slot);         // bsSkinComboBox3Change .. 8
    void quantityChange(int slot);         // bsSkinSpinEdit2Change .. 7
    void MySpeedButton1Click();            // glossy, all six
    void MySpeedButton2Click();            // matte, all six
    void ImgBtn36Click();                  // apply to all checked photos

private:
    void buildPrintSlot(int slot);
    void buildPrintBars();
    void placePrintSlot(int slot, int mode);
    void placePrintBars(int mode);
    void enterPrintList();
    // Clears the panels, counts the checked photos and fills the page that
    // starts at ordinal start.
    void fillPrintPage(int start);
    void setPrintScrollMax(int maximum);
    void showLibraryTab();
    void setPaper(int code);
    void applyAdjDetail(sPicAdjPanel* panel);

public:
protected:
    void FormCreate() override;
    void FormActivate() override;
    void FormDeactivate() override;
    void FormResize() override;
    void FormDestroy() override;
    void FormClose(fx::CloseAction& action) override;
    bool event(QEvent* e) override;

private:
    // The frame's extent when the window was last placed.
    QSize placedFrame_;
    void buildMenu();
    void openHelpFile();
    void startUpdater(bool hidden);
    void showHelpPicture(const QString& fileName);
};

extern TFormMain* FormMain;
