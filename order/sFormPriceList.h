#pragma once
#include "platform/Form.h"

// Created at start-up; its contents come with the window's own work.
class TFormPriceList : public fx::Form {
public:
    TFormPriceList() : fx::Form(nullptr, true) {
        setObjectName(QStringLiteral("FormPriceList"));
        setWindowTitle(QStringLiteral("价格列表"));
        setClientSize(422, 229);
    }
};

inline TFormPriceList* FormPriceList = nullptr;
