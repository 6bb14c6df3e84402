#pragma once
#include <QString>

class QLabel;

// The look of a print panel's file-name label: the skin's "label2" while the
// photo is printed, "label3" with "已取消冲印" once its print is cancelled.
class PrintLook {
public:
    static void setNameLook(QLabel* label, bool cancelled);
    // "label2" or "label3": the look a label was given.
    static QString lookOf(const QLabel* label);
    static QString cancelledText() { return QStringLiteral("已取消冲印"); }
};
