#pragma once

#include <QString>

#include <functional>

// The jog support installer: makes sure the jog devices' udev rule is installed, asking for
// root through pkexec when started without it, and reports the result in one message.

namespace jogreg {

inline const QString InstallerCaption = QStringLiteral("Halvorn Direct Jog Support Installer");
inline const QString InstalledText = QStringLiteral("Direct Jog Support installed successfully.");
inline const QString FailedText = QStringLiteral("Error: Installation is unsuccessful!");

inline const QString PkexecPath = QStringLiteral("/usr/bin/pkexec");

struct InstallerSteps
{
    std::function<bool()> isRegistered;
    std::function<void()> registerClients; // its result is not used: the second test decides
};

// Tests, registers when missing, tests again; the text to report.
QString installerText(const InstallerSteps &steps);

// Runs program again through pkexec (both absolute paths, else nothing runs; no shell), passing the
// terminal on for a password prompt and dropping its own report; true when it ran as root and ended
// with 0.
bool runElevated(const QString &pkexec, const QString &program);

// The steps of this machine: as root the registration itself, otherwise this program run
// again as root through pkexec.
InstallerSteps systemSteps();

} // namespace jogreg

// A message box without owner captioned "Halvorn Direct Jog Support Installer" with one OK
// button; the text on standard output when there is no display.
void ShowInstallerMessage(const QString &Text);

// The whole program: one test-register-test pass, one message, exit code 0.
int InstallerMain(int argc, char **argv);
