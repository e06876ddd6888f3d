#pragma once

// The studio settings window's rules apart from its widgets: how stored values map onto the
// window's lists and back, the limits of its lists, and Apply's steps in their fixed order.
// Pure functions; main thread for Apply.

#include <newsroom/mossettings.h>

#include <QList>
#include <QString>
#include <QStringList>

struct TAyarStudio;

namespace studio {

// The MOS servers' settings as the studio settings hold them; the ports as given.
newsroom::MosSettings MosAyarlari(const TAyarStudio &Ayar, int PortAlt, int PortUst);

// The four alignment buttons by their hints, which are also the stored values ("Left",
// "Center", "Right", "Justify"); never translated.
const QStringList &HizalaIpuclari();
// The button to mark for a stored alignment: its index in HizalaIpuclari(); any other text marks
// "Left" (0).
int HizalaSecimi(const QString &Hizala);

// The header-scale list: "(Default)", "40%" ... "120%".
const QStringList &BaslikOranListe();
// The entry for a stored scale: 0 and 100 give "(Default)"; a scale with no entry gives -1.
int BaslikOranSecimi(int Oran);
// The scale an entry stores: the number of an entry after "(Default)"; "(Default)" or no
// selection stores 100.
int BaslikOranDeger(int Sira);

// The preview frame-rate list: "15", "25", "30", "50".
const QStringList &OnizleFpsListe();
// The entry equal to the stored rate; -1 when there is none.
int OnizleFpsSecimi(int Fps);
// The rate a selected entry's text stores: the trimmed text as a number (0 when it is none),
// held within 15..50.
int OnizleFpsDeger(const QString &Metin);
// The preview capture interval in milliseconds for a rate; 0 means the capture is off.
int OnizleAralik(int Fps);

// The engine list and the NCS list hold at most this many rows.
constexpr int kListeEnCok = 50;
// A new engine row's port.
constexpr int kEngineVarsayilanPort = 6710;
// An engine row's port cell as stored: the trimmed text as a number, 0 when it is none.
int EnginePortDeger(const QString &Hucre);

// Ports typed into the settings window are held within 1..65535.
constexpr int kPortEnAz = 1;
constexpr int kPortEnCok = 65535;
int PortSinirla(int Port);

// A marker text as stored: blanks only become empty.
QString IsaretMetin(const QString &Metin);

// The rundown list: the stored paths ("a;b") as the window's lines.
QStringList RundownSatirlar(const QString &Kayit);
// The window's lines cleaned (trimmed, empty lines dropped) ...
QStringList RundownTemizle(const QStringList &Satirlar);
// ... and stored joined by ";", with none after the last.
QString RundownKayit(const QStringList &Satirlar);
// Whether Akis is among the lines, letter case aside.
bool RundownVar(const QStringList &Satirlar, const QString &Akis);

// The hotkey lists: "(None)", "F1" ... "F12".
const QStringList &KisayolListe();
// The entry for a stored virtual-key code; -1 for codes that are no function key (0 included).
int KisayolSecimi(int Tus);
// The code an entry's text stores: 112..123 for "F1".."F12", 0 otherwise.
int KisayolDeger(const QString &Metin);
// "Reset to default": F5, F6, F7, F8, F9 for Play/Stop, Speed Up, Speed Down, Blank Screen and
// FTP Update.
QList<int> KisayolVarsayilan();

// What Apply puts into effect in the running studio, one call per step.
class AyarUygulamaHedef
{
public:
    virtual ~AyarUygulamaHedef() = default;
    // The program log switch and folder, at once.
    virtual void GunlukAyarla() = 0;
    // The preview capture timer: on or off, and its interval when on.
    virtual void OnizleSaatAyarla(bool Aktif, int Aralik) = 0;
    // The editor's right-to-left button offered or not (hiding it turns right-to-left off).
    virtual void RtlButonAyarla(bool Gorunur) = 0;
    virtual void AkisListeInewsDoldur(const QStringList &Akislar) = 0;
    // Loads the language, applies the main window's texts and writes the global settings file.
    virtual void DilUygula(const QString &Dil) = 0;
    virtual void EngineListeDoldur() = 0;
    virtual void EditorStilAyarla() = 0;
    virtual void OnizleFlipAyarla(bool Flip) = 0;
    // The settings window's own texts in the new language.
    virtual void AyarEkranDilUygula() = 0;
    virtual void GlobalTuslarAyarla(bool Aktif, const QList<int> &Tuslar) = 0;
};

// Apply's steps after the window's values are in Ayar, in this order: the log switch, the
// preview timer, the right-to-left button, the iNews rundown list, the language (only when Dil
// is not empty; on every Apply, changed or not), the engine list, the editor style, the preview
// flip, the window's own texts (only when the Apply button itself was pressed), the global
// hotkeys.
void AyarlariUygula(const TAyarStudio &Ayar, const QString &Dil, bool ButondanUygula,
                    AyarUygulamaHedef &Hedef);

} // namespace studio
