#pragma once
#include "platform/Form.h"
#include "workspace/AdjustMath.h"

class QGroupBox;
class QPushButton;
class QSlider;
namespace fx {
class PageControl;
class SpinEdit;
} // namespace fx

// The adjustment dialog: contrast, brightness and the three colour levels of
// the selected photo, previewed live on the library's preview and written to
// the photo after a confirmation.
class TFormAdj : public fx::Form {
public:
    enum class Tab { Contrast = 0, Brightness = 1, Colour = 2 };

    TFormAdj();

    // The preview's display adjustments as they were when the dialog opened.
    int savedContrast = 0;
    int savedOffsetR = 0;
    int savedOffsetG = 0;
    int savedOffsetB = 0;

    fx::PageControl* bsSkinPageControl1 = nullptr;
    QWidget* bsSkinTabSheet1 = nullptr; // contrast
    QWidget* bsSkinTabSheet2 = nullptr; // brightness
    QWidget* bsSkinTabSheet3 = nullptr; // colour
    QSlider* TrackBar1 = nullptr;       // contrast 0..100
    QSlider* TrackBar6 = nullptr;       // brightness -512..512
    QSlider* TrackBar2 = nullptr;       // red -255..255
    QSlider* TrackBar3 = nullptr;       // green
    QSlider* TrackBar4 = nullptr;       // blue
    fx::SpinEdit* bsSkinSpinEdit5 = nullptr;
    fx::SpinEdit* bsSkinSpinEdit4 = nullptr;
    fx::SpinEdit* bsSkinSpinEdit1 = nullptr;
    fx::SpinEdit* bsSkinSpinEdit2 = nullptr;
    fx::SpinEdit* bsSkinSpinEdit3 = nullptr;
    QPushButton* bsSkinButton1 = nullptr; // 确定(&O)
    QPushButton* bsSkinButton2 = nullptr; // 取消(&C)

    // Saves the preview's adjustments, sets the controls of the tab and shows
    // the dialog modally.
    void openOn(Tab tab);

    void TrackBar1Change();
    void TrackBar6Change();
    void TrackBar2Change();
    void TrackBar3Change();
    void TrackBar4Change();
    void bsSkinSpinEdit5Change();
    void bsSkinSpinEdit4Change();
    void bsSkinSpinEdit1Change();
    void bsSkinSpinEdit2Change();
    void bsSkinSpinEdit3Change();
    void bsSkinButton1Click();
    void bsSkinButton2Click();

private:
    DisplayAdjust saved() const;
    DisplayAdjust shown() const;
    void display(const DisplayAdjust& adjust);
    void restoreSaved();
    // Moves a bar to its edit's value (the bar keeps it in range), and back.
    static void follow(QSlider* bar, fx::SpinEdit* edit);
    static void follow(fx::SpinEdit* edit, QSlider* bar);
};

inline TFormAdj* FormAdj = nullptr;
