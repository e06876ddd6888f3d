#pragma once

#include <QtGlobal>

namespace tessaris {

// Windows virtual-key codes travel in the engine protocol (TUS) and sit in the settings files
// (the hotkeys), so both programs translate them through this one table. Each entry pairs a
// virtual-key code with the Qt key and the X11 key symbol of the same key.

// The virtual-key code of a Qt key (Qt::Key), 0 when the table has none. Letters give their
// upper-case code whatever the case of the Qt key.
int virtualKeyFromQtKey(int qtKey);
// The Qt key (Qt::Key) of a virtual-key code, 0 when the table has none.
int qtKeyFromVirtualKey(int virtualKey);
// The X11 key symbol of a virtual-key code, 0 when the table has none.
quint32 keysymFromVirtualKey(int virtualKey);

} // namespace tessaris
