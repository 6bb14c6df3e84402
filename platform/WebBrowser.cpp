#include "platform/WebBrowser.h"

#include <QLayout>
#include <QUrl>
#include <QVBoxLayout>

#ifdef FX_HAVE_WEBENGINE
#include <QWebEngineView>
#endif
#include <QLabel>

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
        return b ? dynamic_cast<QWebEngineView*>(b->view()) : nullptr;
    }

private:
    WebBrowser* owner_;
};
} // namespace
#endif

WebBrowser::WebBrowser(QWidget* parent) : QWidget(parent) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
}

QWidget* WebBrowser::view() {
    if (!view_) {
#ifdef FX_HAVE_WEBENGINE
        // Headless tests keep the engine's processes out with this variable.
        if (qEnvironmentVariableIsSet("FOTOLUX_NO_WEBENGINE"))
            view_ = new QLabel(QStringLiteral("(web engine off)"), this);
        else
            view_ = new View(this);
#else
        view_ = new QLabel(QStringLiteral("（本版本没有网页组件）"), this);
#endif
        layout()->addWidget(view_);
    }
    return view_;
}

void WebBrowser::navigate(const QString& address) {
    current_ = QUrl::fromUserInput(address).toString();
#ifdef FX_HAVE_WEBENGINE
    if (auto* engine = dynamic_cast<QWebEngineView*>(view()))
        engine->setUrl(QUrl(current_));
#endif
}

QString WebBrowser::currentUrl() const {
#ifdef FX_HAVE_WEBENGINE
    if (auto* engine = dynamic_cast<QWebEngineView*>(view_)) {
        const QUrl u = engine->url();
        if (!u.isEmpty())
            return u.toString();
    }
#endif
    return current_;
}

} // namespace fx
