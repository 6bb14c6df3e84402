#pragma once
#include <QComboBox>
#include <QMap>
#include <QProgressBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <functional>

namespace fx {

// A combo box whose selection from code fires its click event (not its change
// event), and which keeps its text when set to no item.
class SkinComboBox : public QComboBox {
public:
    explicit SkinComboBox(QWidget* parent = nullptr);
    int itemIndex() const { return currentIndex(); }
    void setItemIndex(int index);
    // The text shown: the current item's, or the one kept with no item.
    QString text() const;
    void setText(const QString& text);

    std::function<void()> onClick;  // the user picked an item, or setItemIndex
    std::function<void()> onChange; // the user picked a different item

private:
    QString keptText_;
    // The index moved since the user's last pick by something other than
    // our own setters or the list filling up.
    bool pendingChange_ = false;
};

// A tab control with a veto before the page changes (onChanging) and a
// notification after (onChange). Changes made from code ask no veto.
class PageControl : public QTabWidget {
public:
    explicit PageControl(QWidget* parent = nullptr);
    std::function<void(bool& allowChange)> onChanging;
    std::function<void()> onChange;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The page a key or wheel turn on the control or its tab bar would
    // select, or -1 when it selects none.
    int targetOfKey(const QKeyEvent* event, bool onTabBar) const;
    bool mayChangeTo(int index);
};

// Pages kept by name; one shows at a time.
class Notebook : public QStackedWidget {
public:
    explicit Notebook(QWidget* parent = nullptr) : QStackedWidget(parent) {}
    QWidget* addPage(const QString& name);
    void setActivePage(const QString& name);
    QString activePage() const;
    QWidget* page(const QString& name) const { return pages_.value(name); }

private:
    QMap<QString, QWidget*> pages_;
};

// A progress gauge.
class Gauge : public QProgressBar {
public:
    explicit Gauge(QWidget* parent = nullptr);
};

// An integer spin box; values outside its bounds, typed ones included, are
// pulled to the nearer one.
class SpinEdit : public QSpinBox {
public:
    explicit SpinEdit(QWidget* parent = nullptr, int minimum = 1, int maximum = 999);

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    int valueFromText(const QString& text) const override;
};

} // namespace fx
