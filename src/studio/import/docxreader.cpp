/*
 * Takes the main document part and the styles part out of the archive, parses both, and walks the
 * body's XML to fill a RichText, which then writes the HTML. The styles have to be read before the
 * body, because paragraphs and runs look their formatting up in the style table: document defaults
 * first, then the style chain, then the run's own properties, the later level winning. The reader
 * keeps state from run to run, namely the current paragraph's format and the stack of open fields,
 * so elements must be visited in document order and a reader serves one document.
 */
#include "docxreader.h"

#include "officexml.h"
#include "richtext.h"
#include "zipreader.h"

#include <QHash>

#include <optional>
#include <string_view>

namespace studio {

namespace {

// Containers deeper than this are left out: a document is outside input, and the walk recurses.
constexpr int kDepthLimit = 100;
// Also ends the walk when styles are based on each other in a circle.
constexpr int kStyleChainLimit = 20;

// Formatting as a style or a run states it: unset values come from the level below.
struct PartialFormat
{
    // Unset differs from false: a run with <w:b w:val="0"/> switches off its style's bold, while a
    // run without w:b keeps it.
    std::optional<bool> bold, italic, underline, hidden;
    std::optional<int> halfPoints;
    // Set but empty means "auto", which clears an inherited colour; unset keeps it.
    std::optional<QString> color;

    // Overwrites just the members that are set, so the levels must be applied from the outermost
    // inwards; the last one applied wins.
    void applyTo(RunFormat &format, bool &isHidden) const
    {
        format.bold = bold.value_or(format.bold);
        format.italic = italic.value_or(format.italic);
        format.underline = underline.value_or(format.underline);
        format.halfPoints = halfPoints.value_or(format.halfPoints);
        format.color = color.value_or(format.color);
        isHidden = hidden.value_or(isHidden);
    }
};

// One entry of the styles part as written there, without what it inherits; chain() supplies the
// styles below it.
struct Style
{
    QString name;
    QString basedOn;
    std::optional<int> outlineLevel;
    std::optional<Alignment> alignment;
    PartialFormat format;
};

bool is(const pugi::xml_node &node, std::string_view name)
{
    return name == node.name();
}

QString value(const pugi::xml_node &node)
{
    return QString::fromUtf8(node.attribute("w:val").value());
}

// A toggle such as <w:b/>, <w:b w:val="0"/>: on unless the value says off.
std::optional<bool> toggle(const pugi::xml_node &node)
{
    if (!node)
        return std::nullopt;
    const pugi::xml_attribute val = node.attribute("w:val");
    // The bare element, without a value, means on.
    if (!val)
        return true;
    const std::string_view v = val.value();
    return !(v == "0" || v == "false" || v == "off");
}

PartialFormat readRunProperties(const pugi::xml_node &rPr)
{
    PartialFormat f;
    if (!rPr)
        return f;
    f.bold = toggle(rPr.child("w:b"));
    f.italic = toggle(rPr.child("w:i"));
    f.hidden = toggle(rPr.child("w:vanish"));
    if (const pugi::xml_node u = rPr.child("w:u")) {
        // A w:u without a value reads as an empty string and so counts as underlined.
        const QString kind = value(u);
        f.underline = kind != u"none";
    }
    if (const pugi::xml_node sz = rPr.child("w:sz")) {
        bool ok = false;
        // Sizes are in half points, so 24 is 12 pt. Text that is no number, or a value outside 1
        // to 3276, leaves the size unset and the inherited one stays.
        const int halfPoints = value(sz).trimmed().toInt(&ok);
        if (ok && halfPoints > 0 && halfPoints <= 3276)
            f.halfPoints = halfPoints;
    }
    if (const pugi::xml_node color = rPr.child("w:color")) {
        const QString c = value(color);
        // One letter case makes "ff0000" and "FF0000" equal when runs are merged and colours
        // counted.
        if (isRgbHex(c))
            f.color = c.toUpper();
        else if (c == u"auto")
            f.color = QString();
    }
    return f;
}

// An absent w:jc gives no value and leaves the style's alignment in force. An unlisted value such
// as "left" gives Start, which is a set value and overrides a centred style.
std::optional<Alignment> readAlignment(const pugi::xml_node &pPr)
{
    const pugi::xml_node jc = pPr.child("w:jc");
    if (!jc)
        return std::nullopt;
    const QString v = value(jc);
    if (v == u"center")
        return Alignment::Center;
    if (v == u"right" || v == u"end")
        return Alignment::End;
    if (v == u"both" || v == u"distribute")
        return Alignment::Justify;
    return Alignment::Start;
}

std::optional<int> readOutlineLevel(const pugi::xml_node &pPr)
{
    const pugi::xml_node level = pPr.child("w:outlineLvl");
    if (!level)
        return std::nullopt;
    bool ok = false;
    const int v = value(level).toInt(&ok);
    // The range is not checked here: headingLevelOfOutline turns a level outside 0 to 8 into no
    // heading. A direct level of 9 can thus cancel the outline level of a style.
    return ok ? std::optional<int>(v) : std::nullopt;
}

// Call readStyles first, then readBody, then html. Without readStyles the text comes out with its
// direct formatting alone.
class DocxReader
{
public:
    void readStyles(const pugi::xml_document &styles);
    void readBody(const pugi::xml_node &body) { walkBlocks(body, 0); }
    QString html() const { return m_text.toHtml(); }

private:
    // The styles of Id and the ones it is based on, the base first.
    QList<const Style *> chain(const QString &id) const;
    void walkBlocks(const pugi::xml_node &node, int depth);
    void readParagraph(const pugi::xml_node &paragraph);
    void walkInline(const pugi::xml_node &node, int depth);
    void readRun(const pugi::xml_node &run);
    bool showing() const { return m_fieldsInInstruction == 0; }

    // Keyed by style id, which is what paragraphs and w:basedOn refer to, not by display name.
    // chain() returns pointers into this table, so it must not change while a chain is in use.
    QHash<QString, Style> m_styles;
    // Used for paragraphs that name no style. An id that is not in the table gives an empty chain.
    QString m_defaultParagraphStyle = QStringLiteral("Normal");
    PartialFormat m_defaults;
    RichText m_text;
    // The paragraph being read: its style's formatting, then the run's.
    RunFormat m_paragraphFormat;
    bool m_paragraphHidden = false;
    // Complex fields (begin, instruction, separate, result, end) may nest and span paragraphs:
    // one entry per open field, true while its instruction is being read.
    QList<bool> m_fields;
    // Equals the number of true entries in m_fields; each change to the one must be matched in the
    // other, or text stays hidden or shows too early.
    int m_fieldsInInstruction = 0;
};

void DocxReader::readStyles(const pugi::xml_document &styles)
{
    const pugi::xml_node root = styles.child("w:styles");
    // Looking up a child of a missing node gives a null node in pugixml, so absent defaults end as
    // a format with nothing set.
    m_defaults
        = readRunProperties(root.child("w:docDefaults").child("w:rPrDefault").child("w:rPr"));
    for (pugi::xml_node s = root.child("w:style"); s; s = s.next_sibling("w:style")) {
        Style style;
        style.name = QString::fromUtf8(s.child("w:name").attribute("w:val").value());
        style.basedOn = value(s.child("w:basedOn"));
        const pugi::xml_node pPr = s.child("w:pPr");
        style.outlineLevel = readOutlineLevel(pPr);
        style.alignment = readAlignment(pPr);
        style.format = readRunProperties(s.child("w:rPr"));
        const QString id = QString::fromUtf8(s.attribute("w:styleId").value());
        const std::string_view isDefault = s.attribute("w:default").value();
        // Other style types can carry a default flag too, hence the test for "paragraph". If
        // several are marked, the last one counts.
        if (std::string_view(s.attribute("w:type").value()) == "paragraph"
            && (isDefault == "1" || isDefault == "true" || isDefault == "on"))
            m_defaultParagraphStyle = id;
        m_styles.insert(id, style);
    }
}

QList<const Style *> DocxReader::chain(const QString &id) const
{
    // Follows w:basedOn from the given style and prepends each step, so a style B based on A gives
    // A, B and the nearest style is applied last. The walk stops at an empty or unknown id or at
    // the length limit.
    QList<const Style *> styles;
    QString next = id;
    while (!next.isEmpty() && styles.size() < kStyleChainLimit) {
        const auto it = m_styles.constFind(next);
        if (it == m_styles.cend())
            break;
        styles.prepend(&it.value());
        next = it->basedOn;
    }
    return styles;
}

// Flattens containers: paragraphs in table cells come out one after another. Elements not listed
// are skipped with all they hold, which is how w:del and w:moveFrom blocks are left out.
void DocxReader::walkBlocks(const pugi::xml_node &node, int depth)
{
    if (depth > kDepthLimit)
        return;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (is(child, "w:p"))
            readParagraph(child);
        else if (is(child, "w:tbl") || is(child, "w:tr") || is(child, "w:tc") || is(child, "w:sdt")
                 || is(child, "w:sdtContent") || is(child, "w:customXml") || is(child, "w:ins")
                 || is(child, "w:moveTo") || is(child, "w:smartTag"))
            walkBlocks(child, depth + 1);
    }
}

void DocxReader::readParagraph(const pugi::xml_node &paragraph)
{
    const pugi::xml_node pPr = paragraph.child("w:pPr");
    const QString styleId = value(pPr.child("w:pStyle"));
    const QList<const Style *> styles
        = chain(styleId.isEmpty() ? m_defaultParagraphStyle : styleId);

    // The format members still hold the previous paragraph's values and must be reset before the
    // defaults go on.
    m_paragraphFormat = RunFormat();
    m_paragraphHidden = false;
    m_defaults.applyTo(m_paragraphFormat, m_paragraphHidden);
    std::optional<Alignment> alignment;
    std::optional<int> outline;
    int heading = 0;
    // The styles' look is gathered apart from the defaults, so that a heading can drop it and keep
    // the defaults.
    RunFormat styleFormat = m_paragraphFormat;
    bool styleHidden = m_paragraphHidden;
    for (const Style *style : styles) {
        style->format.applyTo(styleFormat, styleHidden);
        if (style->alignment)
            alignment = style->alignment;
        if (style->outlineLevel)
            outline = style->outlineLevel;
        // Names are tested along the whole chain, so a style "Chapter" based on "heading 1" still
        // gives level 1. With several heading names the one nearest the paragraph wins.
        if (const int level = headingLevelOfStyleName(style->name))
            heading = level;
    }
    if (const auto direct = readAlignment(pPr))
        alignment = direct;
    if (const auto direct = readOutlineLevel(pPr))
        outline = direct;
    // The outline level decides only where no style name did; outline level 0 becomes h1.
    if (heading == 0 && outline)
        heading = headingLevelOfOutline(*outline);
    // A heading's own look (its size, colour, weight) is the script's: only what the runs set
    // themselves is kept.
    if (heading == 0)
        m_paragraphFormat = styleFormat;
    // Unlike the look, hiding by a style holds for headings too.
    m_paragraphHidden = styleHidden;

    walkInline(paragraph, 0);
    // Runs for paragraphs without shown text as well, which then become empty elements.
    m_text.endParagraph(heading, alignment.value_or(Alignment::Start));
}

// Looks through wrappers for their runs: a link's text stays but its target is not read. Runs in
// w:del or w:moveFrom are not reached, so deleted text does not appear.
void DocxReader::walkInline(const pugi::xml_node &node, int depth)
{
    if (depth > kDepthLimit)
        return;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (is(child, "w:r"))
            readRun(child);
        else if (is(child, "w:hyperlink") || is(child, "w:fldSimple") || is(child, "w:ins")
                 || is(child, "w:moveTo") || is(child, "w:smartTag") || is(child, "w:sdt")
                 || is(child, "w:sdtContent") || is(child, "w:customXml") || is(child, "w:bdo")
                 || is(child, "w:dir"))
            walkInline(child, depth + 1);
    }
}

void DocxReader::readRun(const pugi::xml_node &run)
{
    const pugi::xml_node rPr = run.child("w:rPr");
    RunFormat format = m_paragraphFormat;
    bool hidden = m_paragraphHidden;
    // Without a w:rStyle the id is empty and so is the chain. The run's own properties follow
    // last, so that they win over its character style.
    for (const Style *style : chain(value(rPr.child("w:rStyle"))))
        style->format.applyTo(format, hidden);
    readRunProperties(rPr).applyTo(format, hidden);
    const bool shown = !hidden;

    for (pugi::xml_node child = run.first_child(); child; child = child.next_sibling()) {
        const std::string_view name = child.name();
        // Field marks are handled before the test for hidden text: a hidden run may open or close
        // a field, and missing its mark would upset the count for the text that follows.
        if (name == "w:fldChar") {
            const std::string_view type = child.attribute("w:fldCharType").value();
            if (type == "begin") {
                m_fields.append(true);
                ++m_fieldsInInstruction;
            } else if (type == "separate" && !m_fields.isEmpty() && m_fields.last()) {
                m_fields.last() = false;
                --m_fieldsInInstruction;
            } else if (type == "end" && !m_fields.isEmpty()) {
                // A field without a "separate" mark is still in its instruction here, so the count
                // must drop now; otherwise it already dropped at "separate".
                if (m_fields.takeLast())
                    --m_fieldsInInstruction;
            }
            continue;
        }
        // One open instruction at any level hides content. The result of a field nested in
        // another's instruction is therefore left out, as it is part of that instruction.
        if (!shown || !showing())
            continue;
        // Elements not named here add nothing. The type of w:br is not read, so a page break
        // becomes a line break as well.
        if (name == "w:t")
            m_text.addText(QString::fromUtf8(child.child_value()), format);
        else if (name == "w:tab" || name == "w:ptab")
            m_text.addText(QStringLiteral("\t"), format);
        else if (name == "w:br" || name == "w:cr")
            m_text.addLineBreak();
        else if (name == "w:noBreakHyphen")
            m_text.addText(QStringLiteral("-"), format);
    }
}

// The part a relationship of Type names in the relationships of Part ("" for the package).
QString relatedPart(ZipReader &archive, const QString &part, std::string_view type)
{
    // For "word/document.xml" this gives the folder "word/" and "word/_rels/document.xml.rels".
    // For the empty part lastIndexOf returns -1, so the folder is empty and the name is
    // "_rels/.rels".
    const qsizetype slash = part.lastIndexOf(u'/');
    const QString folder = part.left(slash + 1);
    const QString rels
        = folder + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
    const qint64 index = archive.find(rels);
    if (index < 0)
        return {};
    const auto bytes = archive.read(index);
    if (!bytes)
        return {};
    pugi::xml_document document;
    if (!document.load_buffer(bytes->constData(), size_t(bytes->size())))
        return {};
    // Root and entries are taken by position, not by name, so a namespace prefix on them does not
    // matter.
    for (pugi::xml_node r = document.first_child().first_child(); r; r = r.next_sibling()) {
        // Only the end of the type URI is compared, so the base in front of it may differ. The
        // first match is taken.
        const std::string_view t = r.attribute("Type").value();
        if (t.size() >= type.size() && t.substr(t.size() - type.size()) == type) {
            // A target with a leading slash counts from the package root, others from the part's
            // folder: "styles.xml" becomes "word/styles.xml".
            QString target = QString::fromUtf8(r.attribute("Target").value());
            if (target.startsWith(u'/'))
                return target.mid(1);
            return folder + target;
        }
    }
    return {};
}

} // namespace

tessaris::Result<QString> docxPartsToHtml(const QByteArray &document, const QByteArray &styles)
{
    const auto documentXml = parseOfficeXml(document);
    if (!documentXml || !documentXml->child("w:document"))
        return tessaris::failure(QStringLiteral("The file holds no Word document"));
    DocxReader reader;
    // Styles that do not load leave the text in its plain form.
    if (const auto stylesXml = styles.isEmpty() ? nullptr : parseOfficeXml(styles))
        reader.readStyles(*stylesXml);
    // A document without a w:body gives a null node here, and the result is a page without
    // paragraphs.
    reader.readBody(documentXml->child("w:document").child("w:body"));
    return reader.html();
}

tessaris::Result<QString> docxToHtml(ZipReader &archive)
{
    QString documentPart = relatedPart(archive, QString(), "/officeDocument");
    // The conventional name steps in when the relationship is missing or names an entry the
    // archive does not have.
    if (documentPart.isEmpty() || archive.find(documentPart) < 0)
        documentPart = QStringLiteral("word/document.xml");
    const qint64 documentIndex = archive.find(documentPart);
    if (documentIndex < 0)
        return tessaris::failure(QStringLiteral("The file holds no Word document"));
    const auto document = archive.read(documentIndex);
    if (!document)
        return tessaris::failure(document.error());

    QString stylesPart = relatedPart(archive, documentPart, "/styles");
    if (stylesPart.isEmpty())
        stylesPart = QStringLiteral("word/styles.xml");
    // Stays empty when the archive has no styles part, which is no error. A styles part that
    // exists but cannot be read fails the whole conversion.
    QByteArray styles;
    if (const qint64 stylesIndex = archive.find(stylesPart); stylesIndex >= 0) {
        const auto bytes = archive.read(stylesIndex);
        if (!bytes)
            return tessaris::failure(bytes.error());
        styles = *bytes;
    }
    return docxPartsToHtml(*document, styles);
}

} // namespace studio
