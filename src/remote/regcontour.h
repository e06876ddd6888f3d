#pragma once

#include "JogContourYardimci.h"

#include <QStringList>

#include <functional>
#include <optional>

// The engine's command-line options, looked at before anything else of the engine starts
// (after its application object exists, so that a message box can be shown). The only option
// is "regcontour": install the jog devices' registration whatever its state, test it, report
// the result and end the run with exit code 0 when registered, 1 when not. Without
// administrator rights nothing is tried: the message says so and the exit code is 1.

using ShowRegContourMessage = std::function<void(const QString &)>;

// The engine's report: a message box captioned like the engine window, or standard output
// without a display.
void ShowRegContourResult(const QString &text);

// Each argument (without the program name) is lower-cased and loses one leading "-" or "/".
// Returns the exit code when an option ended the run, none when the engine starts normally.
std::optional<int> ProcessCommandLineOptions(const QStringList &arguments,
                                             const ShowRegContourMessage &show
                                             = ShowRegContourResult,
                                             const remote::JogRegistrationPlaces &places = {});

// Acts on one normalised option; the exit code when it ended the run.
std::optional<int> HandleCommandLineOption(const QString &option,
                                           const ShowRegContourMessage &show = ShowRegContourResult,
                                           const remote::JogRegistrationPlaces &places = {});
