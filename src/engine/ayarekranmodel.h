#pragma once

// The settings window's logic apart from its widgets: the allowed-address list, the port and
// resolution lists, and Apply with its fixed order of steps on the running engine.

#include <QString>
#include <QStringList>

#include <optional>

struct TAyarEngine;

namespace engine {

// The dotted form of a valid IPv4 address ("010.0.0.1" gives "10.0.0.1"; blanks around the text
// or its parts are dropped); empty when Text is no valid address. Clients are matched by this
// form, so an address is stored the way the server sees it.
QString CanonicalIPv4(const QString &Text);

// A port number limited to 1..65535.
int PortSinirla(int Port);

// The display resolution entries with their empty separators; an entry's text is stored as it
// stands.
const QStringList &CozunurlukListesi();
// The entry to select for Index: a separator (or an index outside the list) selects the first.
int CozunurlukSecimi(int Index);

// The network stream's lists: its sizes, its frame rates, and its presets with "Custom..." first.
const QStringList &NdiCozunurlukListesi();
const QStringList &NdiFpsListesi();
const QStringList &NdiPresetListesi();

// What a stream preset sets: the size entry (index into NdiCozunurlukListesi), the frame-rate
// text and interleaving.
struct NdiPresetAyar
{
    int CozunurlukSira = -1;
    QString Fps;
    bool Interlace = false;
};
// The values of preset Sira; none for "Custom..." (0) and indexes outside the list, which leave
// the values as they are.
std::optional<NdiPresetAyar> NdiPresetDegerleri(int Sira);

// The list of client addresses allowed to connect: at most kEnCok, each listed once.
class NetAdresListe
{
public:
    static constexpr int kEnCok = 50;

    enum class Sonuc {
        Bos, // nothing typed: nothing happens
        Eklendi, // added at the end
        ZatenVar, // already listed: that entry is selected
        Gecersiz, // "Invalid IP address!"
        Dolu, // "Only 50 items can be added!"
    };

    NetAdresListe() = default;
    explicit NetAdresListe(QStringList Adresler)
        : m_adresler(std::move(Adresler))
    { }

    // Adds the typed address (trimmed, in its dotted form). Secilen receives the entry to
    // select (the new or the existing one), -1 otherwise.
    Sonuc Ekle(const QString &Metin, int *Secilen = nullptr);
    // Removes the entry at Sira; returns the entry to select then (the one now at the same
    // place, or the last; -1 when the list is empty or Sira is outside it).
    int Sil(int Sira);

    const QStringList &Adresler() const { return m_adresler; }

    // The message box text of a result; empty for results that show none.
    static QString Mesaj(Sonuc Sonuc);

private:
    QStringList m_adresler;
};

// The values of the window's controls, as Apply takes them.
struct AyarEkranDegerler
{
    bool PromptPerformansYuksek = false;
    QString YayinCozunurluk;
    bool LogAktif = false;
    QString PromptHizCarpan; // the speed-factor text ("2x")
    bool PromptHizMakArtir = false;
    bool PromptFareGizle = false;
    QString PromptBosEkran;
    int PromptEkranSira = 0;
    bool KontrolTersTuslar = false;
    bool KontrolTersFare = false;
    bool KontrolTersJOG = false;
    bool KontrolTersRF = false;
    int CihazSira = 0; // device entry; 0 is no device
    QString CikisKart;
    int ModSira = 0; // mode entry; 0 is no mode
    QString CikisMod;
    bool YayinCihazFlip = false;
    bool YayinCihazMirror = false;
    bool YayinEkranFlip = false;
    bool YayinEkranMirror = false;
    bool YayinCikistaEkranGizle = false;
    int IsaretciTurSira = 0;
    double IsaretciOkKonum = 0;
    double IsaretciBarKonum = 0;
    double IsaretciBarBoyut = 0;
    double IsaretciBarAlfa = 0;
    bool IsaretciGoster = false;
    bool IsaretciSagda = false;
    bool NdiAktif = false;
    QString NdiYayinAdi;
    QString NdiCozunurluk;
    QString NdiFps;
    bool NdiInterlace = false;
    bool NdiFlip = false;
    bool NdiMirror = false;
    int NetPort = 0;
    bool NetAktif = false;
    bool NetAdresKisitla = false;
    QStringList NetAdresListe;
};

// What Apply and Cancel act on in the running engine.
class AyarUygulamaHedef
{
public:
    virtual ~AyarUygulamaHedef() = default;
    virtual void ProsesOncelikAyarla() = 0;
    virtual void BosEkranYukle() = 0;
    virtual void YayinCikisHazirla() = 0;
    virtual bool DecklinkDestegi() const = 0;
    virtual void OutputStop() = 0;
    virtual void SetActiveDeviceIndex(int Index) = 0;
    // The active device's output in the mode at ModeIndex.
    virtual void OutputStart(int ModeIndex) = 0;
    virtual void DecklinkVer(bool HemenVer) = 0;
    virtual bool AktifCihazVar() const = 0;
    virtual void SetCerceveGorunur(bool Gorunur) = 0;
    // Lays the pointer out from the settings (undoes the live previews).
    virtual void IsaretciAyarla() = 0;
};

// Apply: the values into Ayar and into the engine, step by step in this order: priority,
// resolution and output frame size, general values and blank screen, reversals, output device
// values, pointer, output frame, video output, frame visibility, IP stream, network.
void AyarlariUygula(const AyarEkranDegerler &Degerler, TAyarEngine &Ayar, AyarUygulamaHedef &Hedef);

// Cancel: the pointer laid out again from the settings; nothing in them changes.
void AyarlariGeriAl(AyarUygulamaHedef &Hedef);

} // namespace engine
