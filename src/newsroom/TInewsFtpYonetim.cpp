#include "TInewsFtpYonetim.h"

#include <common/TProYardimci_Dil.h>
#include <common/TProYardimci_Gunluk.h>

#include <QCoreApplication>
#include <QHash>
#include <QThread>

#include <algorithm>

namespace {

const QString kBusy = QStringLiteral("Another iNews operation is under way.");
const QString kAborted = QStringLiteral("FTP receiving aborted by user!");

bool OnMainThread()
{
    return QCoreApplication::instance()
        && QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

// Holds the operation lock for one operation, taken in one of three ways:
// - Atla: only when free (a background refresh skips its pass).
// - Bekle: waits for it, except on the main thread, which never waits for an operation of
//   another thread (a refresh held up by a stalled server): there it is refused.
// - Kes: cancels the operation under way on another thread and takes the lock once it ended
//   (it ends at its next step), for operations that end the connection anyway.
// The lock is refused on the thread that already holds it (it would wait for itself).
class TInewsFtpYonetim::Islem
{
public:
    enum Tur { Atla, Bekle, Kes };

    Islem(TInewsFtpYonetim *Yonetim, Tur Nasil)
        : m_yonetim(Yonetim)
    {
        if (Yonetim->FIslemThread.load() == QThread::currentThreadId())
            return;
        m_acik = Yonetim->FIslemKilit.tryLock();
        if (!m_acik && Nasil == Kes) {
            Yonetim->FKesildi.store(true);
            Yonetim->FFTP.cancel();
            Yonetim->FIslemKilit.lock();
            Yonetim->FFTP.resetCancel();
            Yonetim->FKesildi.store(false);
            m_acik = true;
        } else if (!m_acik && Nasil == Bekle && !OnMainThread()) {
            Yonetim->FIslemKilit.lock();
            m_acik = true;
        }
        if (m_acik)
            Yonetim->FIslemThread.store(QThread::currentThreadId());
    }
    ~Islem()
    {
        if (!m_acik)
            return;
        m_yonetim->FIslemThread.store(nullptr);
        m_yonetim->FIslemKilit.unlock();
    }
    Islem(const Islem &) = delete;
    Islem &operator=(const Islem &) = delete;

    bool Acik() const { return m_acik; }

private:
    TInewsFtpYonetim *m_yonetim;
    bool m_acik = false;
};

// One load or refresh: the manager counts as loading and a stale abort request is cleared; at
// the end, whichever way it ends, both are cleared and so is the note of a lost connection
// (whatever the connection did meanwhile has been reported).
class TInewsFtpYonetim::Yukleme
{
public:
    explicit Yukleme(TInewsFtpYonetim *Yonetim)
        : m_yonetim(Yonetim)
    {
        Yonetim->FIptal.store(false);
        Yonetim->FYukleniyor.store(true);
    }
    ~Yukleme()
    {
        m_yonetim->FKoptu = false;
        m_yonetim->FIptal.store(false);
        m_yonetim->FYukleniyor.store(false);
    }
    Yukleme(const Yukleme &) = delete;
    Yukleme &operator=(const Yukleme &) = delete;

private:
    TInewsFtpYonetim *m_yonetim;
};

TInewsFtpYonetim::TInewsFtpYonetim(QObject *parent)
    : QObject(parent)
{ }

TInewsFtpYonetim::~TInewsFtpYonetim()
{
    Islem islem(this, Islem::Kes);
    DosyalariSil();
    FFTP.disconnect();
}

void TInewsFtpYonetim::SetAyarlar(const newsroom::InewsSettings &Ayarlar)
{
    QMutexLocker kilit(&FVeriKilit);
    FAyarlar = Ayarlar;
}

newsroom::InewsSettings TInewsFtpYonetim::AyarKopya() const
{
    QMutexLocker kilit(&FVeriKilit);
    return FAyarlar;
}

void TInewsFtpYonetim::BaglantiHazirla(const QString &Adres, int Port, const QString &Kullanici,
                                       const QString &Parola, bool FtpSecure, bool FtpPassive,
                                       bool FtpBinary, bool FtpSecureSSL)
{
    Q_UNUSED(FtpSecureSSL); // every caller passes false; it has never changed anything
    Islem islem(this, Islem::Kes);
    newsroom::FtpOptions options = FFTP.options();
    options.host = Adres;
    options.port = Port;
    options.user = Kullanici;
    options.password = Parola;
    options.secure = FtpSecure;
    options.passive = FtpPassive;
    options.binary = FtpBinary;
    FFTP.configure(options);
    DizinAyarla({});
    FKoptu = false;
    FBagli.store(false);
}

bool TInewsFtpYonetim::BagliKontrol()
{
    const bool bagli = FFTP.isConnected();
    if (!bagli) {
        // The connection ended: no folder is entered any more. When a rundown was in use, the
        // next refresh says so instead of quietly doing nothing from then on.
        FKoptu = FKoptu || !FAktifDizin.isEmpty();
        DizinAyarla({});
    }
    FBagli.store(bagli);
    return bagli;
}

bool TInewsFtpYonetim::Baglan()
{
    const auto sonuc = SetAktif(true);
    if (!sonuc)
        Q_EMIT OnMesaj(sonuc.error());
    return Aktif();
}

bool TInewsFtpYonetim::Baglanma()
{
    const auto sonuc = SetAktif(false);
    if (!sonuc)
        Q_EMIT OnMesaj(sonuc.error());
    return !Aktif();
}

bool TInewsFtpYonetim::Aktif()
{
    Islem islem(this, Islem::Atla);
    if (!islem.Acik())
        return FBagli.load(); // the operation under way keeps it up to date
    return BagliKontrol();
}

tessaris::Result<> TInewsFtpYonetim::SetAktif(bool Deger)
{
    Islem islem(this, Deger ? Islem::Bekle : Islem::Kes);
    if (!islem.Acik())
        return tessaris::failure(kBusy);
    if (!Deger) {
        FFTP.disconnect();
        DizinAyarla({});
        FKoptu = false;
        FBagli.store(false);
        return {};
    }
    if (BagliKontrol())
        return {};
    auto sonuc = FFTP.connect();
    BagliKontrol();
    return sonuc;
}

QString TInewsFtpYonetim::AktifDizin()
{
    Islem islem(this, Islem::Bekle);
    if (!islem.Acik()) {
        // Busy (or asked from inside this thread's own operation): the folder as last known.
        QMutexLocker kilit(&FVeriKilit);
        return FSonDizin;
    }
    if (FAktifDizin.isEmpty() || !BagliKontrol())
        return FAktifDizin;
    const auto dizin = FFTP.currentFolder();
    if (dizin)
        DizinAyarla(*dizin);
    BagliKontrol();
    return FAktifDizin;
}

bool TInewsFtpYonetim::SetAktifDizin(const QString &Dizin)
{
    Islem islem(this, Islem::Bekle);
    if (!islem.Acik()) {
        Q_EMIT OnMesaj(kBusy);
        return false;
    }
    const auto sonuc = DizinDegistir(Dizin);
    if (!sonuc)
        Q_EMIT OnMesaj(sonuc.error());
    return bool(sonuc);
}

tessaris::Result<bool> TInewsFtpYonetim::DizinDegistir(const QString &Dizin)
{
    auto sonuc = FFTP.changeFolder(Dizin);
    if (sonuc)
        DizinAyarla(Dizin);
    BagliKontrol();
    if (!sonuc)
        return tl::unexpected(sonuc.error());
    return true;
}

void TInewsFtpYonetim::DizinAyarla(const QString &Dizin)
{
    FAktifDizin = Dizin;
    QMutexLocker kilit(&FVeriKilit);
    FSonDizin = Dizin;
}

void TInewsFtpYonetim::DosyalariSil()
{
    QMutexLocker kilit(&FVeriKilit);
    FDosyalar.clear();
}

tessaris::Result<TINewsDosyaListe> TInewsFtpYonetim::DosyaListesiGetir()
{
    Islem islem(this, Islem::Bekle);
    if (!islem.Acik())
        return tessaris::failure(kBusy);
    return ListeGetir();
}

tessaris::Result<TINewsDosyaListe> TInewsFtpYonetim::ListeGetir()
{
    const auto cevap = FFTP.list(QStringLiteral("-l --full-time"));
    BagliKontrol();
    if (!cevap)
        return tl::unexpected(cevap.error());
    return newsroom::parseRundownListing(*cevap);
}

tessaris::Result<QString> TInewsFtpYonetim::DosyaMetinIndir(const QString &DosyaKod)
{
    Islem islem(this, Islem::Bekle);
    if (!islem.Acik())
        return tessaris::failure(kBusy);
    auto metin = FFTP.retrieveText(DosyaKod);
    BagliKontrol();
    return metin;
}

tessaris::Result<TINewsDosya> TInewsFtpYonetim::DosyaIndir(const QString &DosyaKod)
{
    Islem islem(this, Islem::Bekle);
    if (!islem.Acik())
        return tessaris::failure(kBusy);
    return Indir(DosyaKod, AyarKopya());
}

tessaris::Result<TINewsDosya> TInewsFtpYonetim::Indir(const QString &DosyaKod,
                                                      const newsroom::InewsSettings &Ayarlar)
{
    // An entry without a story code (a folder line, a summary line) names nothing to download;
    // an empty name would make the server list the folder instead.
    if (DosyaKod.isEmpty())
        return newsroom::parseStory(QString(), Ayarlar);
    const auto metin = FFTP.retrieveText(DosyaKod);
    BagliKontrol();
    if (!metin)
        return tl::unexpected(metin.error());
    return newsroom::parseStory(*metin, Ayarlar);
}

bool TInewsFtpYonetim::FtpListele(const QString &Kok)
{
    Islem islem(this, Islem::Bekle);
    if (!islem.Acik()) {
        Q_EMIT OnMesaj(kBusy);
        return false;
    }
    const auto dizin = DizinDegistir(Kok);
    if (!dizin) {
        Q_EMIT OnMesaj(dizin.error());
        QMutexLocker kilit(&FVeriKilit);
        FFtpListe.clear();
        return false;
    }
    const auto cevap = FFTP.list();
    BagliKontrol();
    QMutexLocker kilit(&FVeriKilit);
    FFtpListe = cevap ? newsroom::parseFolderListing(*cevap) : QList<newsroom::FtpListItem>();
    if (!cevap) {
        kilit.unlock();
        Q_EMIT OnMesaj(cevap.error());
        return false;
    }
    return true;
}

QList<newsroom::FtpListItem> TInewsFtpYonetim::FtpListe() const
{
    QMutexLocker kilit(&FVeriKilit);
    return FFtpListe;
}

void TInewsFtpYonetim::YuklemeIptal()
{
    if (FYukleniyor.load() && FIslemThread.load() == QThread::currentThreadId())
        FIptal.store(true);
}

bool TInewsFtpYonetim::IptalIstendi() const
{
    return FIptal.load();
}

tessaris::Result<bool> TInewsFtpYonetim::AkisYukle(const QString &AkisDizin)
{
    Islem islem(this, Islem::Bekle);
    if (!islem.Acik())
        return tessaris::failure(kBusy);
    const Yukleme yukleme(this);

    const newsroom::InewsSettings ayarlar = AyarKopya();
    const auto dizin = DizinDegistir(AkisDizin);
    if (!dizin) {
        Q_EMIT OnMesaj(dizin.error());
        return false;
    }
    auto liste = ListeGetir();
    if (!liste)
        return tl::unexpected(liste.error());
    {
        QMutexLocker kilit(&FVeriKilit);
        FDosyalar = *liste;
    }
    const qsizetype sayi = liste->size();
    for (qsizetype i = 0; i < sayi; ++i) {
        if (IptalIstendi()) {
            QMutexLocker kilit(&FVeriKilit);
            FDosyalar.resize(i);
            kilit.unlock();
            DoDurum(kAborted);
            return true;
        }
        if (QCoreApplication::closingDown())
            break;
        DoDurum(TProYardimci::Dil(QStringLiteral("General_FtpReceiving"),
                                  QStringLiteral("FTP Receiving"))
                + QStringLiteral(": %1 / %2").arg(i).arg(sayi));
        if (OnMainThread())
            QCoreApplication::processEvents();
        const QString kod = liste->at(i).Kod;
        const auto hikaye = Indir(kod, ayarlar);
        if (!hikaye) {
            // Only the stories fetched so far stay: an entry kept without its text would count
            // as known to every later refresh, which would never fetch it.
            QMutexLocker kilit(&FVeriKilit);
            FDosyalar.resize(i);
            return tl::unexpected(hikaye.error());
        }
        QString govde = hikaye->Veri_Body;
        if (ayarlar.hideMarkedParagraphs)
            govde = newsroom::markHiddenParagraphs(govde, ayarlar.hiddenParagraphMarker);
        {
            QMutexLocker kilit(&FVeriKilit);
            FDosyalar[i].Veri_Body = govde;
        }
        Dok(ayarlar, hikaye->Veri_Body);
    }
    DoDurum(TProYardimci::Dil(QStringLiteral("General_FtpReceived"), QStringLiteral("FTP received"))
            + QStringLiteral(": %1").arg(sayi));
    return true;
}

tessaris::Result<bool> TInewsFtpYonetim::AkisGuncelle()
{
    Islem islem(this, Islem::Atla);
    if (!islem.Acik() || FYukleniyor.load())
        return false;
    if (!FAktifDizin.isEmpty())
        BagliKontrol();
    if (FKoptu) {
        FKoptu = false;
        return tessaris::failure(QStringLiteral("The connection to the iNews server was lost."));
    }
    if (FAktifDizin.isEmpty())
        return false;
    const Yukleme yukleme(this);

    // Cancelled by the main thread (new settings, a disconnect): the rundown stays as it was
    // and nothing is reported.
    auto hata = [this](const QString &Mesaj) -> tessaris::Result<bool> {
        if (FKesildi.load())
            return false;
        return tessaris::failure(Mesaj);
    };

    const newsroom::InewsSettings ayarlar = AyarKopya();
    auto yeni = ListeGetir();
    if (!yeni)
        return hata(yeni.error());
    const TINewsDosyaListe eski = Dosyalar();
    // A listing without a single story is taken for a failure, never for a rundown emptied on
    // purpose: servers answer a renamed queue, a permission problem or arguments they read as a
    // name filter with 550 or nothing at all, and the prompter text must not vanish on air.
    const bool hikayeYok = std::none_of(yeni->cbegin(), yeni->cend(),
                                        [](const TINewsDosya &d) { return !d.Kod.isEmpty(); });
    if (hikayeYok) {
        if (eski.isEmpty())
            return false;
        const QString cevap = FFTP.lastReply();
        return hata(
            QStringLiteral("The iNews server listed no stories in %1 (%2); the rundown is kept.")
                .arg(FAktifDizin,
                     cevap.startsWith(u'5') ? cevap : QStringLiteral("empty listing")));
    }
    QHash<QString, qsizetype> eskiSira; // the first entry of each listing line
    for (qsizetype i = eski.size() - 1; i >= 0; --i)
        eskiSira.insert(eski[i].Tanim, i);
    bool degisti = false;
    int sayi = 0;
    for (qsizetype p = 0; p < yeni->size(); ++p) {
        if (IptalIstendi()) {
            // The rundown stays as it was: a refresh either completes or changes nothing.
            DoDurum(kAborted);
            return false;
        }
        TINewsDosya &giris = (*yeni)[p];
        const qsizetype c = eskiSira.value(giris.Tanim, -1);
        if (c < 0) {
            degisti = true;
            ++sayi;
            DoDurum(TProYardimci::Dil(QStringLiteral("General_FtpReceiving"),
                                      QStringLiteral("FTP Receiving"))
                    + QStringLiteral("..."));
            if (OnMainThread())
                QCoreApplication::processEvents();
            const auto hikaye = Indir(giris.Kod, ayarlar);
            if (!hikaye)
                return hata(hikaye.error());
            giris.Veri_Body = ayarlar.hideMarkedParagraphs
                ? newsroom::markHiddenParagraphs(hikaye->Veri_Body, ayarlar.hiddenParagraphMarker)
                : hikaye->Veri_Body;
            Dok(ayarlar, giris.Veri_Body);
        } else {
            giris = eski[c];
            if (c != p)
                degisti = true;
        }
    }
    if (yeni->size() < eski.size())
        degisti = true;
    if (degisti) {
        {
            QMutexLocker kilit(&FVeriKilit);
            FDosyalar = *yeni;
        }
        DoDurum(
            TProYardimci::Dil(QStringLiteral("General_FtpReceived"), QStringLiteral("FTP received"))
            + QStringLiteral(": %1").arg(sayi));
    }
    return degisti;
}

QString TInewsFtpYonetim::AkisMetinGetir() const
{
    QMutexLocker kilit(&FVeriKilit);
    QString metin;
    for (const TINewsDosya &dosya : FDosyalar)
        metin += dosya.Veri_Body;
    return metin;
}

int TInewsFtpYonetim::DosyaTanimSiraBul(const QString &Tanim) const
{
    QMutexLocker kilit(&FVeriKilit);
    for (qsizetype i = 0; i < FDosyalar.size(); ++i) {
        if (FDosyalar[i].Tanim == Tanim)
            return int(i);
    }
    return -1;
}

TINewsDosyaListe TInewsFtpYonetim::Dosyalar() const
{
    QMutexLocker kilit(&FVeriKilit);
    return FDosyalar;
}

void TInewsFtpYonetim::DoDurum(const QString &Durum)
{
    Q_EMIT OnDurum(Durum);
}

void TInewsFtpYonetim::Dok(const newsroom::InewsSettings &Ayarlar, const QString &Metin)
{
    // A dump that cannot be written is reported by the log writer and never stops a load.
    if (Ayarlar.logging)
        (void)TProYardimci::LogInews(Ayarlar.serverAddress, Metin);
}
