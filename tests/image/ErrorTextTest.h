#pragma once
#include <QString>
#include <gtest/gtest.h>

namespace errortext {
// The message names the file exactly once, and apart from its name holds no
// English.
::testing::AssertionResult namesFileOnceInChinese(const QString& message, const QString& path);
} // namespace errortext
