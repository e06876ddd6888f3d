/*
 * Plays another program on the X server for the tests: it makes windows, names them, and reads the
 * key presses they get. xcb only queues requests, so methods flush them, and where the caller
 * depends on the effect they wait for an answer from the server. Key tests create a window, give
 * it the focus with focusForKeys, send keys with pressKeys, and read them back with nextKeyPress.
 * pressKeys works through the separate program xdotool and shares no state with XClient.
 */
#include "xclient.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace testsupport {

// Without a display name xcb reads DISPLAY, so the server must be running and named there before
// this object is made.
XClient::XClient()
    : m_connection(xcb_connect(nullptr, nullptr))
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    m_root = screen->root;
    m_rootVisual = screen->root_visual;
}

XClient::~XClient()
{
    xcb_disconnect(m_connection);
}

quint32 XClient::createWindow(int width, int height, quint32 color, quint32 parent)
{
    const xcb_window_t window = xcb_generate_id(m_connection);
    // Without the exposure mask waitForExpose would wait for an event that isn't sent. Key presses
    // are selected here as well, for nextKeyPress.
    const uint32_t values[] = {color, XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_KEY_PRESS};
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, parent ? parent : m_root, 0, 0,
                      uint16_t(width), uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      m_rootVisual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    xcb_map_window(m_connection, window);
    // A child is exposed only once its parent is mapped too. Mapping a parent that is already
    // mapped changes nothing.
    if (parent)
        xcb_map_window(m_connection, parent);
    xcb_flush(m_connection);
    waitForExpose(window);
    return window;
}

void XClient::setClass(quint32 window, const QByteArray &instance, const QByteArray &className)
{
    // WM_CLASS holds both names, each ended by a zero byte: "quillonengine" and "FMTQNEngine" make
    // 13 + 1 + 11 + 1 = 26 bytes.
    const QByteArray value = instance + '\0' + className + '\0';
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS,
                        XCB_ATOM_STRING, 8, uint32_t(value.size()), value.constData());
    // This does not wait for the server. Requests of one connection are handled in order, so the
    // round trip in a later setTitle covers the class as well.
    xcb_flush(m_connection);
}

void XClient::setTitle(quint32 window, const QByteArray &utf8Title)
{
    // The 0 asks the server to create the atom if it is not there yet. The reply belongs to the
    // caller and must be freed.
    auto atom = [this](const char *name) {
        auto *reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t result = reply->atom;
        free(reply);
        return result;
    };
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_NAME"),
                        atom("UTF8_STRING"), 8, uint32_t(utf8Title.size()), utf8Title.constData());
    // Round trip: the property is set before the caller looks.
    free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

void XClient::focusForKeys(quint32 window)
{
    // The server refuses the focus for a window that can't be seen, which is why createWindow
    // waits until it shows. The round trip makes the focus take effect before any key is sent.
    xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

void XClient::freeFunctionKeys()
{
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(m_connection);
    for (xcb_keysym_t keysym = 0xffbe; keysym <= 0xffc9; ++keysym) {
        xcb_keycode_t *codes = xcb_key_symbols_get_keycode(symbols, keysym);
        if (codes && *codes != XCB_NO_SYMBOL) {
            // The same symbol without and with Shift, and no further columns. The new mapping
            // holds for the whole server, not just for this client.
            const xcb_keysym_t plain[] = {keysym, keysym};
            xcb_change_keyboard_mapping(m_connection, 1, *codes, 2, plain);
        }
        free(codes);
    }
    xcb_key_symbols_free(symbols);
    free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

quint32 XClient::nextKeyPress(int timeoutMs)
{
    // The table is loaded anew for each call, so it reflects a mapping changed by
    // freeFunctionKeys.
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(m_connection);
    const QDeadlineTimer deadline(timeoutMs);
    quint32 keysym = 0;
    for (;;) {
        xcb_generic_event_t *event = xcb_poll_for_event(m_connection);
        // The queue is read before the deadline is checked, so a press that has already arrived is
        // returned even with no time left. A broken connection also gives no event and has to be
        // told apart.
        if (!event) {
            if (xcb_connection_has_error(m_connection) || deadline.hasExpired())
                break;
            pollfd readable {xcb_get_file_descriptor(m_connection), POLLIN, 0};
            ::poll(&readable, 1, int(std::min<qint64>(deadline.remainingTime(), 100)));
            continue;
        }
        // The top bit only marks events sent by another client, so it is masked off.
        const bool press = (event->response_type & 0x7f) == XCB_KEY_PRESS;
        if (press) {
            auto *key = reinterpret_cast<xcb_key_press_event_t *>(event);
            // Column 0 is the symbol without modifiers: Shift with the A key still gives 'a'.
            keysym = xcb_key_symbols_get_keysym(symbols, key->detail, 0);
        }
        free(event);
        if (press)
            break;
    }
    xcb_key_symbols_free(symbols);
    return keysym;
}

quint32 XClient::nextKeyPressBesidesModifiers(int timeoutMs)
{
    // One deadline covers the whole loop, so passing over modifiers does not lengthen the wait.
    // For Ctrl+Alt+F5 it skips 0xffe3 and 0xffe9 and returns 0xffc2; the 0 of a time out ends it
    // too.
    const QDeadlineTimer deadline(timeoutMs);
    quint32 keysym;
    do {
        keysym = nextKeyPress(int(deadline.remainingTime()));
    } while ((keysym >= 0xffe1 && keysym <= 0xffee) || keysym == 0xff7f); // modifiers, Num Lock
    return keysym;
}

void XClient::waitForExpose(quint32 window)
{
    // Other events are thrown away, key presses included, so windows should be created before keys
    // are sent. A lost connection gives null and ends the loop.
    while (xcb_generic_event_t *event = xcb_wait_for_event(m_connection)) {
        const bool exposed = (event->response_type & 0x7f) == XCB_EXPOSE
            && reinterpret_cast<xcb_expose_event_t *>(event)->window == window;
        free(event);
        if (exposed)
            return;
    }
}

QString pressKeys(const QString &combination)
{
    const QStringList keys = combination.split('+');
    QStringList arguments;
    for (const QString &key : keys)
        arguments << "keydown" << key;
    // "ctrl+F5" becomes keydown ctrl, keydown F5, keyup F5, keyup ctrl, in a single run of
    // xdotool.
    for (auto key = keys.crbegin(); key != keys.crend(); ++key)
        arguments << "keyup" << *key;
    QProcess xdotool;
    xdotool.start("xdotool", arguments);
    if (!xdotool.waitForStarted(30000))
        return "xdotool did not start: " + xdotool.errorString();
    if (!xdotool.waitForFinished(30000))
        return "xdotool did not finish within 30 s";
    // The exit code means something only after a normal exit, so both are checked.
    if (xdotool.exitStatus() != QProcess::NormalExit || xdotool.exitCode() != 0)
        return "xdotool failed: " + QString::fromLocal8Bit(xdotool.readAllStandardError());
    return {};
}

} // namespace testsupport
