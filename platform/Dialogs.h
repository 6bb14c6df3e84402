#pragma once
#include "platform/Form.h"

#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace fx {

enum class MsgType { Information, Confirmation, Warning, Error };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };

// The skinned message box. Answers a modal result (mrOk, mrCancel, mrYes,
// mrNo). The caption defaults to the application's title.
int messageBox(QWidget* owner, const QString& text, MsgType type, MsgButtons buttons,
               const QString& caption = {});

// The input box: answers true and sets value when the user confirms.
bool inputBox(QWidget* owner, const QString& caption, const QString& prompt, QString& value);

// Tests answer dialogs without a person. A hook set here is asked instead of
// showing the dialog; it receives the text (message box) or prompt (input
// box, folder chooser) and answers as the dialog would.
struct DialogHooks {
    std::function<int(const QString& text, MsgType, MsgButtons)> messageBox;
    std::function<bool(const QString& prompt, QString& value)> inputBox;
    std::function<bool(const QString& title, QString& folder)> folderChooser;
};
DialogHooks& dialogHooks();

// The folder chooser: a title, a preset folder, and it remembers the folder
// it was left in for its next opening.
class FolderChooser {
public:
    QString title = QStringLiteral("Select folder");
    QString directory; // preset, and the chosen folder after execute()
    bool execute(QWidget* owner = nullptr);
};

// The progress dialog: a skinned window that stays on top, is not modal,
// fires onCancel when its Cancel button is pressed and closes itself when
// its value reaches its maximum.
class ProgressDialog : public Form {
public:
    explicit ProgressDialog(QWidget* owner = nullptr);
    void setCaption(const QString& caption) { setWindowTitle(caption); }
    void setMessage(const QString& text);
    void setMinMax(int minimum, int maximum);
    void setValue(int value);
    int value() const;
    int maximum() const;
    void execute(); // shows it
    std::function<void()> onCancel;

private:
    QLabel* label_;
    QProgressBar* bar_;
    QPushButton* cancel_;
};

} // namespace fx
