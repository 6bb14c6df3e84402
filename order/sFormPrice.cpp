/*
 * Shows a modal price list: a read-only text box without wrapping and with a fixed-width font,
 * holding the given lines, and one button that closes the window with mrOk. showLines joins the
 * lines with line breaks, and lines splits the box's text back at them.
 */
#include "order/sFormPrice.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>

TFormPrice::TFormPrice() : fx::Form(nullptr, true) {
    setObjectName(QStringLiteral("FormPrice"));
    setWindowTitle(QStringLiteral("详细价格清单"));
    setWindowFlags(Qt::Dialog);
    setCaptionButtons(fx::CaptionButtons::Close);
    setClientSize(516, 360);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(8, 8, 500, 308);
    setUpSummaryBox(Memo1);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    bsSkinButton1 = new QPushButton(QStringLiteral("确定"), this);
    bsSkinButton1->setObjectName(QStringLiteral("bsSkinButton1"));
    bsSkinButton1->setGeometry(218, 326, 80, 26);
    QObject::connect(bsSkinButton1, &QPushButton::clicked, this,
                     [this] { setModalResult(fx::mrOk); });
}

void TFormPrice::setUpSummaryBox(QPlainTextEdit* box) {
    box->setReadOnly(true);
    // Without wrapping, each line stays on one row, and with equally wide characters, text laid
    // out in columns stays lined up. Long lines scroll sideways instead.
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

void TFormPrice::showLines(const QStringList& lines) {
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
}

QStringList TFormPrice::lines() const {
    // An empty box splits into one empty string, not an empty list.
    return Memo1->toPlainText().split(QLatin1Char('\n'));
}
