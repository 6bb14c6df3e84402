#pragma once
#include "platform/Form.h"

class QFrame;
class QGroupBox;
class QLabel;
class TImgBtn;
class sPicAdjPanel;
namespace fx {
class SkinComboBox;
class SpinEdit;
} // namespace fx

// The single-photo print dialog ("图片设定"): one photo of the print list on
// a large crop panel where the crop window can be placed precisely, with its
// size, quantity, fill and fit, rotation, cancelling its print and copying
// it into the print list. Confirming hands the settings back to the print
// panel it was opened from (TFormMain::sPicAdjPanel1DblClick).
class TFormAdjDetail : public fx::Form {
public:
    TFormAdjDetail();
    ~TFormAdjDetail() override;

    // Initialises the dialog from a print panel and shows it modally; ordinal
    // is the photo's position (from 1) among the checked photos. Answers the
    // modal result.
    int openFor(sPicAdjPanel* source, int ordinal);

    QGroupBox* bsSkinGroupBox1 = nullptr;
    TImgBtn* ImgBtn1 = nullptr;  // confirm
    TImgBtn* ImgBtn2 = nullptr;  // rotate left
    TImgBtn* ImgBtn3 = nullptr;  // rotate right
    TImgBtn* ImgBtn4 = nullptr;  // fill
    TImgBtn* ImgBtn5 = nullptr;  // cancel this photo's print
    TImgBtn* ImgBtn6 = nullptr;  // fit
    TImgBtn* ImgBtn36 = nullptr; // copy this photo
    sPicAdjPanel* sPicAdjPanel1 = nullptr;
    QLabel* bsSkinLabel2 = nullptr; // file name
    QLabel* bsSkinLabel3 = nullptr; // pixel size
    QLabel* bsSkinStdLabel9 = nullptr;
    fx::SkinComboBox* bsSkinComboBox3 = nullptr; // print size
    QLabel* bsSkinStdLabel10 = nullptr;
    fx::SpinEdit* bsSkinSpinEdit2 = nullptr; // quantity
    QLabel* bsSkinStdLabel12 = nullptr;
    QLabel* bsSkinStdLabel11 = nullptr; // suggested size
    QFrame* Panel1 = nullptr;

    bool pictureRotated = false; // the photo's file was turned while open
    bool photoCopied = false;    // a duplicate joined the print list while open
    int photoOrdinal = 0;

    void ImgBtn1Click();
    void ImgBtn2Click();
    void ImgBtn3Click();
    void ImgBtn4Click();
    void ImgBtn6Click();
    void bsSkinComboBox3Change();
    void bsSkinSpinEdit2Change();
    void ImgBtn5Click();
    void ImgBtn36Click();

private:
    void rotate(bool left);
    int duplicatePosition() const;

    sPicAdjPanel* source_ = nullptr;
    // Where the duplicates of this opening go: before the photo shown, and
    // each later one before the one made earlier.
    int insertAt_ = -1;
};

inline TFormAdjDetail* FormAdjDetail = nullptr;
