#pragma once
#include "platform/Form.h"

// Created at start-up; its contents come with the window's own work.
class TFormAdjDetail : public fx::Form {
public:
    TFormAdjDetail() : fx::Form(nullptr, true) {
        setObjectName(QStringLiteral("FormAdjDetail"));
        setWindowTitle(QStringLiteral("图片设定"));
        setClientSize(671, 568);
    }
};

inline TFormAdjDetail* FormAdjDetail = nullptr;
