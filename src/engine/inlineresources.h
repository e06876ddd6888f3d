#pragma once

// The engine shows only what the script carries inline: its picture goes to every connected
// studio, so a script must not make it read files or reach the network. These routines take out
// every resource address that is not a data: address before the script is laid out, the same for
// the renderer's documents on every thread.

#include <QString>

namespace engine {

// Start tags lose src, href and background attributes whose value is not a data: address; style
// attributes and style elements get the treatment of inlineResourcesOnlyCss.
QString inlineResourcesOnly(const QString &html);

// url(...) of anything but a data: address becomes url(); @import rules are dropped.
QString inlineResourcesOnlyCss(const QString &css);

} // namespace engine
