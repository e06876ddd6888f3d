#include "TKayanBelgeYonetim.h"

#include "pagepainter.h"

#include <QPainter>

#include <cmath>

using engine::kPageHeight;

TKayanBelgeYonetim::TKayanBelgeYonetim(QObject *parent)
    : QObject(parent)
    , FYerlesikMetin(kIlkMetin)
    , FPainter(new engine::PagePainter)
{
    BelgeStil = kVarsayilanStil;
    FPainter->moveToThread(&FPainterThread);
    connect(&FPainterThread, &QThread::finished, FPainter, &QObject::deleteLater);
    connect(FPainter, &engine::PagePainter::painted, this, &TKayanBelgeYonetim::SayfaGeldi);
    FPainterThread.setObjectName(QStringLiteral("PagePainter"));
    FPainterThread.start();
}

TKayanBelgeYonetim::~TKayanBelgeYonetim()
{
    FPainterThread.quit();
    FPainterThread.wait(); // the painter and its documents are gone before ours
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
    // The old pictures stay on show until every active page of the new script is there.
    if (!FResimler.isEmpty()) {
        ResimleriBirak(std::move(FEskiResimler));
        FEskiResimler = std::move(FResimler);
    }
    FResimler.clear();

    FSayfaBetik.html = FYerlesikMetin;
    FSayfaBetik.css = stil;
    FSayfaBetik.width = FGenislik;
    BetigiGonder();
    // The painter starts on the page in view while the script is laid out here.
    if (FIstenenSayfa < 0) {
        FIstenenSayfa = int(qMax(FGorunenUst, 0.0) / kPageHeight);
        QMetaObject::invokeMethod(FPainter,
                                  [painter = FPainter, nesil = FNesil, sayfa = FIstenenSayfa] {
                                      painter->paint(nesil, sayfa);
                                  });
    }

    FBelge.setScript(FSayfaBetik.html, script::ScriptStyle::fromCss(FSayfaBetik.css), FGenislik);
    FYukseklik = FBelge.height();
    HikayeYerleriniGonder();
    ToplamSayfalar = engine::pageCount(FYukseklik);

    AktifResimleriOlustur();
    BasliklariOlustur();
}

void TKayanBelgeYonetim::SetAynali(bool Aynali)
{
    if (Aynali == FAynali)
        return;
    FAynali = Aynali;
    // Pictures the other way round are of no use, not even while the new ones are painted.
    ResimleriBirak(std::move(FEskiResimler));
    ResimleriBirak(std::move(FResimler));
    FEskiResimler.clear();
    FResimler.clear();
    BetigiGonder();
    HikayeYerleriniGonder();
    AktifResimleriOlustur();
}

// The laid-out script goes to the painter as a new generation: pictures of earlier ones are
// dropped when they arrive.
void TKayanBelgeYonetim::BetigiGonder()
{
    ++FNesil;
    FSayfaBetik.generation = FNesil;
    FSayfaBetik.mirrored = FAynali;
    QMetaObject::invokeMethod(
        FPainter, [painter = FPainter, script = FSayfaBetik] { painter->setScript(script); });
}

// The painter then lays out only the stories of the pages it paints.
void TKayanBelgeYonetim::HikayeYerleriniGonder()
{
    QMetaObject::invokeMethod(FPainter,
                              [painter = FPainter, nesil = FNesil, tepeler = FBelge.storyTops()] {
                                  painter->setStoryTops(nesil, tepeler);
                              });
}

bool TKayanBelgeYonetim::SetGorunenAlan(double Y1, double Y2)
{
    FGorunenUst = Y1;
    FGorunenAlt = Y2;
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
    AktifResimleriOlustur();
    return true;
}

void TKayanBelgeYonetim::AktifResimleriOlustur()
{
    SiradakiSayfayiIste();
}

void TKayanBelgeYonetim::AktifOlmayanResimleriSil()
{
    QHash<int, QImage> birakilan;
    for (auto it = FResimler.begin(); it != FResimler.end();) {
        if (it.key() < AktifSayfaBas || it.key() > AktifSayfaSon) {
            birakilan.insert(it.key(), it.value());
            it = FResimler.erase(it);
        } else {
            ++it;
        }
    }
    ResimleriBirak(std::move(birakilan));
}

// A page picture is tens of megabytes: giving its memory back takes the system a few
// milliseconds, so the painter's thread does it rather than the main thread during a run.
void TKayanBelgeYonetim::ResimleriBirak(QHash<int, QImage> &&Resimler)
{
    if (Resimler.isEmpty())
        return;
    QMetaObject::invokeMethod(FPainter,
                              [resimler = std::move(Resimler)]() mutable { resimler.clear(); });
}

bool TKayanBelgeYonetim::AktifResimlerHazir() const
{
    for (int sayfa = qMax(AktifSayfaBas, 0); sayfa <= qMin(AktifSayfaSon, ToplamSayfalar - 1);
         ++sayfa) {
        if (!FResimler.contains(sayfa))
            return false;
    }
    return true;
}

// Pages in view first (the rows of the visible stretch), then the active pages after them, then
// those before.
void TKayanBelgeYonetim::SiradakiSayfayiIste()
{
    if (FIstenenSayfa >= 0 || ToplamSayfalar == 0)
        return;
    const int ilk = qMax(AktifSayfaBas, 0);
    const int son = qMin(AktifSayfaSon, ToplamSayfalar - 1);
    if (son < ilk)
        return;
    const int gorunenIlk = qBound(ilk, int(qMax(FGorunenUst, 0.0) / kPageHeight), son);
    const int gorunenSon
        = qBound(gorunenIlk, int(qMin(qMax(FGorunenAlt, 0.0), FYukseklik - 1) / kPageHeight), son);
    QList<int> sira;
    for (int s = gorunenIlk; s <= gorunenSon; ++s)
        sira << s;
    for (int s = gorunenSon + 1; s <= son; ++s)
        sira << s;
    for (int s = gorunenIlk - 1; s >= ilk; --s)
        sira << s;
    for (int sayfa : sira) {
        if (FResimler.contains(sayfa))
            continue;
        FIstenenSayfa = sayfa;
        QMetaObject::invokeMethod(FPainter, [painter = FPainter, nesil = FNesil, sayfa] {
            painter->paint(nesil, sayfa);
        });
        return;
    }
}

void TKayanBelgeYonetim::SayfaGeldi(int Nesil, int Sayfa, const QImage &Resim)
{
    FIstenenSayfa = -1;
    if (Nesil == FNesil && !Resim.isNull() && Sayfa >= AktifSayfaBas && Sayfa <= AktifSayfaSon) {
        FResimler.insert(Sayfa, Resim);
        if (AktifResimlerHazir())
            ResimleriBirak(std::move(FEskiResimler));
        Q_EMIT SayfaHazir(Sayfa);
    }
    SiradakiSayfayiIste();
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

void TKayanBelgeYonetim::SayfalariCiz(QPainter &Painter, double Ust, double Yukseklik) const
{
    if (ToplamSayfalar == 0 || Yukseklik <= 0)
        return;
    const int ilk = qMax(0, int(std::floor(Ust / kPageHeight)));
    const int son = int(std::floor((Ust + Yukseklik) / kPageHeight));
    const QHash<int, QImage> &resimler = GosterilenResimler(ilk, son);
    for (int sayfa = ilk; sayfa <= son; ++sayfa) {
        const auto it = resimler.constFind(sayfa);
        if (it != resimler.constEnd())
            Painter.drawImage(QPointF(ResimSol(*it), sayfa * kPageHeight - Ust), *it);
    }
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
    const int ilk = int(std::floor(Ust / kPageHeight));
    const int son = int(std::floor((Ust + Yukseklik) / kPageHeight));
    const QHash<int, QImage> &resimler = GosterilenResimler(ilk, son);
    // The opaque pictures from the top of the stretch down, as far as they follow each other.
    double alt = Ust;
    QRectF alan;
    for (int sayfa = ilk; sayfa <= son; ++sayfa) {
        const auto it = resimler.constFind(sayfa);
        if (it == resimler.constEnd() || it->hasAlphaChannel())
            break;
        const QRectF resim(ResimSol(*it), 0, it->width(), 1);
        alan = alan.isEmpty() ? resim : alan.intersected(resim);
        alt = sayfa * kPageHeight + it->height();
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

const QHash<int, QImage> &TKayanBelgeYonetim::GosterilenResimler(int Ilk, int Son) const
{
    for (int sayfa = qMax(Ilk, 0); sayfa <= Son; ++sayfa) {
        if (sayfa < ToplamSayfalar && !FResimler.contains(sayfa))
            return FEskiResimler.isEmpty() ? FResimler : FEskiResimler;
    }
    return FResimler;
}
