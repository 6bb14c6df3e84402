/*
 * Turns the header's resize signals and the mouse presses on its viewport into begin, step and end
 * notifications. tracking_ marks a resize that has begun, and dragging_ a mouse button held on the
 * header. A step that comes while no button is held begins and ends a resize at once. A step
 * during a press waits for the release, which ends it with the last column and width seen.
 */
#include "order/ListViewEx.h"

#include "platform/ElidedItemDelegate.h"

#include <QEvent>
#include <QHeaderView>

TListViewEx::TListViewEx(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    fx::ElidedItemDelegate::install(this);
    // A press on the header begins a drag of a divider; its release ends it.
    header()->viewport()->installEventFilter(this);
    connect(header(), &QHeaderView::sectionResized, this,
            [this](int column, int oldWidth, int newWidth) {
                sectionResized(column, oldWidth, newWidth);
            });
}

void TListViewEx::DoBeginColumnResize(int columnIndex, int columnWidth) {
    if (OnBeginColumnResize)
        OnBeginColumnResize(this, columnIndex, columnWidth);
}

void TListViewEx::DoEndColumnResize(int columnIndex, int columnWidth) {
    if (OnEndColumnResize)
        OnEndColumnResize(this, columnIndex, columnWidth);
}

void TListViewEx::DoColumnResize(int columnIndex, int columnWidth) {
    if (OnColumnResize)
        OnColumnResize(this, columnIndex, columnWidth);
}

void TListViewEx::sectionResized(int column, int oldWidth, int newWidth) {
    // Only the first step of a resize reports a begin, with the width from before it.
    if (!tracking_) {
        tracking_ = true;
        DoBeginColumnResize(column, oldWidth);
    }
    trackColumn_ = column;
    trackWidth_ = newWidth;
    DoColumnResize(column, newWidth);
    // With no press held, as for a width set from code, the same step is also the end.
    if (!dragging_) {
        tracking_ = false;
        DoEndColumnResize(column, newWidth);
    }
}

bool TListViewEx::eventFilter(QObject* watched, QEvent* event) {
    if (watched == header()->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            dragging_ = true;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            dragging_ = false;
            // A press and release that resized nothing report no end.
            if (tracking_) {
                tracking_ = false;
                DoEndColumnResize(trackColumn_, trackWidth_);
            }
        }
    }
    // The event is passed on to the base class's filter rather than consumed here.
    return QTreeWidget::eventFilter(watched, event);
}
