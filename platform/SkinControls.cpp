#include "platform/SkinControls.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QTabBar>

namespace fx {

SkinComboBox::SkinComboBox(QWidget* parent) : QComboBox(parent) {
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int) {
        if (onClick)
            onClick();
    });
    connect(this, &QComboBox::currentIndexChanged, this, [this](int) {
        // Only the user's choices count as a change; code goes through
        // setItemIndex, which fires onClick instead.
        if (view() && view()->isVisible() && onChange)
            onChange();
    });
}

void SkinComboBox::setItemIndex(int index) {
    if (index < 0 || index >= count()) {
        keptText_ = text();
        const QSignalBlocker block(this);
        setCurrentIndex(-1);
        setPlaceholderText(keptText_);
        return;
    }
    {
        const QSignalBlocker block(this);
        setCurrentIndex(index);
    }
    if (onClick)
        onClick();
}

QString SkinComboBox::text() const {
    if (isEditable())
        return currentText();
    return currentIndex() >= 0 ? currentText() : keptText_;
}

void SkinComboBox::setText(const QString& text) {
    if (isEditable()) {
        setEditText(text);
        return;
    }
    const int i = findText(text);
    const QSignalBlocker block(this);
    if (i >= 0) {
        setCurrentIndex(i);
    } else {
        keptText_ = text;
        setCurrentIndex(-1);
        setPlaceholderText(text);
    }
}

PageControl::PageControl(QWidget* parent) : QTabWidget(parent) {
    tabBar()->installEventFilter(this);
    connect(this, &QTabWidget::currentChanged, this, [this](int) {
        if (onChange)
            onChange();
    });
}

bool PageControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tabBar() && onChanging &&
        (event->type() == QEvent::MouseButtonPress ||
         event->type() == QEvent::MouseButtonDblClick)) {
        auto* me = static_cast<QMouseEvent*>(event);
        const int at = tabBar()->tabAt(me->position().toPoint());
        if (at >= 0 && at != currentIndex()) {
            bool allow = true;
            onChanging(allow);
            if (!allow)
                return true;
        }
    }
    return QTabWidget::eventFilter(watched, event);
}

QWidget* Notebook::addPage(const QString& name) {
    auto* w = new QWidget(this);
    w->setObjectName(name);
    pages_.insert(name, w);
    addWidget(w);
    return w;
}

void Notebook::setActivePage(const QString& name) {
    if (QWidget* w = pages_.value(name))
        setCurrentWidget(w);
}

QString Notebook::activePage() const {
    return currentWidget() ? currentWidget()->objectName() : QString();
}

Gauge::Gauge(QWidget* parent) : QProgressBar(parent) {
    setRange(0, 100);
    setValue(0);
}

SpinEdit::SpinEdit(QWidget* parent, int minimum, int maximum) : QSpinBox(parent) {
    setRange(minimum, maximum);
    setValue(minimum);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

} // namespace fx
