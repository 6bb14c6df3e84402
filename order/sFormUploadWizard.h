#pragma once
#include "order/OrderCalls.h"
#include "platform/Form.h"

#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
struct area_struct;
struct shipstyle_struct;

namespace fx {
class Notebook;
class SkinComboBox;
} // namespace fx

// The order wizard: from the prepared files through connection, login,
// delivery address, shipping, cost, payment method, invoice and remarks to
// the upload, then on to payment. One instance serves every order of the run.
//
// Pages are selected by name ("1" to "12", see UploadWizardFlow.h); none has
// a Back button, closing the window is the way out.
class TFormUploadWizard : public fx::Form {
public:
    TFormUploadWizard();

    // --- the file page, filled by the upload button before the wizard opens ---
    // Empties the file list and its summary line.
    void ClearFileList();
    void AddFileRow(const QString& fileName, qint64 size, const QString& comment);
    // The line under the list (Label14).
    void SetFileSummary(const QString& text);
    // Selects the file page and shows the wizard modally; the result is not
    // used by callers.
    int ShowForFiles();

    // --- what the service tables fill ---
    // Empties the province and city boxes (items and texts) and the shipping
    // list. The table load runs it before it adds the provinces.
    void ClearAreaControls();
    // One province item carrying its row (the row stays owned by areaList).
    void AddProvince(area_struct* row);
    // Loads the three service tables; -1 when an exchange failed, 1 otherwise.
    // Closing the wizard meanwhile breaks the load off (see OrderCalls).
    int FetchServerInfo();
    // Fills the cost summary box and myinfo.printTotal.
    void ShowCostSummary();

    // The row an item of the province or city box carries; nullptr for none.
    static area_struct* areaOf(const fx::SkinComboBox* box, int index);
    static shipstyle_struct* shipStyleOf(const QTreeWidgetItem* item);

    // --- hand-offs, replaceable so the wizard can be driven without them ---
    // Runs one upload in a new status window; answers its modal result.
    std::function<int()> runUploadStatus;
    // Shows the account payment wizard.
    std::function<void()> runAccountPayment;
    // Opens a web address in the default browser; false when it could not.
    std::function<bool(const QString&)> openWebPage;

    // --- handlers, named after their controls ---
    void bsSkinButton10Click(); // files -> connection
    void bsSkinButton1Click();  // connection
    void bsSkinButton3Click();  // proxy
    void bsSkinButton12Click(); // login
    void bsSkinLinkLabel1Click();
    void bsSkinComboBox2Click(); // province chosen
    void bsSkinComboBox5Click(); // city chosen
    void bsSkinButton6Click();   // address
    void bsSkinButton5Click();   // shipping style
    void bsSkinButton11Click();  // cost summary
    void bsSkinButton2Click();   // payment method
    void RadioButton5Click();    // invoice yes / no
    void bsSkinButton8Click();   // invoice
    void bsSkinButton9Click();   // start the upload

    // --- controls ---
    fx::Notebook* Notebook = nullptr;
    // "10" files
    QTreeWidget* bsSkinListView2 = nullptr;
    QLabel* Label14 = nullptr;
    QPushButton* bsSkinButton10 = nullptr;
    // "2" connection
    QRadioButton* RadioButton1 = nullptr; // direct
    QRadioButton* RadioButton2 = nullptr; // HTTP proxy
    QPushButton* bsSkinButton1 = nullptr;
    // "3" proxy
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr;
    QPushButton* bsSkinButton3 = nullptr;
    // "12" login
    QLabel* Image1 = nullptr;
    QLineEdit* bsSkinEdit1 = nullptr;
    QLineEdit* bsSkinPasswordEdit1 = nullptr;
    QLabel* bsSkinLinkLabel1 = nullptr;
    QPushButton* bsSkinButton12 = nullptr;
    // "1" waiting
    QLabel* bsSkinTextLabel1 = nullptr;
    // "4" delivery address
    fx::SkinComboBox* bsSkinComboBox1 = nullptr; // receiver
    fx::SkinComboBox* bsSkinComboBox2 = nullptr; // province
    fx::SkinComboBox* bsSkinComboBox5 = nullptr; // city
    fx::SkinComboBox* bsSkinComboBox3 = nullptr; // detailed address
    fx::SkinComboBox* bsSkinComboBox4 = nullptr; // phone
    QLineEdit* Edit5 = nullptr;                  // postcode
    QLineEdit* Edit6 = nullptr;                  // mobile
    QPushButton* bsSkinButton6 = nullptr;
    // "5" shipping style
    QTreeWidget* bsSkinListView1 = nullptr;
    QPushButton* bsSkinButton5 = nullptr;
    // "11" cost summary
    QPlainTextEdit* bsSkinMemo1 = nullptr;
    QPushButton* bsSkinButton11 = nullptr;
    // "6" payment method
    QRadioButton *RadioBox1 = nullptr, *RadioBox2 = nullptr, *RadioBox3 = nullptr,
                 *RadioBox4 = nullptr;
    QPushButton* bsSkinButton2 = nullptr;
    // "8" invoice
    QRadioButton* RadioButton5 = nullptr; // no
    QRadioButton* RadioButton6 = nullptr; // yes
    QLabel* Label12 = nullptr;
    QLineEdit* Edit7 = nullptr;
    QPushButton* bsSkinButton8 = nullptr;
    // "9" remarks
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* bsSkinButton9 = nullptr;

    static constexpr int remarksMaxLength = 254;

protected:
    void FormShow() override;

private:
    void buildPages();
    // Shows the waiting page (with a new text when one is given) before a
    // call to the service.
    void waitingStep(const QString& text = {});
    // After a call: true (and the wizard closes) when the customer closed
    // it while the call ran.
    bool leftDuringCall();
    // After a successful load: the saved province, which brings its cities.
    void preselectRegion();
    void loadTablesAfterConnection();
    void setPaymentChoices();
    void handOffToPayment();
    void info(const QString& text);

    bool costComplete_ = true; // every size of the order has a price
    OrderCalls calls_;         // the login and the tables
};

inline TFormUploadWizard* FormUploadWizard = nullptr;
