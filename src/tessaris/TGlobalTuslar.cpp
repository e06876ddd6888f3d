/*
 * Grabs a list of keys together with Ctrl+Alt on the X server and reports their presses and
 * releases as signals carrying virtual key codes. SetAktif and SetTuslar lead to Uygula, which
 * sets up or drops the grabber and records the outcome in FDurum and FDurumMetin. GrabsRenewed
 * updates the same pair later; both signal DurumDegisti just when the pair has changed.
 */
#include "TGlobalTuslar.h"

#include "virtualkeys.h"
#include "x11hotkeys.h"

#include <QDebug>

namespace {

constexpr int kVkF1 = 112;
constexpr int kVkF12 = 123;

} // namespace

TGlobalTuslar::TGlobalTuslar(QObject *parent)
    : QObject(parent)
{ }

TGlobalTuslar::~TGlobalTuslar()
{
    // Drops the grabs while the object is still whole; if the hotkeys were on, this can still emit
    // DurumDegisti.
    SetAktif(false);
}

void TGlobalTuslar::SetAktif(bool Value)
{
    if (Value == FAktif)
        return;
    FAktif = Value;
    Uygula();
}

void TGlobalTuslar::SetTuslar(const QList<int> &Tuslar)
{
    // While off, the keys are merely stored; Uygula reads them on activation.
    FTuslar = Tuslar;
    if (FAktif)
        Uygula();
}

void TGlobalTuslar::Uygula()
{
    const tessaris::HotkeyState before = FDurum;
    const QString beforeText = FDurumMetin;
    FDurumMetin.clear();
    if (!FAktif) {
        delete FGrabber;
        FGrabber = nullptr;
        FDurum = tessaris::HotkeyState::Off;
    } else {
        // A new key list reuses the existing grabber, so the signals are connected once per
        // grabber and an event is not handled twice.
        if (!FGrabber) {
            FGrabber = new tessaris::X11KeyGrabber(this);
            connect(FGrabber, &tessaris::X11KeyGrabber::keyEvent, this, &TGlobalTuslar::KeyEvent);
            // After a keyboard-layout change the grabber grabs again: its outcome is the state.
            connect(FGrabber, &tessaris::X11KeyGrabber::grabsRenewed, this,
                    &TGlobalTuslar::GrabsRenewed);
        }
        QList<quint32> keysyms;
        for (int tus : std::as_const(FTuslar)) {
            // Codes that give keysym 0 are skipped, and the remaining keys are still grabbed.
            if (const quint32 keysym = tessaris::keysymFromVirtualKey(tus))
                keysyms.append(keysym);
        }
        if (!FGrabber->available()) {
            FDurum = tessaris::HotkeyState::Unavailable;
            FDurumMetin = QStringLiteral("Global hotkeys need an X11 session (DISPLAY is not "
                                         "set or the X server does not answer).");
        } else if (const auto grabbed
                   = FGrabber->grab(keysyms, Qt::ControlModifier | Qt::AltModifier);
                   !grabbed) {
            FDurum = tessaris::HotkeyState::Failed;
            FDurumMetin = grabbed.error();
        } else {
            FDurum = tessaris::HotkeyState::Active;
        }
        if (!FDurumMetin.isEmpty())
            qWarning().noquote() << "Global hotkeys:" << FDurumMetin;
    }
    if (FDurum != before || FDurumMetin != beforeText)
        Q_EMIT DurumDegisti();
}

void TGlobalTuslar::GrabsRenewed(const QString &error)
{
    const tessaris::HotkeyState state
        = error.isEmpty() ? tessaris::HotkeyState::Active : tessaris::HotkeyState::Failed;
    if (!error.isEmpty())
        qWarning().noquote() << "Global hotkeys:" << error;
    if (state == FDurum && error == FDurumMetin)
        return;
    FDurum = state;
    FDurumMetin = error;
    Q_EMIT DurumDegisti();
}

void TGlobalTuslar::KeyEvent(quint32 keysym, bool pressed)
{
    int tus = 0;
    // Translates the keysym back to a code of the list. There is no early exit, so the last entry
    // wins when two codes share a keysym.
    for (int candidate : std::as_const(FTuslar)) {
        if (candidate != 0 && tessaris::keysymFromVirtualKey(candidate) == keysym)
            tus = candidate;
    }
    // The key is not in the current list, so the event is dropped.
    if (tus == 0)
        return;
    // Every grabbed combination holds Alt: Windows reports such keys as system keys.
    if ((pressed && Denetle_SYSKEYDOWN) || (!pressed && Denetle_SYSKEYUP)) {
        bool kullanildi = false;
        DoGlobalTus(tus, pressed, kullanildi);
    }
}

void TGlobalTuslar::DoGlobalTus(int Tus, bool Basili, bool &Kullanildi)
{
    Q_EMIT OnGlobalTus(Tus, Basili, Kullanildi);
}

// Names the codes 112 to 123: 116 gives 116 - 112 + 1 = 5, thus "F5". Other codes have an empty
// name.
QString KeyNameOf(int Key)
{
    if (Key >= kVkF1 && Key <= kVkF12)
        return QStringLiteral("F%1").arg(Key - kVkF1 + 1);
    return {};
}

int KeyCodeOf(const QString &Name)
{
    // Searching through KeyNameOf keeps both directions in step. The match is exact, so "f5" gives
    // 0, as does an empty name.
    for (int key = kVkF1; key <= kVkF12; ++key) {
        if (KeyNameOf(key) == Name)
            return key;
    }
    return 0;
}
