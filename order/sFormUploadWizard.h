#pragma once
#include "platform/Form.h"

// Created at start-up; its contents come with the window's own work.
class TFormUploadWizard : public fx::Form {
public:
    TFormUploadWizard() : fx::Form(nullptr, true) {
        setObjectName(QStringLiteral("FormUploadWizard"));
        setWindowTitle(QStringLiteral("冲印向导"));
        setClientSize(413, 269);
    }
};

inline TFormUploadWizard* FormUploadWizard = nullptr;
