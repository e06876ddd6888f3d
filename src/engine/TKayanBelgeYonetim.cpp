#include "TKayanBelgeYonetim.h"

#include "pagepainter.h"

#include <QPainter>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include <sys/resource.h>
#include <unistd.h>

using engine::kPageHeight;

namespace {

// Painters side by side: enough to paint the strips of a frame at once, leaving the main thread
// and the layout's pool a processor.
int RessamSayisiBul()
{
    return qBound(2, QThread::idealThreadCount() - 1, 4);
}

// A painter's thread yields to the main thread: five steps of niceness below the thread that
// made it (which may have raised its own), so that painting never delays a frame.
void RessamOnceligiAyarla()
{
    const pid_t iplik = gettid();
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, id_t(iplik));
    if (errno == 0)
        (void)setpriority(PRIO_PROCESS, id_t(iplik), qMin(nice + 5, 19));
}

} // namespace

TKayanBelgeYonetim::TKayanBelgeYonetim(QObject *parent)
    : QObject(parent)
    , FYerlesikMetin(kIlkMetin)
{
    BelgeStil = kVarsayilanStil;
    FRessamlar.resize(size_t(RessamSayisiBul()));
    for (size_t i = 0; i < FRessamlar.size(); ++i) {
        TRessam &r = FRessamlar[i];
        r.Iplik = new QThread(this);
        r.Iplik->setObjectName(QStringLiteral("PagePainter%1").arg(i));
        r.Ressam = new engine::PagePainter;
        r.Ressam->moveToThread(r.Iplik);
        connect(r.Iplik, &QThread::finished, r.Ressam, &QObject::deleteLater);
        connect(r.Iplik, &QThread::started, r.Iplik, &RessamOnceligiAyarla, Qt::DirectConnection);
        connect(r.Ressam, &engine::PagePainter::painted, this,
                [this, i](int Nesil, int Serit, const QImage &Resim) {
                    SeritGeldi(int(i), Nesil, Serit, Resim);
                });
        r.Iplik->start();
    }
}

TKayanBelgeYonetim::~TKayanBelgeYonetim()
{
    for (TRessam &r : FRessamlar)
        r.Iplik->quit();
    for (TRessam &r : FRessamlar)
        r.Iplik->wait(); // the painters and their documents are gone before ours
}

void TKayanBelgeYonetim::BelgeMetinUygula(const QString &Html)
{
    BelgeMetin = Html;
    FYerlesikMetin = Html + kSonKural;
    BelgeDegisti = true;
}

void TKayanBelgeYonetim::BelgeStilUygula(const QString &Stil)
{
    BelgeStil = Stil;
    BelgeDegisti = true;
}

void TKayanBelgeYonetim::CerceveHazirla(double Genislik)
{
    FGenislik = Genislik;
    BelgeDegisti = true;
}

void TKayanBelgeYonetim::DoBelgeDegisti()
{
    const QString stil = BelgeStil == kVarsayilanStil ? BelgeStil + kVarsayilanRenk : BelgeStil;
    BelgeDegisti = false;
    if (FNesil > 0 && FSayfaBetik.html == FYerlesikMetin && FSayfaBetik.css == stil
        && FSayfaBetik.width == FGenislik)
        return;

    FSayfaBetik.html = FYerlesikMetin;
    FSayfaBetik.css = stil;
    FSayfaBetik.width = FGenislik;
    FStil = script::ScriptStyle::fromCss(stil);
    BetigiGonder();
    // Near the script's start the painters begin on the strips in view while the script is laid
    // out here (further down they would have to lay out every story before them first).
    if (FGorunenUst < engine::kKeptRows) {
        FYukseklik = qMax(FGorunenAlt, 0.0);
        SiradakiSeritleriIste();
    }

    FBelge.setScript(FSayfaBetik.html, FStil, FGenislik);
    FYukseklik = FBelge.height();
    HikayeYerleriniGonder();
    ToplamSayfalar = engine::pageCount(FYukseklik);
    if (ToplamSayfalar == 0)
        GorunenSayfaBas = GorunenSayfaSon = AktifSayfaBas = AktifSayfaSon = -1;

    SiradakiSeritleriIste();
    BasliklariOlustur();
}

void TKayanBelgeYonetim::SetAynali(bool Aynali)
{
    if (Aynali == FAynali)
        return;
    FAynali = Aynali;
    // Pictures the other way round are of no use: the strips in view are painted again at once.
    BetigiGonder();
    HikayeYerleriniGonder();
    SiradakiSeritleriIste();
}

// The laid-out script goes to the painters as a new generation: pictures of earlier ones are
// dropped when they arrive.
void TKayanBelgeYonetim::BetigiGonder()
{
    ++FNesil;
    FSayfaBetik.generation = FNesil;
    FSayfaBetik.mirrored = FAynali;
    ResimleriBirak(std::move(FSeritler));
    FSeritler.clear();
    FBasarisiz.clear();
    for (TRessam &r : FRessamlar)
        QMetaObject::invokeMethod(
            r.Ressam, [ressam = r.Ressam, betik = FSayfaBetik] { ressam->setScript(betik); });
}

// The painters then lay out only the stories of the strips they paint.
void TKayanBelgeYonetim::HikayeYerleriniGonder()
{
    const std::vector<double> tepeler = FBelge.storyTops();
    for (TRessam &r : FRessamlar)
        QMetaObject::invokeMethod(r.Ressam, [ressam = r.Ressam, nesil = FNesil, tepeler] {
            ressam->setStoryTops(nesil, tepeler);
        });
}

bool TKayanBelgeYonetim::SetGorunenAlan(double Y1, double Y2)
{
    const auto onceki = TutulanSeritler();
    FGorunenUst = Y1;
    FGorunenAlt = Y2;
    if (TutulanSeritler() != onceki)
        AktifOlmayanResimleriSil();
    SiradakiSeritleriIste();
    if (ToplamSayfalar == 0) {
        GorunenSayfaBas = GorunenSayfaSon = AktifSayfaBas = AktifSayfaSon = -1;
        return true;
    }
    const engine::PageRange range = engine::pageRangeFor(Y1, Y2, FYukseklik);
    GorunenSayfaBas = range.visibleFirst;
    GorunenSayfaSon = range.visibleLast;
    if (range.activeFirst == AktifSayfaBas && range.activeLast == AktifSayfaSon)
        return false;
    AktifSayfaBas = range.activeFirst;
    AktifSayfaSon = range.activeLast;
    return true;
}

void TKayanBelgeYonetim::AktifResimleriOlustur()
{
    SiradakiSeritleriIste();
}

std::pair<int, int> TKayanBelgeYonetim::TutulanSeritler() const
{
    const double ust = qMax(FGorunenUst - engine::kKeptRows, 0.0);
    const double son = qMin(qMax(FGorunenAlt, FGorunenUst) + engine::kKeptRows, FYukseklik);
    if (son <= ust)
        return {0, -1};
    return {int(ust / engine::kStripHeight), int(std::ceil(son / engine::kStripHeight)) - 1};
}

void TKayanBelgeYonetim::AktifOlmayanResimleriSil()
{
    const auto [ilk, son] = TutulanSeritler();
    QHash<int, QImage> birakilan;
    for (auto it = FSeritler.begin(); it != FSeritler.end();) {
        if (it.key() < ilk || it.key() > son) {
            birakilan.insert(it.key(), it.value());
            it = FSeritler.erase(it);
        } else {
            ++it;
        }
    }
    ResimleriBirak(std::move(birakilan));
}

// A picture is megabytes: giving its memory back takes the system a while, so a painter's thread
// does it rather than the main thread during a run.
void TKayanBelgeYonetim::ResimleriBirak(QHash<int, QImage> &&Resimler)
{
    if (Resimler.isEmpty())
        return;
    QMetaObject::invokeMethod(FRessamlar.front().Ressam,
                              [resimler = std::move(Resimler)]() mutable { resimler.clear(); });
}

bool TKayanBelgeYonetim::AktifResimlerHazir() const
{
    const auto [ilk, son] = TutulanSeritler();
    for (int serit = ilk; serit <= son; ++serit) {
        if (!FSeritler.contains(serit) && !FBasarisiz.contains(serit))
            return false;
    }
    return true;
}

qint64 TKayanBelgeYonetim::ResimBayt() const
{
    qint64 bayt = 0;
    for (const QImage &resim : FSeritler)
        bayt += resim.sizeInBytes();
    return bayt;
}

// The strips in view first (top down), then those below, then those above (bottom up), each to
// an idle painter.
void TKayanBelgeYonetim::SiradakiSeritleriIste()
{
    if (FNesil == 0)
        return;
    const auto pencere = TutulanSeritler();
    if (pencere != FBasarisizPencere) {
        // The view moved on: strips that could not be allocated may be tried again.
        FBasarisiz.clear();
        FBasarisizPencere = pencere;
    }
    const auto [ilk, son] = pencere;
    if (son < ilk)
        return;
    const int gorunenIlk = qBound(ilk, int(qMax(FGorunenUst, 0.0) / engine::kStripHeight), son);
    const int gorunenSon = qBound(
        gorunenIlk, int(std::ceil(qMax(FGorunenAlt, 0.0) / engine::kStripHeight)) - 1, son);
    const auto bos = [this] {
        return std::find_if(FRessamlar.begin(), FRessamlar.end(),
                            [](const TRessam &r) { return r.Serit < 0; });
    };
    const auto iste = [&](int serit) {
        if (FSeritler.contains(serit) || FBasarisiz.contains(serit))
            return true;
        for (const TRessam &r : FRessamlar) {
            if (r.Serit == serit)
                return true;
        }
        const auto ressam = bos();
        if (ressam == FRessamlar.end())
            return false;
        SeritIste(*ressam, serit);
        return true;
    };
    for (int s = gorunenIlk; s <= gorunenSon; ++s) {
        if (!iste(s))
            return;
    }
    for (int s = gorunenSon + 1; s <= son; ++s) {
        if (!iste(s))
            return;
    }
    for (int s = gorunenIlk - 1; s >= ilk; --s) {
        if (!iste(s))
            return;
    }
}

void TKayanBelgeYonetim::SeritIste(TRessam &Ressam, int Serit)
{
    Ressam.Serit = Serit;
    QMetaObject::invokeMethod(Ressam.Ressam, [ressam = Ressam.Ressam, nesil = FNesil, Serit] {
        ressam->paint(nesil, Serit);
    });
}

void TKayanBelgeYonetim::SeritGeldi(int Ressam, int Nesil, int Serit, const QImage &Resim)
{
    FRessamlar[size_t(Ressam)].Serit = -1;
    if (Nesil == FNesil) {
        const auto [ilk, son] = TutulanSeritler();
        if (Resim.isNull()) {
            FBasarisiz.insert(Serit);
        } else if (Serit >= ilk && Serit <= son && !FSeritler.contains(Serit)) {
            FSeritler.insert(Serit, Resim);
            Q_EMIT SayfaHazir(int(Serit * engine::kStripHeight / kPageHeight));
        }
    }
    SiradakiSeritleriIste();
}

void TKayanBelgeYonetim::BasliklariOlustur()
{
    Basliklar = FBelge.headings();
}

double TKayanBelgeYonetim::BaslikKonumBul(const QString &Kod) const
{
    return FBelge.elementY(Kod);
}

double TKayanBelgeYonetim::KonumOncekiBaslik(double Konum) const
{
    return engine::headingBefore(Basliklar, Konum);
}

double TKayanBelgeYonetim::KonumSonrakiBaslik(double Konum) const
{
    return engine::headingAfter(Basliklar, Konum);
}

QString TKayanBelgeYonetim::KonumGorunenBaslikKodGetir() const
{
    return engine::headingInView(Basliklar, FGorunenUst, FGorunenAlt - FGorunenUst);
}

double TKayanBelgeYonetim::KonumImlec() const
{
    return FBelge.cursorY();
}

void TKayanBelgeYonetim::EksikSeritleriBoya(double Ust, double Yukseklik) const
{
    if (FNesil == 0 || FYukseklik <= 0)
        return;
    const int ilk = qMax(0, int(std::floor(Ust / engine::kStripHeight)));
    const int son = int(std::ceil(qMin(Ust + Yukseklik, FYukseklik) / engine::kStripHeight)) - 1;
    for (int serit = ilk; serit <= son; ++serit) {
        if (FSeritler.contains(serit) || FBasarisiz.contains(serit))
            continue;
        const QImage resim
            = engine::paintStrip(FBelge.stories(), FStil, FGenislik, FAynali,
                                 serit * engine::kStripHeight, int(engine::kStripHeight));
        if (resim.isNull()) {
            FBasarisiz.insert(serit);
            continue;
        }
        FSeritler.insert(serit, resim);
        ++FAnaIplikSeritleri;
    }
}

QList<TKayanBelgeYonetim::SayfaResmi> TKayanBelgeYonetim::SayfaResimleri(double Ust,
                                                                         double Yukseklik) const
{
    QList<SayfaResmi> liste;
    if (ToplamSayfalar == 0 || Yukseklik <= 0)
        return liste;
    EksikSeritleriBoya(Ust, Yukseklik);
    const int ilk = qMax(0, int(std::floor(Ust / engine::kStripHeight)));
    const int son = int(std::floor((Ust + Yukseklik) / engine::kStripHeight));
    for (int serit = ilk; serit <= son; ++serit) {
        const auto it = FSeritler.constFind(serit);
        if (it != FSeritler.constEnd())
            liste.append({QPointF(ResimSol(*it), serit * engine::kStripHeight - Ust), *it});
    }
    return liste;
}

void TKayanBelgeYonetim::SayfalariCiz(QPainter &Painter, double Ust, double Yukseklik) const
{
    for (const SayfaResmi &sayfa : SayfaResimleri(Ust, Yukseklik))
        Painter.drawImage(sayfa.Yer, sayfa.Resim);
}

int TKayanBelgeYonetim::ResimSol(const QImage &Resim) const
{
    // Mirrored pictures keep their right edge, where the text starts, at the block's right edge.
    return FAynali ? ResimGenislik() - Resim.width() : 0;
}

QRectF TKayanBelgeYonetim::OpakAlan(double Ust, double Yukseklik) const
{
    if (ToplamSayfalar == 0 || Yukseklik <= 0 || Ust < 0)
        return {};
    EksikSeritleriBoya(Ust, Yukseklik);
    const int ilk = int(std::floor(Ust / engine::kStripHeight));
    const int son = int(std::floor((Ust + Yukseklik) / engine::kStripHeight));
    // The opaque pictures from the top of the stretch down, as far as they follow each other.
    double alt = Ust;
    QRectF alan;
    for (int serit = ilk; serit <= son; ++serit) {
        const auto it = FSeritler.constFind(serit);
        if (it == FSeritler.constEnd() || it->hasAlphaChannel())
            break;
        const QRectF resim(ResimSol(*it), 0, it->width(), 1);
        alan = alan.isEmpty() ? resim : alan.intersected(resim);
        alt = serit * engine::kStripHeight + it->height();
    }
    if (alt <= Ust)
        return {};
    alan.setTop(0);
    alan.setBottom(qMin(alt, Ust + Yukseklik) - Ust);
    return alan;
}

int TKayanBelgeYonetim::ResimGenislik() const
{
    return qMax(1, int(std::ceil(FSayfaBetik.width)));
}
