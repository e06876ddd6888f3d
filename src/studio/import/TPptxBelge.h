#pragma once

// A PowerPoint presentation (PPTX) as the studio imports it: the text of each slide's shapes with
// the run formatting the slide states itself (nothing is inherited from the layout, master or
// theme), and the HTML made of it. Any thread; one presentation per caller.

#include <QList>
#include <QString>

namespace studio {
class ZipReader;
}

struct TPptxBelge
{
    struct TMetinParca
    {
        QString Yazi; // the run's text (CR LF for a line break)
        bool YaziBR = false; // the piece is a line break
        QString PrLang;
        QString PrFont; // Latin font name
        int PrFontBoyut = 0; // whole points
        bool PrBold = false;
        bool PrItalik = false;
        bool PrAltCizgi = false; // single underline
        int PrGirinti = 0; // level
        QString PrRenk; // RRGGBB as the slide writes it
    };

    struct TParagraf
    {
        QList<TMetinParca> MetinParcalar;
        QString PrIndent;
        QString PrBuFont;
        QString PrBuChar;
    };

    struct TSlaytBolum
    {
        QList<TParagraf> Paragraflar;
        QString
            PrBaslikTuru; // placeholder type: "title", "ctrTitle", "subTitle", "body", ... or ""
        QString PrBaslikBoyut;
        int PrOffX = 0; // EMU
        int PrOffY = 0;
        int PrExtX = 0;
        int PrExtY = 0;
    };

    struct TSlayt
    {
        QList<TSlaytBolum> SlaytBolumler;
        int Sayfa = 0; // the slide number of the entry name
    };

    QList<TSlayt> Slaytlar; // indexed by slide number; missing numbers stay empty slides
    // The slide numbers in the order the presentation shows them (its slide list); empty when the
    // list is missing or broken, and the slides then go in number order.
    QList<int> SlaytSirasi;
    QString DosyaKonum; // not filled by the reader
};

// Reads every slide entry ("ppt/slides/slide<N>.xml") of the PPTX file Dosya into Belge (empty on
// entry), whatever the order of the entries in the archive, and the order of the presentation's
// slide list ("ppt/presentation.xml" through its relationships) when every entry of that list
// names a slide that was read, once. False when the file does not exist,
// is no ZIP archive, or an entry cannot be read within the reader's limits (an entry above 32 MiB
// unpacked, an archive that claims more than it holds); True otherwise, also without slides.
bool LoadPptx(TPptxBelge &Belge, const QString &Dosya);
// The same from an archive already open.
bool LoadPptx(TPptxBelge &Belge, studio::ZipReader &Arsiv);

// Stores slide N (0..10000) read from Xml; a text that is not well-formed XML stores nothing.
// A later slide with the same number replaces an earlier one.
void ParsePptxSlide(TPptxBelge &Belge, int N, const QString &Xml);

// The presentation as an HTML document: slides in the presentation's order (then those it does not
// list, in number order), else in number order, titles as h1, subtitles as h2,
// other shapes as p, each followed by "<p/>". Texts and attribute values are escaped.
QString PptxToHtml(const TPptxBelge &Belge);
QString PptxSlideToHtml(const TPptxBelge::TSlayt &Slayt);
QString PptxShapeToHtml(const TPptxBelge::TSlaytBolum &Bolum);
QString PptxParagraphToHtml(const TPptxBelge::TParagraf &Paragraf);
QString PptxRunToHtml(const TPptxBelge::TMetinParca &Parca);
