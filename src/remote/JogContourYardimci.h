#pragma once

#include <QByteArray>
#include <QString>

#include <unistd.h>

// Registration of the jog devices: a udev rule that lets the logged-in user read the Contour
// jog devices and tells the desktop to leave them alone. A udev rule can run commands as root,
// so registration installs the rule text built into the program (the copy in the program folder
// is for installing by hand) and runs its tools by absolute path only. The rule counts as
// registered once it lies as a regular file in the udev rules folder. Installing it needs root.

namespace remote {

// Where registration looks and what it runs: the defaults are those of an installed system.
struct JogRegistrationPlaces
{
    QString rulesFolder = QStringLiteral("/etc/udev/rules.d");
    QString programFolder; // holds the shipped rule; empty = the running program's folder
    QString udevadm = systemUdevadm(); // run only when it is an absolute path
    int timeoutMs = 30000; // the longest wait for one udevadm run
    bool administrator = ::geteuid() == 0; // whether this run may install the rule

    // The system's udevadm: /usr/bin/udevadm, or /bin/udevadm where /usr is not merged.
    static QString systemUdevadm();
};

inline const QString JogRuleName = QStringLiteral("70-quillon-jog.rules");

// The rule's text, as installed (the program folder's copy holds the same bytes).
QByteArray jogRuleText();

} // namespace remote

// True when the rule lies in the rules folder and is (or links to) a regular file.
bool IsContourClientRegistered(const remote::JogRegistrationPlaces &places = {});

// The program folder with a trailing "/" when it exists, else empty.
QString GetContourInstallPath(const remote::JogRegistrationPlaces &places = {});

// Installs the rule file File into the rules folder in one step (a new file renamed over the
// old one, so udev never reads half a rule and a symlink there is replaced, not followed),
// then has udev reload its rules and re-apply them to the jog devices. File must be a regular
// file (not a link) owned by root and writable by nobody else; any other is refused and logged.
// True when the file was installed and both udevadm runs ended within the time limit; their
// exit codes are logged.
bool RegisterComServer(const QString &File, const remote::JogRegistrationPlaces &places = {});

// Installs the built-in rule text the same way; false when installing it failed.
bool RegisterContourClients(const remote::JogRegistrationPlaces &places = {});

// Whether the engine should start its jog client: the registration test.
bool IsContourSupportInstalled(const remote::JogRegistrationPlaces &places = {});
