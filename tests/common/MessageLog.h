#pragma once
// Answers every message box with OK and keeps its text, for as long as it
// lives: tests read what the customer would have been told.
#include "platform/Dialogs.h"
#include "platform/Form.h"

#include <QStringList>

class MessageLog {
public:
    MessageLog() {
        fx::dialogHooks().messageBox = [this](const QString& text, fx::MsgType, fx::MsgButtons) {
            texts << text;
            return int(fx::mrOk);
        };
    }
    ~MessageLog() { fx::dialogHooks().messageBox = nullptr; }
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;
    QStringList texts;
};
