#pragma once
#include <QStyledItemDelegate>

class QAbstractItemView;

namespace fx {

// Draws a list's cells as usual (a text wider than its column ends in "…")
// and shows a shortened text whole as the cell's tool tip. A tool tip the
// item carries itself wins; a text that fits has none.
class ElidedItemDelegate : public QStyledItemDelegate {
public:
    explicit ElidedItemDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}

    // Gives view this delegate for all its cells.
    static void install(QAbstractItemView* view);

    // Whether the cell's text is shortened where option says the cell stands.
    bool isShortened(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

} // namespace fx
