#include "platform/WebBrowser.h"

#include <QUrl>
#include <QVBoxLayout>

#ifdef FX_HAVE_WEBENGINE
#include <QWebEngineView>
#else
#include <QLabel>
#endif

namespace fx {

#ifdef FX_HAVE_WEBENGINE
namespace {
class View : public QWebEngineView {
public:
    View(WebBrowser* owner) : QWebEngineView(owner), owner_(owner) {}

protected:
    QWebEngineView* createWindow(QWebEnginePage::WebWindowType) override {
        if (!owner_->onNewWindow)
            return nullptr;
        WebBrowser* b = owner_->onNewWindow();
        return b ? static_cast<QWebEngineView*>(b->view()) : nullptr;
    }

private:
    WebBrowser* owner_;
};
} // namespace
#endif

WebBrowser::WebBrowser(QWidget* parent) : QWidget(parent) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
#ifdef FX_HAVE_WEBENGINE
    view_ = new View(this);
#else
    view_ = new QLabel(QStringLiteral("(no web engine)"), this);
#endif
    lay->addWidget(view_);
}

void WebBrowser::navigate(const QString& address) {
    current_ = QUrl::fromUserInput(address).toString();
#ifdef FX_HAVE_WEBENGINE
    static_cast<QWebEngineView*>(view_)->setUrl(QUrl(current_));
#endif
}

QString WebBrowser::currentUrl() const {
#ifdef FX_HAVE_WEBENGINE
    const QUrl u = static_cast<QWebEngineView*>(view_)->url();
    if (!u.isEmpty())
        return u.toString();
#endif
    return current_;
}

} // namespace fx
