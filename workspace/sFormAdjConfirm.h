#pragma once
#include "platform/Form.h"

class QGroupBox;
class QPushButton;

// Asks whether the adjustments made in the adjustment dialog are saved:
// Yes (mrYes), No (mrNo) or Cancel (mrCancel, back to the dialog).
class TFormAdjConfirm : public fx::Form {
public:
    TFormAdjConfirm();

    QGroupBox* bsSkinGroupBox1 = nullptr;
    QPushButton* bsSkinButton1 = nullptr; // 取消
    QPushButton* bsSkinButton2 = nullptr; // 否
    QPushButton* bsSkinButton3 = nullptr; // 是
};

inline TFormAdjConfirm* FormAdjConfirm = nullptr;
