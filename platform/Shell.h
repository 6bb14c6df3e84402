#pragma once
#include <QString>
#include <QStringList>

namespace fx {

// Opens a web address or mail link with the desktop's default program.
bool shellOpen(const QString& url);
// Starts a program detached, with an argument list (never through a shell).
// False when it could not be started.
bool startProgram(const QString& program, const QStringList& args = {});
// Moves a file or folder tree to the user's trash without asking. False when
// it did not go.
bool moveToTrash(const QString& path);
// Opens a help file with the desktop's default viewer.
bool openHelpFile(const QString& path);
// Width of the primary screen in pixels (0 without a screen).
int screenWidth();

} // namespace fx
