/*
 * Extends Qt controls with callback members. SkinComboBox uses pendingChange_ to tell user picks
 * from code changes: its setters block signals and clear the flag. PageControl filters its tab
 * bar's clicks, keys and wheel turns and sends each intended page to onChanging before Qt acts.
 * Notebook keeps its stacked pages by name. SpinEdit clamps typed numbers to its range rather than
 * rejecting them.
 */
#include "platform/SkinControls.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <QTabBar>
#include <algorithm>

namespace fx {

SkinComboBox::SkinComboBox(QWidget* parent) : QComboBox(parent) {
    // Qt moves the index before it reports the user's pick (popup, keys or
    // wheel); a pick counts as a change when the index moved on the way.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int) { pendingChange_ = true; });
    // The combo box selects the first item of an empty list by itself; that
    // is no pick of the user's. Its own handler runs before these.
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this] { pendingChange_ = false; });
    connect(model(), &QAbstractItemModel::rowsRemoved, this, [this] { pendingChange_ = false; });
    // If the user picks the item already shown, activated fires without currentIndexChanged, so
    // only onClick runs. A pick that moved the index runs onChange first, then onClick.
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int) {
        const bool changed = pendingChange_;
        pendingChange_ = false;
        if (changed && onChange)
            onChange();
        if (onClick)
            onClick();
    });
}

void SkinComboBox::setItemIndex(int index) {
    pendingChange_ = false;
    if (index < 0 || index >= count()) {
        // The text is read before the index is cleared, because text() afterwards would only
        // return keptText_.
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
    // onClick fires even when the index did not change. The out-of-range path returns before this
    // and fires nothing.
    if (onClick)
        onClick();
}

QString SkinComboBox::text() const {
    if (isEditable())
        return currentText();
    return currentIndex() >= 0 ? currentText() : keptText_;
}

void SkinComboBox::setText(const QString& text) {
    pendingChange_ = false;
    if (isEditable()) {
        setEditText(text);
        return;
    }
    // If the text is not found, the box shows no item and keeps the text as its placeholder, as
    // setItemIndex does.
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

bool PageControl::mayChangeTo(int index) {
    // Moves to no tab, to the page already shown, or with no handler are allowed without asking.
    if (index < 0 || index == currentIndex() || !onChanging)
        return true;
    bool allow = true;
    onChanging(allow);
    return allow;
}

int PageControl::targetOfKey(const QKeyEvent* e, bool onTabBar) const {
    const int n = count(), at = currentIndex();
    if (n == 0)
        return -1;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const bool back = (e->modifiers() & Qt::ShiftModifier) || e->key() == Qt::Key_Backtab;
    if (ctrl && (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab))
        return (at + (back ? n - 1 : 1)) % n;
    // Off the tab bar, only Ctrl+Tab turns the page. Arrows at either end give -1 and do not wrap.
    if (!onTabBar)
        return -1;
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        return at > 0 ? at - 1 : -1;
    case Qt::Key_Right:
    case Qt::Key_Down:
        return at + 1 < n ? at + 1 : -1;
    case Qt::Key_Home:
        return 0;
    case Qt::Key_End:
        return n - 1;
    default:
        return -1;
    }
}

bool PageControl::eventFilter(QObject* watched, QEvent* event) {
    // Every way the user can turn the page asks first: a click, a key on the
    // tab bar, a wheel turn over it.
    if (watched == tabBar() && onChanging) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* me = static_cast<QMouseEvent*>(event);
            // A click on empty bar space gives tabAt -1, which is allowed. A vetoed click is
            // swallowed before the tab bar sees it.
            if (!mayChangeTo(tabBar()->tabAt(me->position().toPoint())))
                return true;
            break;
        }
        case QEvent::KeyPress:
            if (!mayChangeTo(targetOfKey(static_cast<QKeyEvent*>(event), true)))
                return true;
            break;
        case QEvent::Wheel: {
            const int dy = static_cast<QWheelEvent*>(event)->angleDelta().y();
            // Wheel up moves back one page and wheel down forward one. A turn past either end asks
            // nothing.
            const int to = currentIndex() + (dy > 0 ? -1 : dy < 0 ? 1 : 0);
            if (to >= 0 && to < count() && !mayChangeTo(to))
                return true;
            break;
        }
        default:
            break;
        }
    }
    return QTabWidget::eventFilter(watched, event);
}

void PageControl::keyPressEvent(QKeyEvent* event) {
    // Keys that reach the control itself, off the tab bar, are checked here with onTabBar false.
    if (!mayChangeTo(targetOfKey(event, false))) {
        event->accept();
        return;
    }
    QTabWidget::keyPressEvent(event);
}

QWidget* Notebook::addPage(const QString& name) {
    auto* w = new QWidget(this);
    w->setObjectName(name);
    // A repeated name points the map at the new page, while the earlier page stays in the stack.
    pages_.insert(name, w);
    addWidget(w);
    return w;
}

void Notebook::setActivePage(const QString& name) {
    // An unknown name finds nullptr and leaves the shown page as it is.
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

QValidator::State SpinEdit::validate(QString& input, int& pos) const {
    const QString t = input.trimmed();
    if (t.isEmpty() || t == QLatin1String("-") || t == QLatin1String("+"))
        return QValidator::Intermediate;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    // Text that is not a plain integer is left to QSpinBox.
    if (!ok)
        return QSpinBox::validate(input, pos);
    // A number past a bound is still being typed, not refused: it is pulled
    // to the bound when editing ends.
    return v >= minimum() && v <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
}

void SpinEdit::fixup(QString& input) const {
    bool ok = false;
    const qlonglong v = input.trimmed().toLongLong(&ok);
    // With range 1..999, "1500" becomes "999" and "0" becomes "1".
    if (ok)
        input = QString::number(std::clamp<qlonglong>(v, minimum(), maximum()));
}

int SpinEdit::valueFromText(const QString& text) const {
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    // Clamped the same way as fixup, so a value out of range never reaches setValue.
    return ok ? int(std::clamp<qlonglong>(v, minimum(), maximum())) : QSpinBox::valueFromText(text);
}

} // namespace fx
