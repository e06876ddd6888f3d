#pragma once

#include "TAyar.h"

#include <tessaris/result.h>

#include <QList>
#include <QString>

#include <array>

// The studio's settings record: the shared head (TAyar) and the fields of the script editor, the
// engine connection, the newsroom links, the preview, the spot texts and the global hotkeys. They
// live in "QN Studio Settings.ini" (what the settings window edits) and "QN User Settings.ini"
// (the working state), both in the data folder and private to the user (0600). On load, ranged
// values are clamped and unusable ones fall back to their defaults; the iNews password is stored
// sealed (common::SecretStore), never in clear. Main thread only; workers get a copy.
struct TAyarStudio : TAyar
{
    struct TEngineAdres
    {
        QString Baslik;
        QString Adres;
        int Port = 0;
    };

    struct TMosAdres
    {
        QString NCS;
        QString Adres;
    };

    struct TINewsAdres
    {
        QString Adres;
        int Port = 0;
        QString Kullanici;
        QString Parola;
        bool FtpSecure = false;
        bool FtpPassive = false;
        bool FtpBinary = false;
        QString RundownListe; // rundown paths joined by ";"
        QString AnaDizin;
    };

    static constexpr int kSpotTextCount = 10;

    QString AyarDosyaStudio;
    QString AyarDosyaKullanici;
    bool SonBelgeKaydet = false;
    QString SonBelgeDosya;
    QString SonBelgeYazi;
    QString SonBelgeStil;
    QString Editor_DefaultFont;
    int Editor_DefaultFontSize = 0;
    QString Editor_DefaultFontAlign;
    int Editor_DefaultMarjin = 0;
    bool Editor_RtlOpsiyon = false;
    bool Editor_RtlAktif = false;
    bool Editor_KelimeBol = false;
    int Editor_BaslikOran = 0;
    int Engine_LocalPort = 0;
    QList<TEngineAdres> Engine_Liste;
    QString Mos_MosID;
    int Mos_PortLower = 0;
    int Mos_PortUpper = 0;
    bool Mos_Logging = false;
    bool Mos_ParGizle = false;
    QString Mos_ParGizleMetin;
    QString Mos_ParGizleMetin2;
    bool Mos_BasliktaSayfaGoster = false;
    bool Mos_EkMetinler = false;
    QList<TMosAdres> Mos_Liste;
    bool Mos_OtoGuncelOtoSec = false;
    bool Mos_AkislariTut = false;
    TINewsAdres INews;
    // Why the stored iNews password could not be read (its key file lost, unreadable or not the
    // one it was sealed with); empty when it was read. Logged once when it arises; the settings
    // window shows it.
    QString ParolaUyari;
    // Set when the user typed a new iNews password (even an empty one). Until then a stored
    // password that could not be read is kept as stored when the settings are saved.
    bool ParolaYeni = false;
    bool INews_Enabled = false;
    bool INews_Logging = false;
    bool INews_CCGizle = false;
    bool INews_CCRenkli = false;
    QString Main_LastConnectedRenderer;
    QString Main_LastOpened;
    // The rundown tab index as stored; the main window clamps it to its tabs and selects that
    // tab, and sets it from the active tab before a save.
    int Main_RundownListPage = 0;
    bool Preview_Enabled = false;
    bool Preview_HighQuality = false;
    int Preview_Fps = 0;
    bool Preview_Flip = false;
    bool Preview_Mirror = false;
    bool Screen_Isaretci = false;
    bool Screen_Flip = false;
    QString Spot_TimerText;
    std::array<QString, kSpotTextCount> Spot_Text;
    bool Kisayol_Aktif = false;
    quint8 Kisayol_BaslatDurdur = 0;
    quint8 Kisayol_HizYukari = 0;
    quint8 Kisayol_HizAsagi = 0;
    quint8 Kisayol_BosEkran = 0;
    quint8 Kisayol_FtpGuncelle = 0;

    // Folders, file paths and the start values; creates the data folder. Called once at start,
    // before any load.
    tessaris::Result<> Init();

    // The global file, then the studio file, then the user file. Reading never fails.
    void AyarlariGetir();
    // Creates the data folder, then writes the global, the studio and the user file, in this
    // order; the first error (naming its file) stops the rest.
    tessaris::Result<> AyarlariKaydet();

    void AyarlariGetir_Studio();
    tessaris::Result<> AyarlariKaydet_Studio();
    void AyarlariGetir_Kullanici();
    tessaris::Result<> AyarlariKaydet_Kullanici();

    // The key file that seals the iNews password, beside the settings files.
    QString AnahtarDosya() const;

private:
    QString FOkunamayanParola; // the stored form of a password that could not be read
};
