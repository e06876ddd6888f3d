#pragma once

#include <QString>

// Registration of the jog devices: a udev rule that lets the logged-in user read the Contour
// jog devices and tells the desktop to leave them alone. The rule is shipped in the program
// folder (the install path) and counts as registered once it lies as a regular file in the
// udev rules folder. Installing it needs root.

namespace remote {

// Where registration looks and what it runs: the defaults are those of an installed system.
struct JogRegistrationPlaces
{
    QString rulesFolder = QStringLiteral("/etc/udev/rules.d");
    QString programFolder; // holds the shipped rule; empty = the running program's folder
    QString udevadm = QStringLiteral("udevadm");
    int timeoutMs = 30000; // the longest wait for one udevadm run
};

inline const QString JogRuleName = QStringLiteral("70-quillon-jog.rules");

} // namespace remote

// True when the rule lies in the rules folder and is (or links to) a regular file.
bool IsContourClientRegistered(const remote::JogRegistrationPlaces &places = {});

// The program folder with a trailing "/" when it exists, else empty.
QString GetContourInstallPath(const remote::JogRegistrationPlaces &places = {});

// Installs the rule file File into the rules folder in one step (a new file renamed over the
// old one, so udev never reads half a rule and a symlink there is replaced, not followed),
// then has udev reload its rules and re-apply them to the jog devices. True when the file was
// installed and both udevadm runs ended within the time limit; their exit codes are logged.
bool RegisterComServer(const QString &File, const remote::JogRegistrationPlaces &places = {});

// Installs the rule shipped in the program folder; false when it is missing or installing failed.
bool RegisterContourClients(const remote::JogRegistrationPlaces &places = {});

// Whether the engine should start its jog client: the registration test.
bool IsContourSupportInstalled(const remote::JogRegistrationPlaces &places = {});
