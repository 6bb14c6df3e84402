#pragma once
#include "platform/Form.h"

#include <QImage>
#include <QRegion>

class QLabel;

// The region of a window cut to its mask picture: every pixel that is exactly
// white lies outside; anything else, near-white included, stays inside.
QRegion regionFromMask(const QImage& mask);

// The shaped splash window shown for a second at start-up.
class TFormSplash : public fx::Form {
public:
    TFormSplash();
    QLabel* Image1 = nullptr; // the mask: black inside, pure white outside
    QLabel* Image2 = nullptr; // the artwork

protected:
    void FormShow() override;

private:
    QImage mask_;
};

extern TFormSplash* FormSplash;
