#pragma once

#include <tessaris/result.h>

#include <QHash>
#include <QList>
#include <QObject>

#include <memory>

class QSocketNotifier;
struct xcb_connection_t;
struct xcb_mapping_notify_event_t;
typedef struct _XCBKeySymbols xcb_key_symbols_t; // as xcb_keysyms.h declares it

namespace tessaris {

// Grabs keys on the X server (XGrabKey on the root window) so that they reach this program
// whichever window has the focus, and no other program sees them. Each key is grabbed with its
// modifiers in every NumLock and CapsLock variant, so the locks do not change what matches.
// Its own connection to the X server; events are read and reported on the owner's thread (the
// main thread), when its event loop runs.
class X11KeyGrabber : public QObject
{
    Q_OBJECT

public:
    explicit X11KeyGrabber(QObject *parent = nullptr);
    ~X11KeyGrabber() override;

    // Connected to an X server (DISPLAY is set and the server answered).
    bool available() const;

    // Grabs exactly these key symbols, each with the modifiers, replacing the earlier grabs.
    // An error names every key that another program holds already or that the keyboard lacks;
    // the keys that could be grabbed stay grabbed. When the keyboard mapping changes later, the
    // keys are grabbed again where they are now, and grabsRenewed tells the outcome.
    Result<> grab(const QList<quint32> &keysyms, Qt::KeyboardModifiers modifiers);
    void ungrabAll();

Q_SIGNALS:
    void keyEvent(quint32 keysym, bool pressed);
    // The grabs were renewed after a keyboard mapping change; Error is empty when all succeeded.
    void grabsRenewed(const QString &error);

private:
    struct Grab
    {
        quint8 keycode;
        quint16 modifiers;
    };

    Result<> applyGrabs();
    void ungrabKeys();
    void readEvents();
    void keyboardMappingChanged(xcb_mapping_notify_event_t *event);
    quint16 modifierMask(quint32 keysym) const;

    struct ConnectionDeleter
    {
        void operator()(xcb_connection_t *connection) const;
    };
    struct SymbolsDeleter
    {
        void operator()(xcb_key_symbols_t *symbols) const;
    };

    std::unique_ptr<xcb_connection_t, ConnectionDeleter> m_connection;
    std::unique_ptr<xcb_key_symbols_t, SymbolsDeleter> m_symbols;
    quint32 m_root = 0;
    QSocketNotifier *m_notifier = nullptr;
    QList<quint32> m_keysyms;
    Qt::KeyboardModifiers m_modifiers;
    QList<Grab> m_grabs;
    QHash<quint8, quint32> m_keysymOfKeycode;
};

} // namespace tessaris
