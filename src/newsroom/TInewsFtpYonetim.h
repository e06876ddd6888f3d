#pragma once

#include "TINewsDosya.h"
#include "ftpsession.h"
#include "inewsstory.h"

#include <tessaris/result.h>

#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>

// The iNews FTP manager: connects to the newsroom's FTP server, loads a rundown folder story by
// story into prompter HTML and refreshes it later by downloading only the stories whose listing
// line changed. Lives on the main thread; the loader thread refreshes through it.
//
// One operation at a time: every operation that talks to the server holds the manager's one
// operation lock. A refresh (AkisGuncelle) skips when the lock is taken. The main thread never
// waits for it: while a refresh runs on the loader thread, a load, listing, download or folder
// change asked on the main thread is refused ("Another iNews operation is under way."), state
// queries give the last known state, and new connection settings, a disconnect and the
// destructor cancel the refresh (which then changes nothing) and go ahead. Other threads wait.
// The thread that already holds the lock (a load re-entered from the user interface while it
// processes events) is refused. The rundown (Dosyalar) has a lock of its own, held only to copy
// or swap it, so the main thread can read it during a refresh.
// OnDurum is emitted on the working thread and reaches main-thread receivers queued.
class TInewsFtpYonetim : public QObject
{
    Q_OBJECT

public:
    explicit TInewsFtpYonetim(QObject *parent = nullptr);
    ~TInewsFtpYonetim() override;

    // Settings the conversion and the dumps read; a copy, taken by the next operation. Any thread.
    void SetAyarlar(const newsroom::InewsSettings &Ayarlar);

    void BaglantiHazirla(const QString &Adres, int Port, const QString &Kullanici,
                         const QString &Parola, bool FtpSecure, bool FtpPassive, bool FtpBinary,
                         bool FtpSecureSSL);
    // Connects unless connected; a failure is reported through OnMesaj and gives false.
    bool Baglan();
    // Disconnects when connected; gives whether now disconnected.
    bool Baglanma();

    bool Aktif();
    tessaris::Result<> SetAktif(bool Deger);

    // The folder last changed into, as the server names it now; empty before the first change
    // and after the connection ended.
    QString AktifDizin();
    // Changes into the folder; a refusal is reported through OnMesaj and gives false.
    bool SetAktifDizin(const QString &Dizin);

    void DosyalariSil();
    tessaris::Result<TINewsDosyaListe> DosyaListesiGetir();
    tessaris::Result<QString> DosyaMetinIndir(const QString &DosyaKod);
    tessaris::Result<TINewsDosya> DosyaIndir(const QString &DosyaKod);
    // Enters Kok and lists it into FtpListe (the rundown picker); false when Kok cannot be
    // entered or listed.
    bool FtpListele(const QString &Kok);
    QList<newsroom::FtpListItem> FtpListe() const;

    // Loads the rundown folder (main thread). False when the folder cannot be entered. A failed
    // download ends the load with its error; the stories fetched before it stay.
    tessaris::Result<bool> AkisYukle(const QString &AkisDizin);
    // Refreshes the loaded rundown; true when anything changed. False without doing anything
    // when busy or without a folder, and when aborted or cancelled (the rundown then stays as it
    // was). A connection that ended while the rundown was in use is an error, once. A listing
    // without stories (a 550 reply, an empty listing) is an error and keeps the rundown.
    tessaris::Result<bool> AkisGuncelle();
    // Aborts the load or refresh running on the calling thread at its next story: the loading
    // window's own Esc. A refresh on another thread (the loader) is not touched.
    void YuklemeIptal();

    QString AkisMetinGetir() const;
    int DosyaTanimSiraBul(const QString &Tanim) const;
    TINewsDosyaListe Dosyalar() const;
    bool Yukleniyor() const { return FYukleniyor.load(); }

    // The FTP client (options such as the CA file, the connection state). Use it only while no
    // operation of the manager runs.
    newsroom::FtpSession &FTP() { return FFTP; }
    // Ends the transfer under way at once and every later one, for closing; any thread.
    void IslemleriKes() { FFTP.cancel(); }

Q_SIGNALS:
    void OnDurum(const QString &Durum);
    // A message for the user (a failed connect, disconnect or folder change).
    void OnMesaj(const QString &Mesaj);

private:
    class Islem;
    class Yukleme;
    void DoDurum(const QString &Durum);
    void Dok(const newsroom::InewsSettings &Ayarlar, const QString &Metin);
    newsroom::InewsSettings AyarKopya() const;
    bool BagliKontrol();
    void DizinAyarla(const QString &Dizin);
    tessaris::Result<bool> DizinDegistir(const QString &Dizin);
    tessaris::Result<TINewsDosyaListe> ListeGetir();
    tessaris::Result<TINewsDosya> Indir(const QString &DosyaKod,
                                        const newsroom::InewsSettings &Ayarlar);
    bool IptalIstendi() const;

    newsroom::FtpSession FFTP;
    QString FAktifDizin;
    bool FKoptu = false; // the connection ended while a rundown was in use; not yet reported
    QList<newsroom::FtpListItem> FFtpListe;

    QMutex FIslemKilit; // one operation on the server at a time
    std::atomic<Qt::HANDLE> FIslemThread {nullptr}; // the thread holding FIslemKilit
    std::atomic<bool> FYukleniyor {false};
    std::atomic<bool> FIptal {false};
    std::atomic<bool> FBagli {false}; // last known connection state, for readers while busy
    std::atomic<bool> FKesildi {false}; // the main thread cancels the operation under way

    mutable QMutex FVeriKilit; // Dosyalar, FFtpListe and the settings
    TINewsDosyaListe FDosyalar;
    QString FSonDizin; // FAktifDizin, for readers while busy
    newsroom::InewsSettings FAyarlar;
};
