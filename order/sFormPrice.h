#pragma once
#include "platform/Form.h"

#include <QStringList>

class QPlainTextEdit;
class QPushButton;

// The price summary: the prints picked per size and the price table, as
// lines of text in a read-only box.
class TFormPrice : public fx::Form {
public:
    TFormPrice();

    // Replaces the box's lines.
    void showLines(const QStringList& lines);
    QStringList lines() const;

    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* bsSkinButton1 = nullptr; // "确定"
};

inline TFormPrice* FormPrice = nullptr;
