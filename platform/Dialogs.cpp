#include "platform/Dialogs.h"

#include "platform/Application.h"
#include "platform/Form.h"
#include "platform/Skin.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace fx {

DialogHooks& dialogHooks() {
    static DialogHooks hooks;
    return hooks;
}

namespace {
QString defaultCaption(const QString& caption) {
    if (!caption.isEmpty())
        return caption;
    auto* app = Application::instance();
    return app ? app->title() : QString();
}
} // namespace

int messageBox(QWidget* owner, const QString& text, MsgType type, MsgButtons buttons,
               const QString& caption) {
    if (dialogHooks().messageBox)
        return dialogHooks().messageBox(text, type, buttons);
    QMessageBox box(owner);
    Skin::apply(&box);
    box.setWindowTitle(defaultCaption(caption));
    // Texts carry file names and the service's words: never markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    switch (type) {
    case MsgType::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgType::Confirmation:
        box.setIcon(QMessageBox::Question);
        break;
    case MsgType::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgType::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    struct B {
        QString text;
        QMessageBox::ButtonRole role;
        int result;
    };
    QList<B> list;
    switch (buttons) {
    case MsgButtons::Ok:
        list = {{"确定", QMessageBox::AcceptRole, mrOk}};
        break;
    case MsgButtons::OkCancel:
        list = {{"确定", QMessageBox::AcceptRole, mrOk},
                {"取消", QMessageBox::RejectRole, mrCancel}};
        break;
    case MsgButtons::YesNo:
        list = {{"是", QMessageBox::YesRole, mrYes}, {"否", QMessageBox::NoRole, mrNo}};
        break;
    case MsgButtons::YesNoCancel:
        list = {{"是", QMessageBox::YesRole, mrYes},
                {"否", QMessageBox::NoRole, mrNo},
                {"取消", QMessageBox::RejectRole, mrCancel}};
        break;
    }
    QList<QPushButton*> made;
    for (const B& b : list)
        made << box.addButton(b.text, b.role);
    box.setDefaultButton(made.first());
    box.exec();
    for (int i = 0; i < made.size(); ++i)
        if (box.clickedButton() == made[i])
            return list[i].result;
    // Closed through the frame: the cancelling answer where there is one.
    return buttons == MsgButtons::YesNo ? mrNo : (buttons == MsgButtons::Ok ? mrOk : mrCancel);
}

bool inputBox(QWidget* owner, const QString& caption, const QString& prompt, QString& value) {
    if (dialogHooks().inputBox)
        return dialogHooks().inputBox(prompt, value);
    QInputDialog dlg(owner);
    Skin::apply(&dlg);
    dlg.setWindowTitle(caption);
    dlg.setLabelText(prompt);
    dlg.setTextValue(value);
    dlg.setOkButtonText(QStringLiteral("确定"));
    dlg.setCancelButtonText(QStringLiteral("取消"));
    if (dlg.exec() != QDialog::Accepted)
        return false;
    value = dlg.textValue();
    return true;
}

bool FolderChooser::execute(QWidget* owner) {
    QString chosen = directory;
    bool ok;
    if (dialogHooks().folderChooser) {
        ok = dialogHooks().folderChooser(title, chosen);
    } else {
        QFileDialog dlg(owner, title, directory);
        Skin::apply(&dlg);
        dlg.setFileMode(QFileDialog::Directory);
        dlg.setOption(QFileDialog::ShowDirsOnly, true);
        dlg.setOption(QFileDialog::DontUseNativeDialog, true);
        // Names only: the detail view dates its columns in the system's
        // language, which is not the client's.
        dlg.setViewMode(QFileDialog::List);
        ok = dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty();
        if (ok)
            chosen = dlg.selectedFiles().first();
    }
    if (ok)
        directory = chosen;
    return ok;
}

ProgressDialog::ProgressDialog(QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::WindowStaysOnTopHint) {
    Skin::apply(this);
    auto* lay = new QVBoxLayout(this);
    label_ = new QLabel(this);
    label_->setTextFormat(Qt::PlainText);
    bar_ = new QProgressBar(this);
    cancel_ = new QPushButton(QStringLiteral("取消"), this);
    lay->addWidget(label_);
    lay->addWidget(bar_);
    lay->addWidget(cancel_, 0, Qt::AlignHCenter);
    resize(320, 110);
    QObject::connect(cancel_, &QPushButton::clicked, this, [this] {
        if (onCancel)
            onCancel();
    });
}

void ProgressDialog::setMessage(const QString& text) {
    label_->setText(text);
}
void ProgressDialog::setMinMax(int minimum, int maximum) {
    bar_->setRange(minimum, maximum);
}
int ProgressDialog::value() const {
    return bar_->value();
}
int ProgressDialog::maximum() const {
    return bar_->maximum();
}

void ProgressDialog::setValue(int value) {
    bar_->setValue(value);
    if (value >= bar_->maximum())
        close();
}

void ProgressDialog::execute() {
    show();
    raise();
}

} // namespace fx
