// The skin's look of the controls: a control that is off looks off, and a
// drop-down list keeps to the rows it asks for.
#include "common/Looks.h"
#include "platform/Form.h"
#include "platform/SkinControls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <gtest/gtest.h>

TEST(Skin, DisabledControlsLookDisabled) {
    struct Kind {
        const char* name;
        std::function<QWidget*(QWidget*)> make;
        bool field; // draws a ground of its own behind the text
    };
    const Kind kinds[] = {
        {"label", [](QWidget* p) { return new QLabel(QStringLiteral("发票抬头："), p); }, false},
        {"radio", [](QWidget* p) { return new QRadioButton(QStringLiteral("店面付款"), p); },
         false},
        {"check", [](QWidget* p) { return new QCheckBox(QStringLiteral("要"), p); }, false},
        {"button", [](QWidget* p) { return new QPushButton(QStringLiteral("确定"), p); }, false},
        {"group", [](QWidget* p) { return new QGroupBox(QStringLiteral("付款方式"), p); }, false},
        {"edit", [](QWidget* p) { return new QLineEdit(QStringLiteral("张三"), p); }, true},
        {"memo", [](QWidget* p) { return new QPlainTextEdit(QStringLiteral("备注"), p); }, true},
        {"list",
         [](QWidget* p) {
             auto* b = new fx::SkinComboBox(p);
             b->addItem(QStringLiteral("4R"));
             return b;
         },
         true},
        {"spin",
         [](QWidget* p) {
             auto* s = new fx::SpinEdit(p);
             s->setValue(12);
             return s;
         },
         true},
    };
    fx::Form window;
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        QWidget* on = k.make(&window);
        QWidget* off = k.make(&window);
        on->setGeometry(0, 0, 120, 40);
        off->setGeometry(0, 50, 120, 40);
        off->setEnabled(false);
        // The text's ink: dark on a control that takes input, a clear grey
        // on one that is off. The texts are short; the right end holds the
        // lists' arrows and their shadow.
        const QRect text(0, 0, on->width() - 30, on->height());
        const int inkOn = darkestInk(on, text), inkOff = darkestInk(off, text);
        EXPECT_LT(inkOn, 80);
        EXPECT_GT(inkOff, inkOn + 60);
        if (k.field) {
            // Right of the short text, clear of the arrows: the field's ground.
            const QPoint ground(on->width() - 30, on->height() / 2);
            EXPECT_EQ(colourAt(on, ground), QColor(Qt::white));
            EXPECT_NE(colourAt(off, ground), QColor(Qt::white));
        }
        delete on;
        delete off;
    }
}

TEST(Skin, DropDownListsShowTheRowsTheyAskFor) {
    fx::Form window;
    auto* box = new fx::SkinComboBox(&window);
    box->setGeometry(10, 10, 120, 22);
    for (int i = 1; i <= 12; ++i)
        box->addItem(QStringLiteral("第%1项").arg(i));
    window.resize(300, 300);
    window.show();
    for (const int rows : {8, 5}) {
        box->setMaxVisibleItems(rows);
        box->showPopup();
        EXPECT_EQ(visibleRows(box), rows);
        box->hidePopup();
    }
}
