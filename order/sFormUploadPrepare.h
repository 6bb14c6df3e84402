#pragma once
#include "platform/Form.h"

// Created at start-up; its contents come with the window's own work.
class TFormUploadPrepare : public fx::Form {
public:
    TFormUploadPrepare() : fx::Form(nullptr, true) {
        setObjectName(QStringLiteral("FormUploadPrepare"));
        setWindowTitle(QStringLiteral("准备上传"));
        setClientSize(351, 117);
    }
};

inline TFormUploadPrepare* FormUploadPrepare = nullptr;
