#pragma once
#include "platform/Form.h"

// The order-number wizard: created at start-up and never shown.
class TFormMDWiz : public fx::Form {
public:
    TFormMDWiz() : fx::Form(nullptr, true) {
        setObjectName(QStringLiteral("FormMDWiz"));
        setWindowTitle(QStringLiteral("冲印向导"));
        setClientSize(413, 269);
    }
};

inline TFormMDWiz* FormMDWiz = nullptr;
