#pragma once

#include <QString>

namespace remote {

// Whether a desktop session is reachable (X11 or Wayland), so that a message box can be shown.
bool displayAvailable();

// Shows text in a message box with one OK button and no owner window, waiting until it is
// closed, when the application is a QApplication on a real display; otherwise prints the text
// on standard output.
void showJogMessage(const QString &caption, const QString &text);

} // namespace remote
