#pragma once
#include <QWidget>
#include <functional>

namespace fx {

// The embedded browser. A page that asks for a new window gets the browser
// that onNewWindow answers (nullptr refuses the window).
class WebBrowser : public QWidget {
public:
    explicit WebBrowser(QWidget* parent = nullptr);
    // Navigates; an address without a scheme is completed to http://.
    void navigate(const QString& address);
    QString currentUrl() const;
    std::function<WebBrowser*()> onNewWindow;
    // The browser's own view (for the new window's page to be loaded into).
    // The engine starts with the first view, so it is made on first use.
    QWidget* view();

private:
    QWidget* view_ = nullptr;
    QString current_;
};

} // namespace fx
