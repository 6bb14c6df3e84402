#pragma once
#include "order/OrderCalls.h"
#include "platform/Form.h"

class QLabel;
class QPushButton;
namespace fx {
class Notebook;
}

// The account payment wizard: shows the order's amount, pays it from the
// customer's account with the service and shows the service's answer.
// Pages by name: "Page1" amount, "Page2" waiting, "Page3" result.
class TFormPay : public fx::Form {
public:
    TFormPay();

    void bsSkinButton1Click(); // "下一步(&N)": pay
    void bsSkinButton6Click(); // "取消"
    void bsSkinButton2Click(); // "完成(&F)"

    // The result page's text as shown (lines joined by line breaks).
    QString resultText() const;

    QLabel* Image1 = nullptr;
    fx::Notebook* bsSkinNotebook1 = nullptr;
    QLabel* bsSkinTextLabel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr; // the amount
    QPushButton* bsSkinButton1 = nullptr;
    QPushButton* bsSkinButton6 = nullptr;
    QLabel* bsSkinTextLabel5 = nullptr;
    QLabel* bsSkinTextLabel2 = nullptr; // the result
    QPushButton* bsSkinButton2 = nullptr;

protected:
    void FormShow() override;
    // Refused while the payment call runs: its answer is still to be shown.
    void FormClose(fx::CloseAction& action) override;

private:
    QStringList resultLines_;
    bool paying_ = false;
    OrderCalls calls_; // orderPay; a close meanwhile is refused
};

inline TFormPay* FormPay = nullptr;
