#pragma once
#include "platform/Form.h"

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <exception>
#include <functional>

class QKeyEvent;

namespace fx {

// The application object: title, help file, the key-down hook that sees keys
// before any control, the minimise event, "process messages" and the error
// display. Exceptions escaping an event handler end here, are shown in a
// message box, and the program goes on.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    ~Application() override;

    static Application* instance();

    QString title() const { return title_; }
    void setTitle(const QString& title);
    QString helpFile() const { return helpFile_; }
    void setHelpFile(const QString& path) { helpFile_ = path; }

    // Called for every key-down (autorepeat included) with its virtual-key
    // code, before shortcuts and controls see it. Answering true swallows the
    // key. Alt combinations are system keys and never reach it.
    using KeyDownHook = std::function<bool(int virtualKey)>;
    void setKeyDownHook(KeyDownHook hook) { keyHook_ = std::move(hook); }
    // Called when a top-level window of the client is minimised.
    void setOnMinimize(std::function<void()> fn) { onMinimize_ = std::move(fn); }

    // Handles every waiting event once.
    static void processMessages();

    // A PNG picture compiled into the client (under ":/"), read without Qt
    // first loading each of its image plugins to ask whether it knows the
    // file, which would delay the splash.
    static QImage artwork(const QString& path);

    // The error display: a message box with the error's text.
    void showException(const std::exception& e);
    void showException(std::exception_ptr e);

    // The first form created through createForm becomes the main form.
    Form* mainForm() const { return mainForm_; }
    template <class T> T* createForm(T*& global) {
        global = new T();
        registerForm(global);
        return global;
    }
    // The forms made by createForm, in the order they were made.
    const QList<QPointer<Form>>& forms() const { return forms_; }
    // Deletes every form made by createForm, newest first.
    void destroyForms();

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void registerForm(Form* form);
    bool routeKey(QKeyEvent* ev, bool isOverride);

    QString title_;
    QString helpFile_;
    KeyDownHook keyHook_;
    std::function<void()> onMinimize_;
    QPointer<Form> mainForm_;
    QList<QPointer<Form>> forms_;
    // A key answered at its shortcut check must not be asked again when the
    // key press itself arrives.
    quint64 lastOverrideStamp_ = 0;
    int lastOverrideKey_ = 0;
    bool lastOverrideHandled_ = false;
};

} // namespace fx
