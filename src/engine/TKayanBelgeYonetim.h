#pragma once

#include "pagegeometry.h"
#include "pagepainter.h"
#include "storystack.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QThread>

class QPainter;

// The engine's renderer of the script: lays the script out (one document per story, stacked at
// double-precision offsets), cuts it into page pictures 8192 pixels tall and keeps pictures only
// of the pages near the visible stretch. It answers the navigation questions: where the story
// headings are, which story is in view, where an id or the reading-cursor marker stands. Only
// pictures carried inline (data:) are shown (see StoryStack), since the picture goes to every
// connected studio.
//
// The layout runs synchronously (the stories side by side on the thread pool) whenever the
// script, style or width has changed (DoBelgeDegisti), so that jumps can follow at once. Page
// pictures are painted on the painter's own thread from documents of its own; the main thread
// never paints a page. The painter starts on the page in view while the layout runs; after that
// one page is asked for at a time, pages in view first. After a new script the pictures of the
// old one keep showing until every active page of the new one is ready. At most the active pages
// (four) and, for that while, the old script's (four more) exist as pictures, whatever the
// script's length.
//
// Document rows grow downward from the script's top; the scroll offset (the negative of the
// block's position) is the row at the frame's top edge. Main thread, except the painter.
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
    // changed (the caller then frees the pictures outside it). Pictures of new active pages are
    // asked for.
    bool SetGorunenAlan(double Y1, double Y2);
    // Asks for the pictures of active pages that have none. The pictures of one script never go
    // stale, so there is nothing to paint again for pages that have one.
    void AktifResimleriOlustur();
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
    // Paints the page pictures of the rows Ust .. Ust + Yukseklik at the painter's origin.
    void SayfalariCiz(QPainter &Painter, double Ust, double Yukseklik) const;
    // What SayfalariCiz paints with opaque pictures for the same rows, in its coordinates; empty
    // when no opaque picture is painted at the top of the stretch.
    QRectF OpakAlan(double Ust, double Yukseklik) const;
    // The width of the page pictures of the current script; in SayfalariCiz's coordinates the
    // pictures span 0 .. ResimGenislik (mirrored ones are right-aligned to it).
    int ResimGenislik() const;
    // The page picture of the shown script; null when it is not (yet) there.
    QImage SayfaResim(int Sayfa) const { return FResimler.value(Sayfa); }
    int ResimSayisi() const { return int(FResimler.size() + FEskiResimler.size()); }
    // A page picture of the current script arrived.
    bool AktifResimlerHazir() const;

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
    // A page picture arrived: the window repaints.
    void SayfaHazir(int Sayfa);

private:
    // The pictures SayfalariCiz shows for pages Ilk..Son: the current script's, or the old
    // script's while one of the current is missing.
    const QHash<int, QImage> &GosterilenResimler(int Ilk, int Son) const;
    // Where a picture stands across the block: mirrored ones right-aligned.
    int ResimSol(const QImage &Resim) const;
    void BetigiGonder();
    void HikayeYerleriniGonder();
    void BasliklariOlustur();
    void SiradakiSayfayiIste();
    void SayfaGeldi(int Nesil, int Sayfa, const QImage &Resim);
    void ResimleriBirak(QHash<int, QImage> &&Resimler);

    QString FYerlesikMetin; // the text laid out: the script followed by the rule
    double FGenislik = 500;
    bool FAynali = false;
    engine::PageScript FSayfaBetik; // what the painter paints from
    double FYukseklik = 0;
    engine::StoryStack FBelge;
    double FGorunenUst = 0;
    double FGorunenAlt = 0;

    int FNesil = 0; // generation of the laid-out script
    QHash<int, QImage> FResimler; // pages of the current script
    QHash<int, QImage> FEskiResimler; // pages of the script before, until the current is ready
    int FIstenenSayfa = -1; // the page the painter is on, -1 when idle

    QThread FPainterThread;
    engine::PagePainter *FPainter = nullptr; // lives on FPainterThread
};
