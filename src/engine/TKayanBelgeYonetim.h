#pragma once

#include "pagegeometry.h"
#include "pagepainter.h"
#include "storystack.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QThread>

#include <utility>
#include <vector>

class QPainter;

// The engine's renderer of the script: lays the script out (one document per story, stacked at
// double-precision offsets), cuts it into pictures and keeps pictures only near the visible
// stretch. It answers the navigation questions: where the story headings are, which story is in
// view, where an id or the reading-cursor marker stands. Only pictures carried inline (data:) are
// shown (see StoryStack), since the picture goes to every connected studio.
//
// The layout runs synchronously (the stories side by side on the thread pool) whenever the
// script, style or width has changed (DoBelgeDegisti), so that jumps can follow at once; a step
// that changes none of the three lays nothing out. The 8192-row pages are the unit of the page
// ranges; their pictures are painted and kept in strips of kStripHeight rows by several page
// painters side by side, each on its own thread with documents of its own: the strips in view
// first, then those below, then those above. Only strips within kKeptRows of the view are kept,
// whatever the script's length. A frame never waits for a painter and never shows a hole: a strip
// in view that no painter has delivered yet is painted on the main thread from the main thread's
// own layout when the frame is composed (after a far jump, a new script or style, a mirror
// change). A strip whose picture cannot be allocated is asked for again only once the view moves
// on or the script changes.
//
// Document rows grow downward from the script's top; the scroll offset (the negative of the
// block's position) is the row at the frame's top edge. Main thread, except the painters.
class TKayanBelgeYonetim : public QObject
{
    Q_OBJECT

public:
    using TBaslik = engine::Heading; // Kod: id, Konum: top

    static constexpr QLatin1String kVarsayilanStil {"body { margin:8 8; font-size:40px;} "};
    static constexpr QLatin1String kIlkMetin {"Quillon Studio"};
    static constexpr QLatin1String kSonKural {"\r\n<hr>\r\n"};
    // The page colour is black until a studio sets one and the default style names no text
    // colour: with the default style the text is laid out white, so that the start text reads
    // before any studio has sent its style.
    static constexpr QLatin1String kVarsayilanRenk {"body { color:#ffffff; } "};

    explicit TKayanBelgeYonetim(QObject *parent = nullptr);
    ~TKayanBelgeYonetim() override;

    // Keeps the text; the script laid out is the text followed by the closing rule.
    void BelgeMetinUygula(const QString &Html);
    // Keeps the style sheet; it replaces the whole style (the default is not merged in).
    void BelgeStilUygula(const QString &Stil);
    // The page width.
    void CerceveHazirla(double Genislik);
    // Lays the script out again and starts on its pictures; headings are rebuilt. Nothing is
    // done when text, style and width are those laid out already.
    void DoBelgeDegisti();
    // Page pictures painted mirrored left to right (the display's mirror), so that a frame is a
    // plain copy of them. A change paints the pictures again; the layout stays.
    void SetAynali(bool Aynali);
    bool Aynali() const { return FAynali; }

    // Takes the visible rows Y1..Y2 (frame top and bottom); true when the active page range
    // changed. Strip pictures far from the view are freed, those near it asked for.
    bool SetGorunenAlan(double Y1, double Y2);
    // Asks for the pictures of strips near the view that have none. The pictures of one script
    // never go stale, so there is nothing to paint again for strips that have one.
    void AktifResimleriOlustur();
    // Frees the strip pictures far from the view.
    void AktifOlmayanResimleriSil();

    // The top of the first element whose id is Kod exactly; -1 when none.
    double BaslikKonumBul(const QString &Kod) const;
    double KonumOncekiBaslik(double Konum) const;
    double KonumSonrakiBaslik(double Konum) const;
    // The story in view of the stretch last given to SetGorunenAlan.
    QString KonumGorunenBaslikKodGetir() const;
    // The row of the first reading-cursor marker; -1 when the script has none.
    double KonumImlec() const;

    // The laid-out script: width and height of the scrolled block.
    double BlokGenislik() const { return FGenislik; }
    double BlokYukseklik() const { return FYukseklik; }
    // A strip picture and its top left corner in SayfalariCiz's coordinates.
    struct SayfaResmi
    {
        QPointF Yer;
        QImage Resim;
    };
    // The strip pictures SayfalariCiz paints for the rows Ust .. Ust + Yukseklik (those in view
    // that no painter has delivered yet are painted now).
    QList<SayfaResmi> SayfaResimleri(double Ust, double Yukseklik) const;
    // Paints the page pictures of the rows Ust .. Ust + Yukseklik at the painter's origin.
    void SayfalariCiz(QPainter &Painter, double Ust, double Yukseklik) const;
    // What SayfalariCiz paints with opaque pictures for the same rows, in its coordinates; empty
    // when no opaque picture is painted at the top of the stretch.
    QRectF OpakAlan(double Ust, double Yukseklik) const;
    // The width of the page pictures of the current script; in SayfalariCiz's coordinates the
    // pictures span 0 .. ResimGenislik (mirrored ones are right-aligned to it).
    int ResimGenislik() const;
    // The picture of strip Serit (rows Serit x kStripHeight onward) of the current script; null
    // when it is not (yet) there.
    QImage SeritResim(int Serit) const { return FSeritler.value(Serit); }
    // Strip pictures alive, and their bytes.
    int ResimSayisi() const { return int(FSeritler.size()); }
    qint64 ResimBayt() const;
    // Every strip near the view (within the script) has its picture.
    bool AktifResimlerHazir() const;
    // Strips in view that the main thread painted because no painter had delivered them in time.
    int AnaIplikSeritleri() const { return FAnaIplikSeritleri; }
    // The page painters at work side by side.
    int RessamSayisi() const { return int(FRessamlar.size()); }

    bool BelgeDegisti = false;
    int ToplamSayfalar = 0;
    int GorunenSayfaBas = -1;
    int GorunenSayfaSon = -1;
    int AktifSayfaBas = -1;
    int AktifSayfaSon = -1;
    QList<TBaslik> Basliklar;
    QString BelgeMetin;
    QString BelgeStil;

Q_SIGNALS:
    // A strip picture of page Sayfa arrived: the window repaints.
    void SayfaHazir(int Sayfa);

private:
    struct TRessam
    {
        QThread *Iplik = nullptr;
        engine::PagePainter *Ressam = nullptr; // lives on Iplik
        int Serit = -1; // the strip it paints, -1 when idle
    };

    // The strips kept near the view: Ilk .. Son within the script; Son < Ilk when none.
    std::pair<int, int> TutulanSeritler() const;
    // Paints the strips of rows Ust .. Ust + Yukseklik that have no picture, on this thread.
    void EksikSeritleriBoya(double Ust, double Yukseklik) const;
    // Where a picture stands across the block: mirrored ones right-aligned.
    int ResimSol(const QImage &Resim) const;
    void BetigiGonder();
    void HikayeYerleriniGonder();
    void BasliklariOlustur();
    void SiradakiSeritleriIste();
    void SeritIste(TRessam &Ressam, int Serit);
    void SeritGeldi(int Ressam, int Nesil, int Serit, const QImage &Resim);
    void ResimleriBirak(QHash<int, QImage> &&Resimler);

    QString FYerlesikMetin; // the text laid out: the script followed by the rule
    double FGenislik = 500;
    bool FAynali = false;
    engine::PageScript FSayfaBetik; // what the painters paint from
    script::ScriptStyle FStil; // the style laid out
    double FYukseklik = 0;
    engine::StoryStack FBelge;
    double FGorunenUst = 0;
    double FGorunenAlt = 0;

    int FNesil = 0; // generation of the laid-out script
    // Strips of the current script; the main thread adds those it paints itself while composing.
    mutable QHash<int, QImage> FSeritler;
    mutable int FAnaIplikSeritleri = 0;
    mutable QSet<int>
        FBasarisiz; // strips whose picture could not be allocated, until the view moves on
    std::pair<int, int> FBasarisizPencere {0, -1};
    std::vector<TRessam> FRessamlar;
};
