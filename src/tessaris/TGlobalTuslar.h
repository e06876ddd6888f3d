#pragma once

#include <QList>
#include <QObject>
#include <QString>

namespace tessaris {
class X11KeyGrabber;

enum class HotkeyState {
    Off, // not wanted
    Active, // every configured key is grabbed
    Failed, // wanted, but a key could not be grabbed (another program holds it)
    Unavailable, // wanted, but there is no X server (a Wayland-only session)
};

} // namespace tessaris

// The studio's global hotkeys: keys pressed while another program has the focus. Exactly the
// configured keys are grabbed on the X server, each with Ctrl and Alt, and reported to
// OnGlobalTus on the main thread; a grabbed key never reaches another program. A grab that fails
// is logged and shows in Durum(): the hotkeys are never "active" without working.
// Main thread.
class TGlobalTuslar : public QObject
{
    Q_OBJECT

public:
    explicit TGlobalTuslar(QObject *parent = nullptr);
    ~TGlobalTuslar() override;

    bool Aktif() const { return FAktif; }
    void SetAktif(bool Value);

    // The virtual-key codes of the hotkeys, each used with Ctrl+Alt; 0 is none. While active,
    // the grabs follow at once.
    void SetTuslar(const QList<int> &Tuslar);

    tessaris::HotkeyState Durum() const { return FDurum; }
    // Why the state is Failed or Unavailable; empty otherwise.
    QString DurumMetin() const { return FDurumMetin; }

    // Which events reach OnGlobalTus. Every hotkey is used with Alt, so its events are
    // "system" key events: presses are reported, releases only when asked.
    bool Denetle_SYSKEYUP = false;
    bool Denetle_SYSKEYDOWN = true;

Q_SIGNALS:
    // Tus is the virtual-key code, Basili true for a press. Kullanildi starts false; a handler
    // sets it for a key it used. Connect directly (same thread).
    void OnGlobalTus(int Tus, bool Basili, bool &Kullanildi);
    void DurumDegisti();

private:
    void DoGlobalTus(int Tus, bool Basili, bool &Kullanildi);
    void Uygula();
    void KeyEvent(quint32 keysym, bool pressed);
    void GrabsRenewed(const QString &error);

    bool FAktif = false;
    QList<int> FTuslar;
    tessaris::HotkeyState FDurum = tessaris::HotkeyState::Off;
    QString FDurumMetin;
    tessaris::X11KeyGrabber *FGrabber = nullptr;
};

// "F1" to "F12" for the virtual-key codes 112 to 123, else an empty text.
QString KeyNameOf(int Key);
// 112 to 123 for exactly "F1" to "F12" (letter case counts), else 0.
int KeyCodeOf(const QString &Name);
