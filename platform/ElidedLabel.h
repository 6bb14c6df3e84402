#pragma once
#include <QLabel>

namespace fx {

// A one-line label for names of any length (file names, print sizes): a name
// wider than the label ends in "…" instead of being cut at the label's edge,
// and the whole name shows as the label's tool tip. text() is always the
// whole name; the label shows it as plain text.
class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    // What the label shows: the whole text, or as much of it as fits
    // followed by "…".
    QString shownText() const;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
};

// A shortened text's tool tip: the whole text, shown as plain text even when
// it looks like markup (a file name or a service's text may).
QString plainToolTip(const QString& text);

} // namespace fx
