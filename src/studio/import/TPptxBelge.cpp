/*
 * Turns a PPTX archive into a TPptxBelge, and that into one HTML page. Reading follows the nesting
 * of the XML: LoadPptx walks the archive's entries, ParsePptxSlide stores each slide under its
 * number, and readShape, readParagraph and readRun fill the lists inside it. The presentation's
 * slide list is resolved last, because it is checked against the slides already stored. Writing
 * mirrors that nesting, each level joining what the level below returns. An empty string from
 * below means "no text", so runs, paragraphs, shapes and slides without any drop out without
 * leaving tags or separators.
 */
#include "TPptxBelge.h"

#include "officexml.h"
#include "richtext.h"
#include "zipreader.h"

#include <tessaris/GenelYardimci.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <memory>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString attribute(const pugi::xml_node &node, const char *name)
{
    // pugixml gives an empty string for an attribute that is not there, so callers cannot tell a
    // missing attribute from an empty one and need no null check.
    return QString::fromUtf8(node.attribute(name).value());
}

// A trimmed whole number, 0 when the text is not one.
int wholeNumber(const QString &text)
{
    bool ok = false;
    // toInt also fails on fractions and on values outside int, so "12.5" and "3000000000" give 0
    // too.
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// The attribute of the node a relative path selects; empty when either is missing.
QString selectedAttribute(const pugi::xml_node &context, const char *path, const char *name)
{
    const pugi::xpath_node found = context.select_node(path);
    return found ? attribute(found.node(), name) : QString();
}

QString escapedAttribute(const QString &name, const QString &value)
{
    QString escaped = HtmlEscape(value);
    // Quotes are replaced after HtmlEscape so that the "&" this brings in is not itself put
    // through the escaping.
    escaped.replace(u'"', QStringLiteral("&quot;"));
    // The leading space belongs to the result: callers append it straight after the tag name or
    // the attribute before it.
    return u' ' + name + QStringLiteral("=\"") + escaped + u'"';
}

TPptxBelge::TMetinParca readRun(const pugi::xml_node &run)
{
    TPptxBelge::TMetinParca piece;
    if (const pugi::xpath_node text = run.select_node("./a:t"))
        piece.Yazi = QString::fromUtf8(text.node().child_value());
    const pugi::xpath_node found = run.select_node("./a:rPr");
    // Without a:rPr the piece keeps its defaults, and PptxRunToHtml then writes a span without
    // attributes.
    if (!found)
        return piece;
    const pugi::xml_node properties = found.node();
    piece.PrLang = attribute(properties, "lang");
    piece.PrBold = attribute(properties, "b") == u"1";
    piece.PrItalik = attribute(properties, "i") == u"1";
    piece.PrAltCizgi = attribute(properties, "u") == u"sng";
    // sz counts hundredths of a point and the division drops the rest: 1800 gives 18, 1050 gives
    // 10. A missing size gives 0, which PptxRunToHtml takes as "not stated".
    piece.PrFontBoyut = wholeNumber(attribute(properties, "sz")) / 100;
    piece.PrGirinti = wholeNumber(attribute(properties, "lvl"));
    piece.PrFont = selectedAttribute(properties, "./a:latin", "typeface");
    // Only a colour given directly as RGB is picked up; a theme colour (a:schemeClr) leaves PrRenk
    // empty.
    piece.PrRenk = selectedAttribute(properties, "./a:solidFill/a:srgbClr", "val");
    return piece;
}

TPptxBelge::TParagraf readParagraph(const pugi::xml_node &paragraph)
{
    TPptxBelge::TParagraf result;
    result.PrIndent = selectedAttribute(paragraph, "./a:pPr", "indent");
    result.PrBuFont = selectedAttribute(paragraph, "./a:pPr/a:buFont", "typeface");
    result.PrBuChar = selectedAttribute(paragraph, "./a:pPr/a:buChar", "char");
    // Runs and breaks are taken in one walk over the children, because selecting them by name
    // separately would lose their order relative to each other.
    for (pugi::xml_node child = paragraph.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        // As a string_view the name is compared by its characters; comparing the raw char pointer
        // with a literal would compare addresses.
        const std::string_view name = child.name();
        if (name == "a:br") {
            TPptxBelge::TMetinParca piece;
            // The text must not be empty even though YaziBR marks the break: PptxRunToHtml drops
            // pieces without text before it looks at YaziBR.
            piece.Yazi = kCrLf;
            piece.YaziBR = true;
            result.MetinParcalar.append(piece);
        } else if (name == "a:r") {
            result.MetinParcalar.append(readRun(child));
        }
    }
    return result;
}

TPptxBelge::TSlaytBolum readShape(const pugi::xml_node &shape)
{
    TPptxBelge::TSlaytBolum result;
    if (const pugi::xpath_node placeholder = shape.select_node("./p:nvSpPr/p:nvPr/p:ph")) {
        result.PrBaslikTuru = attribute(placeholder.node(), "type");
        result.PrBaslikBoyut = attribute(placeholder.node(), "sz");
    }
    if (const pugi::xpath_node offset = shape.select_node("./p:spPr/a:xfrm/a:off")) {
        result.PrOffX = wholeNumber(attribute(offset.node(), "x"));
        result.PrOffY = wholeNumber(attribute(offset.node(), "y"));
    }
    if (const pugi::xpath_node extent = shape.select_node("./p:spPr/a:xfrm/a:ext")) {
        result.PrExtX = wholeNumber(attribute(extent.node(), "cx"));
        result.PrExtY = wholeNumber(attribute(extent.node(), "cy"));
    }
    for (const pugi::xpath_node &paragraph : shape.select_nodes("./p:txBody/a:p"))
        result.Paragraflar.append(readParagraph(paragraph.node()));
    return result;
}

// The entry's XML, or null when it is missing, cannot be read or is not well-formed.
std::unique_ptr<pugi::xml_document> readPart(studio::ZipReader &archive, const QString &name)
{
    const qint64 index = archive.find(name);
    if (index < 0)
        return nullptr;
    const auto bytes = archive.read(index);
    if (!bytes)
        return nullptr;
    return studio::parseOfficeXml(*bytes);
}

// The slide numbers of the presentation's slide list, in its order: each slide id's relationship
// names a slide entry. Empty when the list or its relationships are missing or broken, or when
// an entry names no slide that was read, or one slide twice.
QList<int> slideOrder(studio::ZipReader &archive, const TPptxBelge &belge, const QString &prefix,
                      const QString &suffix)
{
    const auto presentation = readPart(archive, QStringLiteral("ppt/presentation.xml"));
    const auto relations = readPart(archive, QStringLiteral("ppt/_rels/presentation.xml.rels"));
    if (!presentation || !relations)
        return {};
    QHash<QString, QString> targets; // relationship id -> entry name
    for (pugi::xml_node r = relations->first_child().first_child(); r; r = r.next_sibling()) {
        const QString target = attribute(r, "Target");
        // Targets are either absolute in the package or relative to the ppt folder:
        // "/ppt/slides/slide3.xml" and "slides/slide3.xml" both become "ppt/slides/slide3.xml",
        // the form of the archive's entry names. cleanPath also resolves "../" parts.
        const QString entry = target.startsWith(u'/')
            ? target.mid(1)
            : QDir::cleanPath(QStringLiteral("ppt/") + target);
        targets.insert(attribute(r, "Id"), entry);
    }
    QList<int> order;
    QSet<int> seen;
    for (const pugi::xpath_node &id :
         presentation->select_nodes("/p:presentation/p:sldIdLst/p:sldId")) {
        const QString entry = targets.value(attribute(id.node(), "r:id"));
        // An id without a relationship gives an empty entry and ends here too. One bad item
        // discards the whole list, so the caller gets either the full order or none.
        if (!entry.startsWith(prefix) || !entry.endsWith(suffix))
            return {};
        bool ok = false;
        // For "ppt/slides/slide12.xml" this takes 22 - 16 - 4 = 2 characters from position 16:
        // "12".
        const int n
            = entry.mid(prefix.size(), entry.size() - prefix.size() - suffix.size()).toInt(&ok);
        // Gaps in Slaytlar are default slides whose Sayfa is 0, so comparing Sayfa with n tells
        // them from stored ones: with no slide 2 read, slot 2 holds 0 and the list is refused.
        if (!ok || n < 0 || n >= belge.Slaytlar.size() || belge.Slaytlar[n].Sayfa != n
            || seen.contains(n))
            return {};
        seen.insert(n);
        order.append(n);
    }
    return order;
}

} // namespace

bool LoadPptx(TPptxBelge &Belge, const QString &Dosya)
{
    if (!QFileInfo(Dosya).isFile())
        return false;
    auto archive = studio::ZipReader::openFile(Dosya);
    if (!archive)
        return false;
    return LoadPptx(Belge, *archive);
}

bool LoadPptx(TPptxBelge &Belge, studio::ZipReader &Arsiv)
{
    static const QString prefix = QStringLiteral("ppt/slides/slide");
    static const QString suffix = QStringLiteral(".xml");
    const qint64 count = Arsiv.entryCount();
    for (qint64 i = 0; i < count; ++i) {
        const QString name = Arsiv.entryName(i);
        if (!name.startsWith(prefix) || !name.endsWith(suffix))
            continue;
        // Text that is no number becomes 0 and a number above 10000 becomes 10000, which bounds
        // the size Slaytlar can grow to.
        const int n = std::clamp(wholeNumber(TextBetween(name, 1, prefix, suffix, true)), 0, 10000);
        const auto bytes = Arsiv.read(i);
        // An unreadable entry ends the load, with the slides stored so far left in Belge; one that
        // is merely not well-formed is skipped by ParsePptxSlide.
        if (!bytes)
            return false;
        ParsePptxSlide(Belge, n, QString::fromUtf8(*bytes));
    }
    // Has to follow the loop: slideOrder accepts only numbers it finds in Belge.Slaytlar.
    Belge.SlaytSirasi = slideOrder(Arsiv, Belge, prefix, suffix);
    return true;
}

void ParsePptxSlide(TPptxBelge &Belge, int N, const QString &Xml)
{
    const auto document = studio::parseOfficeXml(Xml.toUtf8());
    if (!document)
        return;
    TPptxBelge::TSlayt slide;
    slide.Sayfa = N;
    for (const pugi::xpath_node &shape : document->select_nodes("/p:sld/p:cSld/p:spTree/p:sp"))
        slide.SlaytBolumler.append(readShape(shape.node()));
    const int index = std::clamp(N, 0, 10000);
    // The list only grows. Slide 3 coming first makes four slots, 0 to 3; slide 1 coming later
    // needs two and fills its slot in place.
    if (Belge.Slaytlar.size() < index + 1)
        Belge.Slaytlar.resize(index + 1);
    Belge.Slaytlar[index] = std::move(slide);
}

QString PptxToHtml(const TPptxBelge &Belge)
{
    QList<int> order = Belge.SlaytSirasi;
    const QSet<int> listed(order.cbegin(), order.cend());
    // With four slots and a slide list of 3, 1 the order becomes 3, 1, 0, 2. With an empty slide
    // list it is simply 0, 1, 2, 3.
    for (int n = 0; n < Belge.Slaytlar.size(); ++n)
        if (!listed.contains(n))
            order.append(n);
    QString body;
    for (int n : std::as_const(order)) {
        // SlaytSirasi is a public field that a caller can fill, so its numbers are checked before
        // they index Slaytlar.
        if (n < 0 || n >= Belge.Slaytlar.size())
            continue;
        const QString s = PptxSlideToHtml(Belge.Slaytlar[n]);
        if (!s.isEmpty())
            body += s + kCrLf + QStringLiteral("<p/>") + kCrLf;
    }
    return QStringLiteral("<html>\r\n<head>\r\n"
                          "  <meta http-equiv=\"Content-Type\" content=\"text/html; "
                          "charset=utf-8\" />\r\n"
                          "</head>\r\n<body>\r\n\r\n")
        + body + QStringLiteral("\r\n</body>\r\n</html>\r\n");
}

QString PptxSlideToHtml(const TPptxBelge::TSlayt &Slayt)
{
    QString result;
    for (const TPptxBelge::TSlaytBolum &shape : Slayt.SlaytBolumler) {
        const QString s = PptxShapeToHtml(shape);
        if (!s.isEmpty())
            result += s + QStringLiteral("<p/>");
    }
    return result;
}

QString PptxShapeToHtml(const TPptxBelge::TSlaytBolum &Bolum)
{
    QString text;
    for (const TPptxBelge::TParagraf &paragraph : Bolum.Paragraflar)
        text += PptxParagraphToHtml(paragraph);
    // Without this, a picture frame or an empty placeholder would leave an empty heading or
    // paragraph on the page.
    if (text.isEmpty())
        return {};
    QString tag = QStringLiteral("p");
    if (Bolum.PrBaslikTuru == u"ctrTitle" || Bolum.PrBaslikTuru == u"title")
        tag = QStringLiteral("h1");
    else if (Bolum.PrBaslikTuru == u"subTitle")
        tag = QStringLiteral("h2");
    return u'<' + tag + u'>' + text + QStringLiteral("</") + tag + u'>' + kCrLf + kCrLf;
}

QString PptxParagraphToHtml(const TPptxBelge::TParagraf &Paragraf)
{
    QString runs;
    for (const TPptxBelge::TMetinParca &piece : Paragraf.MetinParcalar)
        runs += PptxRunToHtml(piece);
    // Tested before the bullet is built, so a paragraph with a bullet character but no text writes
    // nothing. One holding just a line break is kept.
    if (runs.isEmpty())
        return {};
    QString bullet;
    if (!Paragraf.PrBuChar.isEmpty()) {
        bullet = QStringLiteral("<span");
        if (!Paragraf.PrBuFont.isEmpty())
            bullet += escapedAttribute(QStringLiteral("style"),
                                       QStringLiteral("font-family:") + Paragraf.PrBuFont);
        bullet
            += u'>' + HtmlEscape(Paragraf.PrBuChar) + QStringLiteral("</span>&nbsp;&nbsp;&nbsp;");
    }
    // Paragraphs end in a line break instead of having their own p element, because
    // PptxShapeToHtml wraps them all in one h1, h2 or p, and HTML does not allow a p inside those.
    return bullet + runs + QStringLiteral("<br>") + kCrLf;
}

QString PptxRunToHtml(const TPptxBelge::TMetinParca &Parca)
{
    if (Parca.Yazi.isEmpty())
        return {};
    if (Parca.YaziBR)
        return QStringLiteral("<br>");
    QString style;
    if (!Parca.PrFont.isEmpty())
        style += QStringLiteral(" font-family:") + Parca.PrFont + u';';
    if (Parca.PrFontBoyut > 0)
        style += QStringLiteral(" font-size:%1px;").arg(Parca.PrFontBoyut);
    if (Parca.PrBold)
        style += QStringLiteral(" font-weight:bold;");
    if (Parca.PrItalik)
        style += QStringLiteral(" font-style:italic;");
    if (Parca.PrAltCizgi)
        style += QStringLiteral(" text-decoration: underline;");
    // Five pixels per level: level 2 gives a margin of 10px, level 0 writes none.
    if (Parca.PrGirinti > 0)
        style += QStringLiteral(" margin-left:%1px;").arg(5 * Parca.PrGirinti);
    // Only an RGB colour is written, and with its "#": without it no colour reaches the page.
    if (studio::isRgbHex(Parca.PrRenk))
        style += QStringLiteral(" color:#") + Parca.PrRenk + u';';
    QString result = QStringLiteral("<span");
    if (!Parca.PrLang.isEmpty())
        result += escapedAttribute(QStringLiteral("lang"), Parca.PrLang);
    if (!style.isEmpty())
        result += escapedAttribute(QStringLiteral("style"), style);
    return result + u'>' + HtmlEscape(Parca.Yazi) + QStringLiteral("</span>");
}
