#pragma once

class QWidget;
class QString;

namespace fx {

// The skin: one style sheet (":/skin/skin.qss") applied to every skinned
// window; the splash and full-screen windows stay plain.
class Skin {
public:
    static const QString& styleSheet();
    static void apply(QWidget* window);
};

} // namespace fx
