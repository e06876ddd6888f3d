#pragma once

#include <common/TAyar.h>
#include <tessaris/result.h>

#include <QString>
#include <QStringList>

// The engine's settings record: the shared head plus every option of the engine, loaded from and
// saved to "QN Engine Settings.ini" in the data folder (sections Prompt, Network and NDI).
// One instance per program, written on the main thread only; a worker gets a copy.
struct TAyarEngine : TAyar
{
    static constexpr double kVarsayilanHizCarpan = 1.0;
    static constexpr int kVarsayilanNetPort = 6710;

    QString AyarDosyaEngine;

    bool IsaretciGoster = false;
    bool IsaretciSagda = false;
    int IsaretciMarjin = 0; // set by the studio's view command; never stored
    int IsaretciTurSira = 0; // 0 arrow, 1 highlight bar
    int IsaretciOkKonum = 0;
    int IsaretciBarKonum = 0;
    int IsaretciBarBoyut = 0;
    int IsaretciBarAlfa = 0;
    bool PromptPerformansYuksek = false;
    double PromptHizCarpan = 0.0;
    bool PromptHizMakArtir = false;
    bool PromptFareGizle = false;
    QString PromptBosEkran;
    int PromptEkranSira = 0;
    bool KontrolTersTuslar = false;
    bool KontrolTersFare = false;
    bool KontrolTersJOG = false;
    bool KontrolTersRF = false;
    QString YayinCozunurluk;
    int YayinCerceveGenislik = 0;
    int YayinCerceveYukseklik = 0;
    bool YayinEkranFlip = false;
    bool YayinEkranMirror = false;
    bool YayinCihazFlip = false;
    bool YayinCihazMirror = false;
    bool YayinCikistaEkranGizle = false;
    QString CikisKart;
    QString CikisMod;
    bool NdiAktif = false;
    QString NdiYayinAdi;
    int NdiPreset = 0;
    QString NdiCozunurluk;
    QString NdiFps;
    bool NdiInterlace = false;
    bool NdiFlip = false;
    bool NdiMirror = false;
    int NetPort = 0;
    bool NetAktif = false;
    bool NetAdresKisitla = false;
    QStringList NetAdresListe;

    // What AyarlariGetir took in place of a value of the file (a port out of range), one log
    // line each; the engine logs them once its log is set up.
    QStringList AyarNotlari;

    // Folders, the settings file path and the defaults; the data folder is not created here.
    tessaris::Result<> Init();
    // The global settings file, then the engine file. A missing file or key gives its default.
    // The record must be the one registered with SetGlobal (the default language needs it).
    tessaris::Result<> AyarlariGetir();
    // Writes every engine key (creating the data folder first); keys of other sections and
    // unknown keys in the file are kept. The global settings file is never written.
    tessaris::Result<> AyarlariKaydet() const;
    // Frees the allowed-address list.
    void Kapat();

    // Width and height from the text of YayinCozunurluk ("1280x720  (16:9)"); a text that is
    // unusable or out of 400..4000 leaves both as they are.
    void YayinCozunurlukUygula();
    // An empty stream name or frame-rate text takes its default.
    void NdiCozunurlukUygula();

    // "2x", "1x", "1/4x".
    QString PromptHizCarpanMetin() const;
    // The factor from such a text: 1..4 or 1/1..1/4, anything else gives 1.
    void PromptHizCarpanUygula(const QString &Metin);
};
