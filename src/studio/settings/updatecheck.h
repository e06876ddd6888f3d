#pragma once

// The release check: asks the release feed whether a newer release than this one exists. The
// request is a POST to <feed>/download/quillon/release.xml?<8 random characters> with the form
// fv (this version), fd (the interface language) and sd (the system language), URL-encoded. It
// runs asynchronously on the main thread's event loop and never blocks the window; it gives up
// after 10 s without a connection and after 30 s in all. The feed's address is a build setting
// (QUILLON_RELEASE_FEED).

#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;
class QWidget;

namespace studio {

// The program version the request, the comparison and the about box use.
QString ProgramSurum();
// The release feed (scheme and host, from the build), and the product page the about box opens.
QUrl SurumKaynak();
QUrl UrunSayfa();

struct SurumBilgi
{
    QString Version;
    QString Date; // yyyy-mm-dd
    QString HomePage;
};

// The first block from "<Release" to the first "</Release>" after it, markers included; empty
// when the reply holds none.
QString ReleaseBlok(const QString &Yanit);
// Version, Date and HomePage of a Release block.
SurumBilgi SurumOku(const QString &Release);
// A release is newer when its version text differs from this one's and it is dated after
// 2020-01-01.
bool SurumYeni(const SurumBilgi &Bilgi);
// The request's address under Kaynak with the random query text.
QUrl SurumAdres(const QUrl &Kaynak, const QString &Rastgele);
// The request's body: "fv=<version>&fd=<Dil>&sd=<SistemDil>", each value URL-encoded.
QByteArray SurumGovde(const QString &Dil, const QString &SistemDil);
// Whether a home page from the feed may be opened: an http or https address with a host.
bool AcilabilirAdres(const QString &Adres);

// One release request at a time, on the main thread.
class SurumDenetleyici : public QObject
{
    Q_OBJECT

public:
    static constexpr int kBaglantiSure = 10000; // ms to get a connection
    static constexpr int kToplamSure = 30000; // ms for the whole request

    explicit SurumDenetleyici(const QUrl &Kaynak, QObject *parent = nullptr);
    ~SurumDenetleyici() override;

    // Certificates the feed's own may chain to (tests add their CA); the system's by default.
    void SetSslConfiguration(const QSslConfiguration &Ayar) { m_ssl = Ayar; }

    // SiteSurumVeriGetir: sends the request; Bitti follows once. A request still running is
    // dropped.
    void SiteSurumVeriGetir(const QString &Dil, const QString &SistemDil);

Q_SIGNALS:
    // Release is the reply's Release block (empty when it holds none); Hata is the failure's
    // message, empty when the request went through.
    void Bitti(const QString &Release, const QString &Hata);

private:
    void Tamamlandi();
    void Vazgec(const QString &Neden);

    QUrl m_kaynak;
    QSslConfiguration m_ssl = QSslConfiguration::defaultConfiguration();
    QNetworkAccessManager *m_ag;
    QPointer<QNetworkReply> m_yanit;
    QTimer *m_baglantiSaat;
    QTimer *m_toplamSaat;
    QString m_vazgecNeden;
};

// What the interactive check shows and opens; the default uses message boxes and the desktop.
class SurumArayuz
{
public:
    virtual ~SurumArayuz() = default;
    virtual void Bilgi(QWidget *Ust, const QString &Mesaj) = 0;
    virtual void Hata(QWidget *Ust, const QString &Mesaj) = 0;
    virtual bool Sor(QWidget *Ust, const QString &Soru) = 0;
    virtual void AdresAc(const QString &Adres) = 0;
    virtual void BeklemeBasla() = 0; // hourglass cursor
    virtual void BeklemeBitti() = 0;
};
SurumArayuz &VarsayilanSurumArayuz();

// SonSurumDenetle: runs the check with Denetleyici; Sonuc gets whether a newer release exists and
// whether the request failed.
// Sessiz shows nothing; otherwise the hourglass shows until the answer (or until Denetleyici
// goes away without one), the result is reported through Arayuz and a newer release's home page
// is opened when the user agrees and it is an http or https address.
void SonSurumDenetle(SurumDenetleyici &Denetleyici, bool Sessiz, QWidget *Ust, const QString &Dil,
                     const QString &SistemDil, std::function<void(bool Yeni, bool Hata)> Sonuc = {},
                     SurumArayuz &Arayuz = VarsayilanSurumArayuz());

} // namespace studio
