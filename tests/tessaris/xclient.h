#pragma once

#include <QByteArray>
#include <QString>

struct xcb_connection_t;

namespace testsupport {

// A client of the test's own on the X server: creates windows as another program would.
class XClient
{
public:
    XClient();
    ~XClient();

    xcb_connection_t *connection() const { return m_connection; }
    quint32 root() const { return m_root; }

    // A mapped top-level (or child of Parent) window filled with Color; waits until it shows.
    quint32 createWindow(int width, int height, quint32 color, quint32 parent = 0);
    void setClass(quint32 window, const QByteArray &instance, const QByteArray &className);
    void setTitle(quint32 window, const QByteArray &utf8Title);
    // Selects key presses on the window and gives it the keyboard focus.
    void focusForKeys(quint32 window);
    // Gives the function keys F1 to F12 plain symbols only: the X server's default keymap turns
    // Ctrl+Alt+F1..F12 into console switches and swallows those presses before any client.
    void freeFunctionKeys();
    // The key symbol of the next key press on this client's windows; 0 when the connection ends
    // or none comes within TimeoutMs.
    quint32 nextKeyPress(int timeoutMs = 20000);
    // The same, passing over presses of modifier and lock keys (Shift, Ctrl, Alt, Num Lock, ...).
    quint32 nextKeyPressBesidesModifiers(int timeoutMs = 20000);

private:
    void waitForExpose(quint32 window);

    xcb_connection_t *m_connection = nullptr;
    quint32 m_root = 0;
    quint32 m_rootVisual = 0;
};

// Presses the keys of a combination ("ctrl+alt+F5") with xdotool, in order, and releases them in
// reverse. (xdotool's own "key ctrl+alt+F5" drops the press of F5, whose symbol differs with
// Ctrl+Alt held.) Returns why xdotool failed, or an empty text when the keys were pressed; it
// asserts nothing itself, so that programs without GoogleTest (the benchmarks) can link it.
[[nodiscard]] QString pressKeys(const QString &combination);

} // namespace testsupport
