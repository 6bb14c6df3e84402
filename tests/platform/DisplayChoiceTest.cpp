// Where the client's windows go: an X server whenever there is one, also on
// a Wayland desktop, unless the customer named a platform; and a line of
// Chinese instead of Qt's English abort when there is none.
#include "platform/DisplayChoice.h"

#include <QHash>
#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    QHash<QByteArray, QByteArray> env;
    bool xAnswers;
    QByteArray platform; // what Qt is told
    bool refused;
};

TEST(DisplayChoice, PicksTheXServerWheneverThereIsOne) {
    const Case cases[] = {
        {"X11 desktop", {{"DISPLAY", ":0"}}, true, "xcb", false},
        {"Wayland with XWayland",
         {{"DISPLAY", ":1"}, {"WAYLAND_DISPLAY", "wayland-0"}},
         true,
         "xcb",
         false},
        {"Wayland without XWayland", {{"WAYLAND_DISPLAY", "wayland-0"}}, true, "", true},
        {"no display at all", {}, true, "", true},
        {"a display nobody answers", {{"DISPLAY", ":9"}}, false, "", true},
        {"the customer's own platform", {{"QT_QPA_PLATFORM", "wayland"}}, false, "", false},
        {"the customer's X11 with a display",
         {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":0"}},
         true,
         "",
         false},
        {"the customer's X11 without one", {{"QT_QPA_PLATFORM", "xcb"}}, false, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArrayList asked;
        const fx::DisplayChoice choice =
            fx::chooseDisplay([&](const char* name) { return c.env.value(name); },
                              [&](const QByteArray& display) {
                                  asked << display;
                                  return c.xAnswers;
                              });
        EXPECT_EQ(choice.platform, c.platform);
        EXPECT_EQ(!choice.error.isEmpty(), c.refused);
        if (c.refused) {
            EXPECT_TRUE(choice.error.contains(QStringLiteral("图形显示")));
            EXPECT_FALSE(choice.error.contains(QLatin1Char('\n')));
        }
        // Only a display that is named is tried.
        for (const QByteArray& d : asked)
            EXPECT_EQ(d, c.env.value("DISPLAY"));
    }
}

} // namespace
