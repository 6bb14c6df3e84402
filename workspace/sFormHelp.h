#pragma once
#include "platform/Form.h"

namespace fx {
class ImageView;
}

// The help pictures window: one picture filling it.
class TFormHelp : public fx::Form {
public:
    TFormHelp();
    fx::ImageView* ImageEnView1 = nullptr;
    // Loads a PNG into the view; throws fx::EFOpenError when it cannot.
    void loadPicture(const QString& path);

protected:
    void resizeEvent(QResizeEvent* e) override;
};

inline TFormHelp* FormHelp = nullptr;
