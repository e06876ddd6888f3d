#pragma once

// Drop-down lists as screen readers meet them. Qt names a drop-down list on Linux by the entry it
// shows, so a reader announces "Black" or "1.0" and never what the list is for. With this, a
// list is named by its accessible name (else by the label whose buddy it is), and what it shows
// is its value; its entries and its line edit stay reachable as before. Main thread.

namespace quillon {

// Makes Qt's accessibility use the named form for every QComboBox. Call it after the
// QApplication is made: Qt asks the factory that came last first, and its own one, which names a
// list by its entry, comes with the QApplication.
void installNamedComboAccessibility();

} // namespace quillon
