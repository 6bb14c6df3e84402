#pragma once
#include "platform/Form.h"

class QLabel;
class QPushButton;

// The about box.
class TFormAbout : public fx::Form {
public:
    TFormAbout();
    QLabel* Image1 = nullptr; // banner
    QLabel* Label1 = nullptr; // the text lines, the mail link in the eighth
    QPushButton* bsSkinButton1 = nullptr;
    // The support address the link writes to.
    static QString supportMail();
    // The pitch of the text lines, in pixels.
    static constexpr int kLinePitch = 13;
    void Label2Click();
};

inline TFormAbout* FormAbout = nullptr;
