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
    // Sets a box up for summary lines, which are laid out in columns of
    // characters: fixed-width font, no wrapping. The order wizard's cost
    // summary box is set up the same way.
    static void setUpSummaryBox(QPlainTextEdit* box);
    QStringList lines() const;

    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* bsSkinButton1 = nullptr; // "确定"
};

inline TFormPrice* FormPrice = nullptr;
