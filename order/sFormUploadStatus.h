#pragma once
#include "platform/Form.h"

// Created at start-up; its contents come with the window's own work.
class TFormUploadStatus : public fx::Form {
public:
    TFormUploadStatus() : fx::Form(nullptr, true) {
        setObjectName(QStringLiteral("FormUploadStatus"));
        setWindowTitle(QStringLiteral("上传进度"));
        setClientSize(465, 285);
    }
};

inline TFormUploadStatus* FormUploadStatus = nullptr;
