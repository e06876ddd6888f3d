#pragma once

// Engine routines of the settings window: an entry's text colour in a combo box and the machine's
// address shown to the user. Main thread.

#include <QRgb>
#include <QString>

class QComboBox;

// The entry at Index shows its text in Color instead of the style's colour.
void ComboItemColor(QComboBox *Combo, int Index, QRgb Color);

// The machine's first IPv4 address that is not the loopback, in dotted form; the loopback address
// when there is no other, empty when there is none at all.
QString LocalIPAddress();
