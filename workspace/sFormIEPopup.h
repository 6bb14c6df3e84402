#pragma once
#include "platform/Form.h"

namespace fx {
class WebBrowser;
}

// A browser window for a page that asked for a new window. Made on demand;
// it frees itself when closed.
class TFormIEPopup : public fx::Form {
public:
    TFormIEPopup();
    fx::WebBrowser* CppWebBrowser1 = nullptr;
    fx::WebBrowser* CppWebBrowser1NewWindow2();

protected:
    void FormClose(fx::CloseAction& action) override;
    void resizeEvent(QResizeEvent* e) override;
};
