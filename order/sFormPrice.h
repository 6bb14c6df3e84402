#pragma once
#include "platform/Form.h"

// Created at start-up; its contents come with the window's own work.
class TFormPrice : public fx::Form {
public:
    TFormPrice() : fx::Form(nullptr, true) {
        setObjectName(QStringLiteral("FormPrice"));
        setWindowTitle(QStringLiteral("详细价格清单"));
        setClientSize(516, 360);
    }
};

inline TFormPrice* FormPrice = nullptr;
