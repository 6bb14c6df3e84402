#pragma once
#include "platform/Form.h"

// Created at start-up; its contents come with the window's own work.
class TFormPay : public fx::Form {
public:
    TFormPay() : fx::Form(nullptr, true) {
        setObjectName(QStringLiteral("FormPay"));
        setWindowTitle(QStringLiteral("朗印帐户支付向导"));
        setClientSize(413, 272);
    }
};

inline TFormPay* FormPay = nullptr;
