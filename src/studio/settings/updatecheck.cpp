/*
 * Asks the release feed for its newest release and tells the user, or only the caller, whether it
 * differs from the running program. SonSurumDenetle connects a one-time handler and starts the
 * request; SurumDenetleyici posts it, guards it with two timers and reports once through Bitti.
 * The handler then cuts the fields out of the Release block, judges them with SurumYeni and talks
 * to the user through SurumArayuz. Everything runs on the event loop, so windows may close while
 * an answer is pending.
 */
#include "updatecheck.h"

#include <common/TProYardimci_Dil.h>
#include <tessaris/GenelYardimci.h>
#include <tessaris/shell.h>

#include <QApplication>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrlQuery>

namespace studio {

namespace {

QString Metin(const char *Anahtar, const char *Varsayilan)
{
    return TProYardimci::Dil(QString::fromLatin1(Anahtar), QString::fromUtf8(Varsayilan));
}

// Returns what stands between the first Bas and the next Son after it, or an empty text when
// either is not found. In a block holding Version="2.5" the markers for Version give 2.5.
QString Arasi(const QString &Metin, const QString &Bas, const QString &Son)
{
    const int bas = Metin.indexOf(Bas);
    if (bas < 0)
        return {};
    const int ic = bas + Bas.size();
    const int son = Metin.indexOf(Son, ic);
    if (son < 0)
        return {};
    return Metin.mid(ic, son - ic);
}

class MasaustuArayuz : public SurumArayuz
{
public:
    void Bilgi(QWidget *Ust, const QString &Mesaj) override
    {
        QMessageBox::information(Ust, QString(), Mesaj);
    }
    void Hata(QWidget *Ust, const QString &Mesaj) override
    {
        QMessageBox::warning(Ust, QString(), Mesaj);
    }
    bool Sor(QWidget *Ust, const QString &Soru) override
    {
        return QMessageBox::information(Ust, QString(), Soru, QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes;
    }
    void AdresAc(const QString &Adres) override { tessaris::openWebAddress(Adres); }
    // Override cursors stack up in Qt, so each BeklemeBasla needs exactly one BeklemeBitti or the
    // wait cursor stays.
    void BeklemeBasla() override { QApplication::setOverrideCursor(Qt::WaitCursor); }
    void BeklemeBitti() override { QApplication::restoreOverrideCursor(); }
};

} // namespace

QString ProgramSurum()
{
    return QStringLiteral("2.4");
}

QUrl SurumKaynak()
{
    return QUrl(QStringLiteral(QUILLON_RELEASE_FEED));
}

QUrl UrunSayfa()
{
    return QUrl(QStringLiteral(QUILLON_PRODUCT_PAGE));
}

QString ReleaseBlok(const QString &Yanit)
{
    return TextBetween(Yanit, 1, QStringLiteral("<Release"), QStringLiteral("</Release>"), false);
}

SurumBilgi SurumOku(const QString &Release)
{
    SurumBilgi bilgi;
    // The leading space keeps the search from matching the tail of a longer attribute name that
    // ends in Version.
    bilgi.Version = Arasi(Release, QStringLiteral(" Version=\""), QStringLiteral("\""));
    bilgi.Date = Arasi(Release, QStringLiteral(" Date=\""), QStringLiteral("\""));
    bilgi.HomePage = Arasi(Release, QStringLiteral("<HomePage>"), QStringLiteral("</HomePage>"));
    return bilgi;
}

bool SurumYeni(const SurumBilgi &Bilgi)
{
    // Dates in yyyy-mm-dd form sort correctly as plain text: 2020-01-01 itself fails and
    // 2020-01-02 passes. An empty date fails too.
    return Bilgi.Version != ProgramSurum() && Bilgi.Date > QStringLiteral("2020-01-01");
}

QUrl SurumAdres(const QUrl &Kaynak, const QString &Rastgele)
{
    QUrl adres = Kaynak;
    // Replaces any path that Kaynak carries, so only its scheme, host and port matter.
    adres.setPath(QStringLiteral("/download/quillon/release.xml"));
    adres.setQuery(Rastgele);
    return adres;
}

QByteArray SurumGovde(const QString &Dil, const QString &SistemDil)
{
    auto kodla = [](const QString &Deger) { return QUrl::toPercentEncoding(Deger); };
    return "fv=" + kodla(ProgramSurum()) + "&fd=" + kodla(Dil) + "&sd=" + kodla(SistemDil);
}

bool AcilabilirAdres(const QString &Adres)
{
    const QUrl url(Adres, QUrl::StrictMode);
    const QString sema = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (sema == QLatin1String("http") || sema == QLatin1String("https"));
}

SurumDenetleyici::SurumDenetleyici(const QUrl &Kaynak, QObject *parent)
    : QObject(parent)
    , m_kaynak(Kaynak)
    , m_ag(new QNetworkAccessManager(this))
    , m_baglantiSaat(new QTimer(this))
    , m_toplamSaat(new QTimer(this))
{
    m_baglantiSaat->setSingleShot(true);
    m_baglantiSaat->setInterval(kBaglantiSure);
    m_toplamSaat->setSingleShot(true);
    m_toplamSaat->setInterval(kToplamSure);
    connect(m_baglantiSaat, &QTimer::timeout, this,
            [this] { Vazgec(QStringLiteral("Connection timed out")); });
    connect(m_toplamSaat, &QTimer::timeout, this,
            [this] { Vazgec(QStringLiteral("Request timed out")); });
}

SurumDenetleyici::~SurumDenetleyici()
{
    if (m_yanit) {
        // abort() emits finished at once; without the disconnect, Tamamlandi would run and emit
        // Bitti from an object being destroyed.
        m_yanit->disconnect(this);
        m_yanit->abort();
    }
}

void SurumDenetleyici::SiteSurumVeriGetir(const QString &Dil, const QString &SistemDil)
{
    if (m_yanit) {
        // The dropped request never reports, so Bitti comes for the newest request only.
        m_yanit->disconnect(this);
        m_yanit->abort();
        m_yanit->deleteLater();
    }
    m_vazgecNeden.clear();
    QNetworkRequest istek(SurumAdres(m_kaynak, RandomText(8, true, false, true, false)));
    istek.setSslConfiguration(m_ssl);
    istek.setHeader(QNetworkRequest::ContentTypeHeader,
                    QStringLiteral("application/x-www-form-urlencoded"));
    istek.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::NoLessSafeRedirectPolicy);
    m_yanit = m_ag->post(istek, SurumGovde(Dil, SistemDil));
    // The connection is up once the TLS handshake is done (or, over plain HTTP, once the reply
    // starts).
    connect(m_yanit, &QNetworkReply::encrypted, m_baglantiSaat, &QTimer::stop);
    connect(m_yanit, &QNetworkReply::metaDataChanged, m_baglantiSaat, &QTimer::stop);
    connect(m_yanit, &QNetworkReply::finished, this, &SurumDenetleyici::Tamamlandi);
    // Starting a timer that already runs restarts it, so a new request gets its full time.
    m_baglantiSaat->start();
    m_toplamSaat->start();
}

void SurumDenetleyici::Vazgec(const QString &Neden)
{
    if (!m_yanit)
        return;
    // Must be set before abort(), which runs Tamamlandi within the call, where the reason is read.
    m_vazgecNeden = Neden;
    m_yanit->abort();
}

void SurumDenetleyici::Tamamlandi()
{
    m_baglantiSaat->stop();
    m_toplamSaat->stop();
    QNetworkReply *yanit = m_yanit;
    // Cleared before Bitti is emitted, so a slot may start the next request without touching this
    // finished reply.
    m_yanit = nullptr;
    if (!yanit)
        return;
    yanit->deleteLater();
    // Tested before the reply's own error, which after an abort would only say that the operation
    // was cancelled.
    if (!m_vazgecNeden.isEmpty()) {
        Q_EMIT Bitti(QString(), m_vazgecNeden);
        return;
    }
    if (yanit->error() != QNetworkReply::NoError) {
        Q_EMIT Bitti(QString(), yanit->errorString());
        return;
    }
    Q_EMIT Bitti(ReleaseBlok(QString::fromUtf8(yanit->readAll())), QString());
}

SurumArayuz &VarsayilanSurumArayuz()
{
    // Lives until the program ends, so the reference a pending check holds stays valid; another
    // SurumArayuz passed in must outlive its check too.
    static MasaustuArayuz arayuz;
    return arayuz;
}

void SonSurumDenetle(SurumDenetleyici &Denetleyici, bool Sessiz, QWidget *Ust, const QString &Dil,
                     const QString &SistemDil, std::function<void(bool, bool)> Sonuc,
                     SurumArayuz &Arayuz)
{
    // The handler needs its own connection, which exists only once connect has returned, so both
    // sides share the handle.
    auto baglanti = std::make_shared<QMetaObject::Connection>();
    auto gitti = std::make_shared<QMetaObject::Connection>();
    if (!Sessiz) {
        Arayuz.BeklemeBasla();
        // A checker that goes away before its answer ends the wait as well: a closed about box
        // takes its checker and the request with it.
        *gitti = QObject::connect(&Denetleyici, &QObject::destroyed,
                                  [&Arayuz] { Arayuz.BeklemeBitti(); });
    }
    // Becomes null if the window is destroyed before the answer; message boxes then open without a
    // parent.
    QPointer<QWidget> ust(Ust);
    *baglanti = QObject::connect(
        &Denetleyici, &SurumDenetleyici::Bitti, &Denetleyici,
        [baglanti, gitti, Sessiz, ust, Sonuc, &Arayuz](const QString &Release,
                                                       const QString &Hata) {
            // Makes the handler run once; left connected, it would answer every later check made
            // with the same checker. If a second check starts before the first is answered, the
            // next Bitti answers both.
            QObject::disconnect(*baglanti);
            QObject::disconnect(*gitti);
            // The normal cursor comes back before any message box opens.
            if (!Sessiz)
                Arayuz.BeklemeBitti();
            auto bitir = [&](bool Yeni) {
                if (Sonuc)
                    Sonuc(Yeni, !Hata.isEmpty());
            };
            if (!Hata.isEmpty()) {
                if (!Sessiz)
                    Arayuz.Hata(ust, Hata);
                bitir(false);
                return;
            }
            const SurumBilgi bilgi = SurumOku(Release);
            if (bilgi.Version.isEmpty()) {
                if (!Sessiz)
                    Arayuz.Bilgi(ust,
                                 Metin("General_ServerNotRead", "The server could not be read!"));
                bitir(false);
                return;
            }
            if (!SurumYeni(bilgi)) {
                if (!Sessiz)
                    Arayuz.Bilgi(ust, Metin("General_ServerNoUpdate", "No new updates."));
                bitir(false);
                return;
            }
            if (!Sessiz) {
                const QString soru = Metin("General_NewReleased", "New version released")
                    + QStringLiteral(": ") + bilgi.Version + QStringLiteral("\r\n\r\n")
                    + Metin("General_NewUsing", "You are using") + QStringLiteral(": ")
                    + ProgramSurum() + QStringLiteral("\r\n\r\n\r\n")
                    + Metin("General_NewOpenPage", "Do you want open the product page?");
                if (Arayuz.Sor(ust, soru) && AcilabilirAdres(bilgi.HomePage))
                    Arayuz.AdresAc(bilgi.HomePage);
            }
            // Reports a newer release whatever the user answered, and in silent mode as well.
            bitir(true);
        });
    // Sent last, when the handler is already in place to receive Bitti.
    Denetleyici.SiteSurumVeriGetir(Dil, SistemDil);
}

} // namespace studio
