/*
 * Holds global hotkeys through a private xcb connection. A request is kept as key symbols and
 * modifiers, turned into key codes and masks for the current keyboard, and grabbed on the root
 * window. A socket notifier drains the connection's events, and key codes are mapped back to the
 * requested symbols before they are reported. When the keyboard mapping changes, the kept request
 * is applied again, so the symbols must outlive the grabs made from them.
 */
#include "x11hotkeys.h"

#include <QSocketNotifier>
#include <QStringList>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace tessaris {

namespace {

constexpr quint32 kKeysymNumLock = 0xff7f;
constexpr quint32 kKeysymAltL = 0xffe9;
constexpr quint32 kKeysymSuperL = 0xffeb;

// Replies, errors and events from xcb are allocated with malloc and belong to the caller; this
// frees them at the end of the scope.
template<typename T>
std::unique_ptr<T, decltype(&std::free)> own(T *p)
{
    return {p, &std::free};
}

} // namespace

void X11KeyGrabber::ConnectionDeleter::operator()(xcb_connection_t *connection) const
{
    xcb_disconnect(connection);
}

void X11KeyGrabber::SymbolsDeleter::operator()(xcb_key_symbols_t *symbols) const
{
    xcb_key_symbols_free(symbols);
}

X11KeyGrabber::X11KeyGrabber(QObject *parent)
    : QObject(parent)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    int screenNumber = 0;
    std::unique_ptr<xcb_connection_t, ConnectionDeleter> connection(
        xcb_connect(nullptr, &screenNumber));
    // xcb_connect returns an object even on failure, and it still has to be disconnected, which
    // the unique_ptr does on this return.
    if (xcb_connection_has_error(connection.get()))
        return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
    // The display name may select a screen other than the first; its root window is where the keys
    // are grabbed.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        return;
    m_root = screens.data->root;
    m_symbols.reset(xcb_key_symbols_alloc(connection.get()));
    // Stored only once the screen is found, so every earlier return leaves available() false.
    m_connection = std::move(connection);
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection.get()),
                                     QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11KeyGrabber::readEvents);
}

X11KeyGrabber::~X11KeyGrabber()
{
    ungrabAll();
    // The notifier watches the connection's socket and the symbols refer to the connection:
    // both go before it closes.
    delete m_notifier;
    m_symbols.reset();
}

bool X11KeyGrabber::available() const
{
    return m_connection && !xcb_connection_has_error(m_connection.get());
}

// Finds which modifier bit the key of a symbol drives on this keyboard. The map has eight rows,
// Shift, Lock, Control and Mod1 to Mod5, of perModifier key codes each, with 0 for an unused
// place. A NumLock key in row 4 gives 1 << 4 = 0x10. The result is 0 when the symbol has no key or
// drives no modifier.
quint16 X11KeyGrabber::modifierMask(quint32 keysym) const
{
    const auto mapping = own(xcb_get_modifier_mapping_reply(
        m_connection.get(), xcb_get_modifier_mapping(m_connection.get()), nullptr));
    if (!mapping)
        return 0;
    const auto keycodes = own(xcb_key_symbols_get_keycode(m_symbols.get(), keysym));
    if (!keycodes)
        return 0;
    const xcb_keycode_t *map = xcb_get_modifier_mapping_keycodes(mapping.get());
    const int perModifier = mapping->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t code = map[modifier * perModifier + i];
            for (const xcb_keycode_t *k = keycodes.get(); code && *k != XCB_NO_SYMBOL; ++k) {
                if (*k == code)
                    return quint16(1u << modifier);
            }
        }
    }
    return 0;
}

Result<> X11KeyGrabber::grab(const QList<quint32> &keysyms, Qt::KeyboardModifiers modifiers)
{
    // Comes first because it also clears m_keysyms, which the next line fills.
    ungrabAll();
    m_keysyms = keysyms;
    m_modifiers = modifiers;
    if (!available())
        return failure(QStringLiteral("No X server: global hotkeys need X11."));
    const Result<> result = applyGrabs();
    // Waiting for the replies above may have queued events that the socket no longer signals.
    QMetaObject::invokeMethod(this, &X11KeyGrabber::readEvents, Qt::QueuedConnection);
    return result;
}

Result<> X11KeyGrabber::applyGrabs()
{
    quint16 base = 0;
    if (m_modifiers & Qt::ShiftModifier)
        base |= XCB_MOD_MASK_SHIFT;
    if (m_modifiers & Qt::ControlModifier)
        base |= XCB_MOD_MASK_CONTROL;
    if (m_modifiers & Qt::AltModifier) {
        const quint16 alt = modifierMask(kKeysymAltL);
        // Mod1 for Alt, and Mod4 for Super below, are the customary places when the map names
        // none.
        base |= alt ? alt : quint16(XCB_MOD_MASK_1);
    }
    if (m_modifiers & Qt::MetaModifier) {
        const quint16 super = modifierMask(kKeysymSuperL);
        base |= super ? super : quint16(XCB_MOD_MASK_4);
    }
    const quint16 numLock = modifierMask(kKeysymNumLock);
    // X matches the modifier state exactly, locks included. With Control (0x04) and NumLock on
    // 0x10 the masks are 0x04, 0x06, 0x14 and 0x16. When numLock is 0 the list holds repeats,
    // which the check against m_grabs skips.
    const QList<quint16> lockVariants {0, XCB_MOD_MASK_LOCK, numLock,
                                       quint16(numLock | XCB_MOD_MASK_LOCK)};

    QStringList failed;
    for (quint32 keysym : std::as_const(m_keysyms)) {
        const auto keycodes = own(xcb_key_symbols_get_keycode(m_symbols.get(), keysym));
        if (!keycodes || *keycodes == XCB_NO_SYMBOL) {
            failed.append(QStringLiteral("0x%1 (not on this keyboard)").arg(keysym, 0, 16));
            continue;
        }
        // The first key code that carries the symbol; the same combination grabbed twice is
        // grabbed once.
        const xcb_keycode_t keycode = *keycodes;
        bool refused = false;
        for (quint16 locks : lockVariants) {
            const quint16 mask = base | locks;
            const bool done = std::any_of(m_grabs.cbegin(), m_grabs.cend(), [&](const Grab &g) {
                return g.keycode == keycode && g.modifiers == mask;
            });
            if (done)
                continue;
            // The checked request waits for the server's answer, so a refusal is known here for
            // this very key and mask.
            const auto error = own(
                xcb_request_check(m_connection.get(),
                                  xcb_grab_key_checked(m_connection.get(), 1, m_root, mask, keycode,
                                                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
            if (error)
                refused = true;
            else
                m_grabs.append({keycode, mask});
        }
        // Entered even after a refusal, since other lock variants of the key may have been grabbed
        // and their events need the symbol.
        m_keysymOfKeycode.insert(keycode, keysym);
        if (refused)
            failed.append(QStringLiteral("0x%1 (held by another program)").arg(keysym, 0, 16));
    }
    xcb_flush(m_connection.get());
    if (!failed.isEmpty())
        return failure(QStringLiteral("These keys could not be grabbed: %1.")
                           .arg(failed.join(QStringLiteral(", "))));
    return {};
}

// Forgets the request as well as the grabs, so a later mapping change grabs nothing again.
void X11KeyGrabber::ungrabAll()
{
    m_keysyms.clear();
    if (!available())
        return;
    ungrabKeys();
}

// Releases the grabs but keeps m_keysyms and m_modifiers, from which keyboardMappingChanged grabs
// anew.
void X11KeyGrabber::ungrabKeys()
{
    for (const Grab &grab : std::as_const(m_grabs))
        xcb_ungrab_key(m_connection.get(), grab.keycode, m_root, grab.modifiers);
    m_grabs.clear();
    m_keysymOfKeycode.clear();
    xcb_flush(m_connection.get());
}

void X11KeyGrabber::readEvents()
{
    while (xcb_generic_event_t *raw = xcb_poll_for_event(m_connection.get())) {
        const auto event = own(raw);
        // The top bit only marks events sent by another client, so it is masked off before
        // comparing.
        const quint8 type = event->response_type & 0x7f;
        if (type == XCB_MAPPING_NOTIFY) {
            keyboardMappingChanged(reinterpret_cast<xcb_mapping_notify_event_t *>(event.get()));
            continue;
        }
        if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
            continue;
        // Press and release events share one layout in xcb, so one cast serves both.
        const auto *key = reinterpret_cast<const xcb_key_press_event_t *>(event.get());
        const auto found = m_keysymOfKeycode.constFind(key->detail);
        if (found != m_keysymOfKeycode.cend())
            Q_EMIT keyEvent(*found, type == XCB_KEY_PRESS);
    }
    // A closed socket stays readable and would fire the notifier without end.
    if (xcb_connection_has_error(m_connection.get()))
        m_notifier->setEnabled(false);
}

void X11KeyGrabber::keyboardMappingChanged(xcb_mapping_notify_event_t *event)
{
    if (event->request != XCB_MAPPING_KEYBOARD && event->request != XCB_MAPPING_MODIFIER)
        return;
    // The symbol table is a cached copy; without this refresh applyGrabs would find the old key
    // codes.
    xcb_refresh_keyboard_mapping(m_symbols.get(), event);
    if (m_keysyms.isEmpty())
        return;
    // The keys may sit on other key codes now (another layout): grab them there.
    const QList<Grab> before = m_grabs;
    ungrabKeys();
    const Result<> result = applyGrabs();
    const bool same = before.size() == m_grabs.size()
        && std::equal(before.cbegin(), before.cend(), m_grabs.cbegin(),
                      [](const Grab &a, const Grab &b) {
                          return a.keycode == b.keycode && a.modifiers == b.modifiers;
                      });
    // Silent when the same grabs came back in the same order without error.
    if (!same || !result)
        Q_EMIT grabsRenewed(result ? QString() : result.error());
}

} // namespace tessaris
