/*
 * Writes a QTextDocument back as script HTML. A WriteRun walks one frame block by block and
 * fragment by fragment, taking tags from the element lists stored in the formats and comparing
 * each format with a baseline, which is what readScript makes of the same elements under the same
 * style. What differs from the baseline goes out as a style attribute, so formatting that the
 * style already gives is not repeated. Serial numbers tell whether neighbouring blocks or
 * fragments stand in the same element, which then stays open around them. ScriptWriter owns the
 * caches for decoded lists, blocks, fragments and baselines, and nested runs for table cells share
 * them.
 */
#include "scriptwriter.h"

#include <script/element.h>
#include <script/scriptreader.h>

#include <QRegularExpression>
#include <QStringBuilder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

namespace script {

namespace {

// These elements never become containers: writeTable writes the cells, and the list code in
// writeBlocks and blockInfo writes the items.
bool isCellOrItem(const Element &e)
{
    return e.is(u"td") || e.is(u"th") || e.is(u"li");
}

// An opaque colour goes out as #rrggbb. The longer form with alpha in front is used only when
// there is transparency to keep.
QString colour(const QBrush &brush)
{
    const QColor c = brush.color();
    return c.alpha() == 255 ? c.name() : c.name(QColor::HexArgb);
}

// Six significant digits without trailing zeros: 12 gives "12px" and 12.5 gives "12.5px".
QString px(qreal value)
{
    return QString::number(value, 'g', 6) + QStringLiteral("px");
}

// The probe element as the baseline sees it: the tag and the attributes a style selects on.
QString probeTag(const Element &e)
{
    QString probe = u'<' % e.tag;
    // Other attributes stay out, so elements that differ only in an id, for instance, share one
    // baseline and one probe document.
    for (const QString &name : {QStringLiteral("class"), QStringLiteral("type")})
        if (e.hasAttribute(name))
            probe += u' ' % name % u"=\"" % escapeAttribute(e.attribute(name)) % u'"';
    return probe % u'>';
}

// The adjustment counts steps from medium. Steps beyond the named ones end at the outermost
// keyword, so 3 and 5 both give xx-large.
QString sizeKeyword(int adjustment)
{
    switch (adjustment) {
    case -2:
        return QStringLiteral("x-small");
    case -1:
        return QStringLiteral("small");
    case 0:
        return QStringLiteral("medium");
    case 1:
        return QStringLiteral("large");
    case 2:
        return QStringLiteral("x-large");
    default:
        return adjustment > 2 ? QStringLiteral("xx-large") : QStringLiteral("xx-small");
    }
}

} // namespace

// One write: walks frames, blocks and fragments.
class WriteRun
{
public:
    // Keeps a reference to the writer and fills its caches, so the writer has to outlive the run.
    WriteRun(const ScriptWriter &writer)
        : m_writer(writer)
    { }

    void writeBlocks(QTextFrame::iterator it, const QTextFrame::iterator &end);
    QString out;

private:
    using Block = ScriptWriter::Block;
    using Fragment = ScriptWriter::Fragment;
    // Returns a reference into the writer's cache. The next call may insert and move the entries,
    // so a caller must be done with one result, or have copied what it needs, before asking for
    // another.
    const Block &blockInfo(const QTextBlock &block, bool inList);
    const Fragment &fragmentInfo(const Block &block, int formatIndex, const QTextCharFormat &f);
    void writeTable(QTextTable *table);
    // Returns whether the block went out without a tag of its own.
    bool writeBlock(const QTextBlock &block, const Block &info, bool mustWrap);
    void writeInline(const QTextBlock &block, const Block &info);
    // Both style functions return declarations for what differs from base, or an empty string when
    // nothing has to be written.
    QString charStyle(const QTextCharFormat &f, const QTextCharFormat &base) const;
    QString blockStyle(const QTextBlockFormat &f, const QTextBlockFormat &base) const;
    void closeList();
    // Text as HTML: markup characters escaped, line separators as <br>, and every blank after the
    // first of a run as &nbsp; (HTML would fold the run). Unchanged runs are copied whole.
    void appendText(QStringView text)
    {
        qsizetype run = 0;
        // Copies the pending plain text up to upTo and skips the character there, which the caller
        // replaces. For "a & b" the call with 2 copies "a " and sets run to 3, and the last call
        // copies " b".
        const auto flush = [&](qsizetype upTo) {
            out.append(text.mid(run, upTo - run));
            run = upTo + 1;
        };
        for (qsizetype i = 0; i < text.size(); ++i) {
            switch (text[i].unicode()) {
            case '&':
                flush(i);
                out += u"&amp;";
                break;
            case '<':
                flush(i);
                out += u"&lt;";
                break;
            case '>':
                flush(i);
                out += u"&gt;";
                break;
            case 0xA0:
                flush(i);
                out += u"&nbsp;";
                break;
            case QChar::LineSeparator:
                flush(i);
                out += u"<br>";
                break;
            case ' ':
                // Looks back at the source text and not at what went out, so three blanks in a row
                // become one plain blank and two &nbsp;.
                if (i > 0 && text[i - 1] == u' ') {
                    flush(i);
                    out += u"&nbsp;";
                }
                break;
            default:
                break;
            }
        }
        // The text after the last replaced character is still pending.
        flush(text.size());
    }
    void endTag(const QString &tag)
    {
        out += u"</";
        out += tag;
        out += u'>';
    }

    const ScriptWriter &m_writer;
    // The list whose start tag is open in the output, or null. It belongs to this run alone, so a
    // list inside a cell does not touch the one outside.
    QTextList *m_list = nullptr;

public:
    // Must be set before writeBlocks: it is part of the block cache key and decides whether a
    // block is compared with one inside a table cell.
    bool inCell = false;
};

void WriteRun::closeList()
{
    if (!m_list)
        return;
    // Qt's list styles are negative, and the numbered ones lie below ListDisc. writeBlocks picks
    // the start tag by the same test, and the two must stay alike for the tags to match.
    out += m_list->format().style() < QTextListFormat::ListDisc ? QStringLiteral("</ol>")
                                                                : QStringLiteral("</ul>");
    m_list = nullptr;
}

QString WriteRun::charStyle(const QTextCharFormat &f, const QTextCharFormat &base) const
{
    QString css;
    // Compares raw properties, so a property that is set differs from one that is missing.
    const auto differs = [&](int p) { return f.property(p) != base.property(p); };
    const auto add
        = [&](const QString &name, const QString &value) { css += name + u':' + value + u';'; };
    if (differs(QTextFormat::FontWeight) && f.hasProperty(QTextFormat::FontWeight))
        add(QStringLiteral("font-weight"), QString::number(f.fontWeight()));
    // No hasProperty test here: when the baseline is italic and the text is not, "normal" has to
    // go out to switch it off. The decoration and the vertical alignment below work the same way.
    if (differs(QTextFormat::FontItalic))
        add(QStringLiteral("font-style"),
            f.fontItalic() ? QStringLiteral("italic") : QStringLiteral("normal"));
    // One CSS property covers all three lines, so a change in one of them writes the full set
    // again. Writing just the changed line would switch off the others.
    if (differs(QTextFormat::TextUnderlineStyle) || differs(QTextFormat::FontUnderline)
        || differs(QTextFormat::FontStrikeOut) || differs(QTextFormat::FontOverline)) {
        QStringList lines;
        if (f.fontUnderline())
            lines.append(QStringLiteral("underline"));
        if (f.fontStrikeOut())
            lines.append(QStringLiteral("line-through"));
        if (f.fontOverline())
            lines.append(QStringLiteral("overline"));
        add(QStringLiteral("text-decoration"),
            lines.isEmpty() ? QStringLiteral("none") : lines.join(u' '));
    }
    if (differs(QTextFormat::ForegroundBrush) && f.hasProperty(QTextFormat::ForegroundBrush))
        add(QStringLiteral("color"), colour(f.foreground()));
    if (differs(QTextFormat::BackgroundBrush) && f.hasProperty(QTextFormat::BackgroundBrush))
        add(QStringLiteral("background-color"), colour(f.background()));
    // One font-size at most goes out: a changed pixel size comes before a point size, and that
    // before a relative step.
    if (differs(QTextFormat::FontPixelSize) && f.hasProperty(QTextFormat::FontPixelSize))
        add(QStringLiteral("font-size"), px(f.intProperty(QTextFormat::FontPixelSize)));
    else if (differs(QTextFormat::FontPointSize) && f.hasProperty(QTextFormat::FontPointSize))
        add(QStringLiteral("font-size"), QString::number(f.fontPointSize()) + QStringLiteral("pt"));
    else if (differs(QTextFormat::FontSizeAdjustment)
             && f.hasProperty(QTextFormat::FontSizeAdjustment))
        add(QStringLiteral("font-size"),
            sizeKeyword(f.intProperty(QTextFormat::FontSizeAdjustment)));
    if (differs(QTextFormat::FontFamilies) && f.hasProperty(QTextFormat::FontFamilies)) {
        QStringList names;
        for (const QString &family : f.property(QTextFormat::FontFamilies).toStringList())
            names.append(u'\'' + family + u'\'');
        add(QStringLiteral("font-family"), names.join(u','));
    }
    if (differs(QTextFormat::TextVerticalAlignment)) {
        const auto a = f.verticalAlignment();
        add(QStringLiteral("vertical-align"),
            a == QTextCharFormat::AlignSubScript         ? QStringLiteral("sub")
                : a == QTextCharFormat::AlignSuperScript ? QStringLiteral("super")
                                                         : QStringLiteral("baseline"));
    }
    return css;
}

QString WriteRun::blockStyle(const QTextBlockFormat &f, const QTextBlockFormat &base) const
{
    QString css;
    const auto differs = [&](int p) { return f.property(p) != base.property(p); };
    const auto add
        = [&](const QString &name, const QString &value) { css += name + u':' + value + u';'; };
    if (differs(QTextFormat::BlockAlignment)) {
        // Vertical flags are masked off first. Left is the answer when none of the other three is
        // set.
        const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
        add(QStringLiteral("text-align"),
            a & Qt::AlignRight         ? QStringLiteral("right")
                : a & Qt::AlignHCenter ? QStringLiteral("center")
                : a & Qt::AlignJustify ? QStringLiteral("justify")
                                       : QStringLiteral("left"));
    }
    const struct
    {
        int property;
        const char *name;
        // The value -1 marks a property that band padding does not touch.
        int side; // in a band's padding: left, top, right, bottom
    } margins[] = {{QTextFormat::BlockTopMargin, "margin-top", 1},
                   {QTextFormat::BlockBottomMargin, "margin-bottom", 3},
                   {QTextFormat::BlockLeftMargin, "margin-left", 0},
                   {QTextFormat::BlockRightMargin, "margin-right", 2},
                   {QTextFormat::TextIndent, "text-indent", -1}};
    // Reading adds a band's padding to the margins written: the margin goes out without it.
    const auto margin = [](const QTextBlockFormat &b, int property, int side) {
        // A format with a left margin of 30 and a band padding of 10 on that side yields 20. Both
        // sides of the comparison are reduced this way, so the padding alone does not make a
        // margin look changed.
        const QList<qreal> padding = b.property(BandPadding).value<QList<qreal>>();
        return b.doubleProperty(property) - (side >= 0 && padding.size() == 4 ? padding[side] : 0);
    };
    for (const auto &m : margins) {
        const qreal value = margin(f, m.property, m.side);
        if (value != margin(base, m.property, m.side))
            add(QLatin1String(m.name), px(value));
    }
    if (f.indent() != base.indent())
        add(QStringLiteral("-qt-block-indent"), QString::number(f.indent()));
    if (differs(QTextFormat::BackgroundBrush) && f.hasProperty(QTextFormat::BackgroundBrush))
        add(QStringLiteral("background-color"), colour(f.background()));
    // A return to single height writes nothing. Of the other types, proportional goes out in
    // percent and fixed in px.
    if ((f.lineHeight() != base.lineHeight() || f.lineHeightType() != base.lineHeightType())
        && f.lineHeightType() != QTextBlockFormat::SingleHeight) {
        if (f.lineHeightType() == QTextBlockFormat::ProportionalHeight)
            add(QStringLiteral("line-height"), QString::number(f.lineHeight()) + u'%');
        else if (f.lineHeightType() == QTextBlockFormat::FixedHeight)
            add(QStringLiteral("line-height"), px(f.lineHeight()));
    }
    if (differs(QTextFormat::BlockNonBreakableLines) && f.nonBreakableLines())
        add(QStringLiteral("white-space"), QStringLiteral("pre"));
    return css;
}

// Works out how a block is written: the elements around it, its own tag with attributes, and the
// probe that its text is compared with. inList says whether the block belongs to a QTextList,
// which makes it an li.
const ScriptWriter::Block &WriteRun::blockInfo(const QTextBlock &block, bool inList)
{
    const QTextBlockFormat bf = block.blockFormat();
    QHash<std::pair<int, bool>, Block> &blocks = m_writer.m_blocks;
    // A format index has a meaning within one document only, and the writer may meet several. A
    // hit therefore counts only if the format itself and the list flag agree; otherwise the entry
    // is replaced.
    const std::pair key(block.blockFormatIndex(), inCell);
    const auto it = blocks.constFind(key);
    // The same document written again shares its formats: the comparison is a pointer test.
    if (it != blocks.constEnd() && it->inList == inList && it->format == bf)
        return *it;
    // Bounds the memory of a writer that lives long. Entries are simply worked out again.
    if (blocks.size() > 100000)
        blocks.clear();
    Block info;
    info.format = bf;
    info.inList = inList;
    const ScriptWriter::Decoded &decoded = m_writer.decoded(bf.stringProperty(BlockElements));
    // A copy, as it is cut down below. The order is outermost first, so the block's own element is
    // the last one.
    QList<Element> records = decoded.elements;
    // Elements outside the cell this block stands in belong to the table's surroundings.
    for (qsizetype i = records.size() - 1; i >= 0; --i)
        if (records[i].is(u"td") || records[i].is(u"th")) {
            // Keeps what follows the innermost cell: div, td, p leaves p. The outer elements are
            // written around the table and would otherwise show up again in each cell.
            records = records.mid(i + 1);
            break;
        }
    std::optional<Element> own;
    // The innermost element becomes the block's own, except an li whose block is no longer in a
    // list. That one stays in records, where the loop below filters it out.
    if (!records.isEmpty() && !(records.last().is(u"li") && !inList))
        own = records.takeLast();
    if (own && isCellOrItem(*own) && !own->is(u"li"))
        own.reset();
    if (inList && own && !own->is(u"li"))
        own.reset();
    for (const Element &e : std::as_const(records))
        if (!isCellOrItem(e))
            info.containers.append(e);

    if (own) {
        info.own = *own;
        info.tag = own->tag;
        // The lists in decoded run parallel, and own came from the last record, so last() is its
        // counterpart.
        info.attributes = decoded.attributes.last();
        info.probe = decoded.probes.last();
    } else {
        // Without an element of its own, a list block is an li, and a heading level of 2 gives h2.
        // Any other block keeps an empty tag, and writeBlock decides whether it can go out bare.
        if (inList)
            info.tag = QStringLiteral("li");
        else if (bf.headingLevel() > 0)
            info.tag = u'h' + QString::number(bf.headingLevel());
        if (!info.tag.isEmpty())
            info.probe = u'<' + info.tag + u'>';
    }
    // Qt formats a block differently inside a list or a table, so the probe gets the same
    // surroundings. The 0x1E character separates the tags for baseline().
    if (inList)
        info.probe = QStringLiteral("<ul>\x1e") + info.probe;
    else if (inCell)
        info.probe = QStringLiteral("<table>\x1e<tr>\x1e<td>\x1e") + info.probe;
    // A small number in place of the probe text, which keeps the fragment keys cheap to hash.
    info.probeId = m_writer.probeId(info.probe);
    info.endBar = own && own->is(u"hr");
    // An hr goes out as a plain tag, so neither direction nor style is worked out for it.
    if (!info.endBar) {
        const QTextBlockFormat &base = m_writer.baseline(info.probe).block;
        if (bf.property(QTextFormat::LayoutDirection) != base.property(QTextFormat::LayoutDirection)
            && bf.layoutDirection() != Qt::LayoutDirectionAuto)
            info.attributes += bf.layoutDirection() == Qt::RightToLeft
                ? QStringLiteral(" dir=\"rtl\"")
                : QStringLiteral(" dir=\"ltr\"");
        // What the style, the tag and its surroundings give is in base already, so an untouched
        // block gets no style attribute.
        const QString css = blockStyle(bf, base);
        if (!css.isEmpty())
            info.attributes += QStringLiteral(" style=\"") + escapeAttribute(css) + u'"';
    }
    return *blocks.emplace(key, std::move(info));
}

const ScriptWriter::Fragment &WriteRun::fragmentInfo(const Block &block, int formatIndex,
                                                     const QTextCharFormat &f)
{
    QHash<std::pair<int, int>, Fragment> &fragments = m_writer.m_fragments;
    // The same character format needs different CSS in different blocks: bold text needs nothing
    // in a heading that is bold already, but a font-weight in a plain paragraph. So the block's
    // probe is part of the key.
    const std::pair key(block.probeId, formatIndex);
    const auto it = fragments.constFind(key);
    if (it != fragments.constEnd() && it->format == f)
        return *it;
    if (fragments.size() > 100000)
        fragments.clear();
    Fragment info;
    info.format = f;
    const ScriptWriter::Decoded &d = m_writer.decoded(f.stringProperty(InlineElements));
    info.stack = d.elements;
    info.startTags = d.startTags;
    // Returns with the stack but without text or object. writeInline still opens the elements
    // around it and then writes nothing for it.
    if (f.objectType() == AfterContentObject) {
        info.kind = Fragment::AfterContent; // drawn from the style, not part of the script
        return *fragments.emplace(key, std::move(info));
    }
    if (f.objectType() == EmptyElementObject) {
        info.kind = Fragment::EmptyElement;
        // The element was stored whole in the format, so its tag is rebuilt from there. Unless it
        // closes itself, it gets an end tag straight away.
        Element e = Element::decode(f.stringProperty(EmptyElement));
        if (e.is(u"promptercursor"))
            e.selfClosing = true;
        info.object = e.startTag();
        if (!e.selfClosing)
            info.object += QStringLiteral("</") + e.tag + u'>';
        return *fragments.emplace(key, std::move(info));
    }
    // Adds the inline elements around the text to the block's probe. Text inside a b element is
    // then compared with bold text and gets no font-weight of its own.
    QString probe = block.probe;
    for (const QString &p : d.probes) {
        probe += u'\x1e';
        probe += p;
    }
    const QString css = charStyle(f, m_writer.baseline(probe).character);
    QString attributes;
    // A link carries its CSS on the a tag itself, so writeInline has at most one formatting tag to
    // keep track of.
    if (f.isAnchor() && !f.anchorHref().isEmpty()) {
        info.spanTag = QStringLiteral("a");
        attributes = QStringLiteral(" href=\"") + escapeAttribute(f.anchorHref()) + u'"';
    } else if (!css.isEmpty()) {
        info.spanTag = QStringLiteral("span");
    }
    if (!css.isEmpty())
        attributes += QStringLiteral(" style=\"") + escapeAttribute(css) + u'"';
    if (!info.spanTag.isEmpty())
        info.spanStart = u'<' + info.spanTag + attributes + u'>';
    // An image keeps the formatting tag worked out above, so a linked image stays inside its link.
    if (f.isImageFormat()) {
        info.kind = Fragment::Image;
        const QTextImageFormat image = f.toImageFormat();
        info.object = QStringLiteral("<img src=\"") + escapeAttribute(image.name()) + u'"';
        // A size goes out only if the format holds one, which leaves an image without sizes as it
        // was.
        if (image.hasProperty(QTextFormat::ImageWidth))
            info.object += QStringLiteral(" width=\"") + QString::number(image.width()) + u'"';
        if (image.hasProperty(QTextFormat::ImageHeight))
            info.object += QStringLiteral(" height=\"") + QString::number(image.height()) + u'"';
        info.object += u'>';
    }
    return *fragments.emplace(key, std::move(info));
}

// Writes the fragments of a block, opening and closing inline elements as the stack changes from
// one to the next. Nesting is fixed: the elements lie outside and at most one span or a inside
// them.
void WriteRun::writeInline(const QTextBlock &block, const Block &blockInfo)
{
    QList<Element> open; // the inline elements open, outermost first
    QList<qsizetype> openEnd; // where each open element's start tag ends in `out`
    QString span; // the open formatting tag ("span" or "a"), empty when none
    QString spanStart;
    const auto closeSpan = [&] {
        if (!span.isEmpty())
            endTag(span);
        span.clear();
        spanStart.clear();
    };
    // Closes from the innermost element outwards until keep are left. Only openEnd shrinks here,
    // so its size is the index into open; the caller replaces open afterwards.
    const auto closeElements = [&](qsizetype keep) {
        while (openEnd.size() > keep) {
            const Element &e = open.at(openEnd.size() - 1);
            // If the output still ends where the start tag ended, nothing came in between, and its
            // last character is the closing bracket that is chopped off.
            if (e.selfClosing && out.size() == openEnd.last()) {
                // Nothing was written inside (an empty bookmark shows only its flag): <x/> again.
                out.chop(1);
                out += u"/>";
            } else {
                endTag(e.tag);
            }
            openEnd.removeLast();
        }
    };

    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        // Fragments of one format in one kind of block look alike: decoded and compared once.
        const Fragment &info
            = fragmentInfo(blockInfo, fragment.charFormatIndex(), fragment.charFormat());
        const QList<Element> &stack = info.stack;
        // Counts the outer elements that both fragments share. Equal serials mean the same
        // element, so two adjoining b elements stay two. With b, i open and b, u wanted, common is
        // 1: i is closed and u is opened.
        qsizetype common = 0;
        while (common < open.size() && common < stack.size()
               && open.at(common).serial == stack.at(common).serial
               && open.at(common).is(stack.at(common).tag))
            ++common;
        // The formatting tag is innermost and has to close before an element tag is written, or
        // the two would overlap.
        if (common < open.size() || common < stack.size())
            closeSpan();
        closeElements(common);
        for (qsizetype i = common; i < stack.size(); ++i) {
            out += info.startTags[i];
            // The position right after the start tag is what closeElements uses to find an element
            // that stayed empty.
            openEnd.append(out.size());
        }
        open = stack;
        if (info.kind == Fragment::AfterContent)
            continue;
        if (info.kind == Fragment::EmptyElement) {
            // The object goes out without formatting around it, and the next text opens its tag
            // again if it needs one.
            closeSpan();
            out += info.object;
            continue;
        }
        // Neighbouring fragments with the same start tag stay in one span. A fragment without
        // formatting has an empty one, which closes the span before it.
        if (info.spanStart != spanStart) {
            closeSpan();
            if (!info.spanTag.isEmpty()) {
                out += info.spanStart;
                span = info.spanTag;
                spanStart = info.spanStart;
            }
        }
        if (info.kind == Fragment::Image)
            out += info.object;
        else
            appendText(fragment.text());
    }
    // The span first, then the elements around it: the reverse of the order in which they were
    // opened.
    closeSpan();
    closeElements(0);
}

// mustWrap is the answer for the block before, so of two bare blocks in a row the second gets a
// div.
bool WriteRun::writeBlock(const QTextBlock &block, const Block &info, bool mustWrap)
{
    if (info.endBar) {
        out += u"<hr>";
        return false;
    }
    // A block of no element (text between blocks) goes out bare, unless it follows another bare
    // one, which it would join when read again, or starts with a line break, which read again
    // after an element's end makes an empty block of its own.
    const bool wrapped = !info.tag.isEmpty() || !info.attributes.isEmpty() || mustWrap
        || block.text().startsWith(QChar::LineSeparator);
    if (!wrapped) {
        writeInline(block, info);
        return true;
    }
    const QString tag = info.tag.isEmpty() ? QStringLiteral("div") : info.tag;
    out += u'<';
    out += tag;
    out += info.attributes;
    out += u'>';
    writeInline(block, info);
    endTag(tag);
    return false;
}

// Writes border, spacing and padding where the format holds them, and each cell through a run of
// its own. The caller has closed its list and containers before.
void WriteRun::writeTable(QTextTable *table)
{
    const QTextTableFormat tf = table->format();
    out += QStringLiteral("<table");
    if (tf.hasProperty(QTextFormat::FrameBorder))
        out += QStringLiteral(" border=\"") + QString::number(tf.border()) + u'"';
    if (tf.hasProperty(QTextFormat::TableCellSpacing))
        out += QStringLiteral(" cellspacing=\"") + QString::number(tf.cellSpacing()) + u'"';
    if (tf.hasProperty(QTextFormat::TableCellPadding))
        out += QStringLiteral(" cellpadding=\"") + QString::number(tf.cellPadding()) + u'"';
    out += u'>';
    for (int row = 0; row < table->rows(); ++row) {
        out += QStringLiteral("<tr>");
        for (int column = 0; column < table->columns(); ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            // cellAt returns the spanning cell for each position it covers. A cell two columns
            // wide at 0, 0 comes back for 0, 1 as well, where its column 0 differs from 1 and it
            // is skipped.
            if (cell.row() != row || cell.column() != column)
                continue; // covered by a spanning cell
            bool header = false;
            // Whether a cell is a th is read from the element list of its first block.
            for (const Element &e : blockElements(cell.firstCursorPosition().block().blockFormat()))
                header = header || e.is(u"th");
            const QString tag = header ? QStringLiteral("th") : QStringLiteral("td");
            out += u'<' + tag;
            if (cell.columnSpan() > 1)
                out += QStringLiteral(" colspan=\"") + QString::number(cell.columnSpan()) + u'"';
            if (cell.rowSpan() > 1)
                out += QStringLiteral(" rowspan=\"") + QString::number(cell.rowSpan()) + u'"';
            out += u'>';
            // A fresh run has its own output and list state, while the caches of the writer are
            // shared with it.
            WriteRun inner(m_writer);
            inner.inCell = true;
            inner.writeBlocks(cell.begin(), cell.end());
            out += inner.out;
            endTag(tag);
        }
        out += QStringLiteral("</tr>");
    }
    out += QStringLiteral("</table>");
}

// Writes the blocks and child frames between it and end. Containers and lists stay open from block
// to block as long as the next one needs them, and all are closed at the end, so the output of one
// call is balanced.
void WriteRun::writeBlocks(QTextFrame::iterator it, const QTextFrame::iterator &end)
{
    QList<Element> containers; // open container elements (div around paragraphs, ...)
    bool previousBare = false;
    // Brings the open containers to the wanted list: keeps the common outer ones, closes the rest
    // from inside out and opens what is missing. With nothing to change it returns early and
    // leaves an open list alone; otherwise the list closes first, as it lies inside the
    // containers.
    const auto setContainers = [&](const QList<Element> &wanted) {
        qsizetype common = 0;
        while (common < containers.size() && common < wanted.size()
               && containers[common].serial == wanted[common].serial)
            ++common;
        if (common == containers.size() && common == wanted.size())
            return;
        closeList();
        while (containers.size() > common)
            endTag(containers.takeLast().tag);
        for (qsizetype i = common; i < wanted.size(); ++i) {
            out += wanted[i].startTag();
            containers.append(wanted[i]);
        }
    };
    bool afterFrame = false;
    for (; !(it == end); ++it) {
        if (QTextFrame *frame = it.currentFrame()) {
            setContainers({});
            // Needed although setContainers closes lists: with no container open it returns before
            // it gets there.
            closeList();
            if (auto *table = qobject_cast<QTextTable *>(frame))
                writeTable(table);
            else
                writeBlocks(frame->begin(), frame->end());
            previousBare = false;
            afterFrame = true;
            continue;
        }
        const QTextBlock block = it.currentBlock();
        // A length of 1 is the block separator alone, so the block holds no text.
        if (afterFrame && block.length() == 1 && blockElements(block.blockFormat()).isEmpty()) {
            // The empty block Qt puts after every table: reading makes it again where the table
            // ends its frame or another table or an element of its own follows.
            QTextFrame::iterator next = it;
            ++next;
            if (next == end || next.currentFrame()
                || !blockElements(next.currentBlock().blockFormat()).isEmpty())
                continue;
        }
        afterFrame = false;
        QTextList *list = block.textList();
        // The block after this one, when it is a block: its containers.
        QList<Element> nextContainers;
        // Looks one block ahead to learn whether the element of this block goes on around the
        // next. After a frame or at the end nextContainers stays empty.
        QTextFrame::iterator next = it;
        ++next;
        if (!(next == end) && !next.currentFrame()) {
            const QTextBlock nextBlock = next.currentBlock();
            // Copied, and fetched before info below: both calls go to the same cache, and the
            // later one may move what the earlier one returned.
            nextContainers = blockInfo(nextBlock, nextBlock.textList() != nullptr).containers;
        }
        const Block &info = blockInfo(block, list != nullptr);
        // A block whose element holds the blocks after it (a heading with a list inside) keeps
        // the element open around them, its own text bare inside: written once, the element
        // reads back as the one it was, not as one element per block.
        if (!list && info.own && !info.endBar) {
            // The place where the block's own element would stand in a container list, right after
            // the elements around it.
            const qsizetype depth = info.containers.size();
            const auto sameElement = [&](const QList<Element> &stack) {
                // True if the list holds this very element at that place, with the same elements
                // outside it. For an h2 inside a div, depth is 1 and a list of div, h2 fits, even
                // with more elements after it.
                if (stack.size() <= depth || stack[depth].serial != info.own->serial
                    || !stack[depth].is(info.own->tag))
                    return false;
                for (qsizetype i = 0; i < depth; ++i)
                    if (stack[i].serial != info.containers[i].serial)
                        return false;
                return true;
            };
            // An earlier block has opened the element already, and no deeper one is open inside
            // it.
            const bool open = containers.size() == depth + 1 && sameElement(containers);
            if (open || sameElement(nextContainers)) {
                // A list inside the element ends where the element's own text goes on.
                closeList();
                if (!open) {
                    setContainers(info.containers);
                    out += u'<' + info.tag + info.attributes + u'>';
                    // Taken up as a container, so the next setContainers finds its serial and
                    // leaves it open.
                    containers.append(*info.own);
                    previousBare = false;
                }
                // Two bare texts in a row would join when read again; and Qt's importer cuts
                // text that follows a block inside the element at a line break inside inline
                // markup, so such text goes inside a block of its own.
                const bool afterInner = open && !previousBare;
                if (previousBare || (afterInner && block.text().contains(QChar::LineSeparator))) {
                    out += QStringLiteral("<div>");
                    writeInline(block, info);
                    endTag(QStringLiteral("div"));
                    previousBare = false;
                } else {
                    writeInline(block, info);
                    previousBare = true;
                }
                continue;
            }
        }
        // A different depth means that setContainers writes a tag here, which keeps two bare texts
        // apart.
        if (containers.size() != info.containers.size())
            previousBare = false;
        setContainers(info.containers);
        if (list) {
            // Items of one QTextList share one list tag. Another list, a nested one too, closes it
            // and starts its own; its depth is kept in -qt-list-indent and not by nesting.
            if (list != m_list) {
                closeList();
                const QTextListFormat lf = list->format();
                const bool ordered = lf.style() < QTextListFormat::ListDisc;
                static const char *const types[]
                    = {"",           "disc",        "circle",      "square",
                       "decimal",    "lower-alpha", "upper-alpha", "lower-roman",
                       "upper-roman"};
                // Qt numbers the styles from -1 for disc down to -8 for upper roman, so the
                // negated style is the index: -4 gives 4, "decimal". Styles outside 1 to 8 go out
                // without a type.
                const int index = -int(lf.style());
                QString style;
                if (index > 0 && index < 9)
                    style
                        += QStringLiteral("list-style-type:") + QLatin1String(types[index]) + u';';
                style += QStringLiteral("-qt-list-indent:") + QString::number(lf.indent()) + u';';
                out += (ordered ? QStringLiteral("<ol") : QStringLiteral("<ul"))
                    + QStringLiteral(" style=\"") + style + QStringLiteral("\">");
                m_list = list;
            }
        } else {
            closeList();
        }
        previousBare = writeBlock(block, info, previousBare);
    }
    // Called on its own because setContainers returns early when no container is open.
    closeList();
    setContainers({});
}

ScriptWriter::ScriptWriter(const ScriptStyle &style)
    : m_style(style)
{ }

// Reads a tiny document made of the probe's tags and one letter, and keeps the block and character
// formats that the letter gets. That costs a full readScript, so each probe is read once and kept.
// The reference points into the cache and holds until another probe is added.
const ScriptWriter::Baseline &ScriptWriter::baseline(const QString &probe) const
{
    auto it = m_baselines.constFind(probe);
    if (it != m_baselines.constEnd())
        return *it;
    // The probe: the block element, the inline elements inside it, and one character.
    const QStringList parts = probe.split(u'\x1e');
    QString html;
    QStringList closes;
    for (const QString &part : parts) {
        // A block without an element has an empty probe and is compared with bare text.
        if (part.isEmpty())
            continue;
        html += part;
        // The tag name runs from index 1 to the first blank, slash or closing bracket: for a p
        // with a class that is index 2, which leaves "p".
        const QString name
            = part.mid(1, part.indexOf(QRegularExpression(QStringLiteral("[\\s>/]")), 1) - 1);
        // Prepending closes the innermost tag first: the parts ul and li end as li, then ul.
        closes.prepend(QStringLiteral("</") + name + u'>');
    }
    html += QStringLiteral("X") + closes.join(QString());
    const std::unique_ptr<QTextDocument> doc = readScript(html, m_style);
    Baseline b;
    // Surroundings such as a table bring blocks of their own, so the one with the letter has to be
    // looked for. If none has it, the formats stay empty and whatever is set counts as a
    // difference.
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const int at = block.text().indexOf(u'X');
        if (at < 0)
            continue;
        QTextCursor cursor(block);
        // A cursor reports the format of the character before it, hence the position after the
        // letter.
        cursor.setPosition(block.position() + at + 1);
        b.character = cursor.charFormat();
        b.block = block.blockFormat();
        break;
    }
    return *m_baselines.insert(probe, b);
}

int ScriptWriter::probeId(const QString &probe) const
{
    auto it = m_probeIds.constFind(probe);
    if (it != m_probeIds.constEnd())
        return *it;
    // Numbers are given out in order from 0, by the size of the table. Entries must not be removed
    // while fragments are cached, or a number would be given twice and stand for two probes.
    return *m_probeIds.insert(probe, int(m_probeIds.size()));
}

const ScriptWriter::Decoded &ScriptWriter::decoded(const QString &encoded) const
{
    // Element lists are decoded once: the same document is written again and again (every push),
    // and its element texts stay the same between writes.
    auto it = m_decoded.constFind(encoded);
    if (it != m_decoded.constEnd())
        return *it;
    // Dropping the entries costs only decoding them again, but it ends references handed out
    // before, so a caller must not hold one across another call.
    if (m_decoded.size() > 200000)
        m_decoded.clear();
    Decoded d;
    if (!encoded.isEmpty()) {
        // The records are separated by 0x1E. All four lists get one entry per record, so an index
        // into one fits the others.
        const QList<QStringView> items = QStringView(encoded).split(QChar(0x1E));
        d.elements.reserve(items.size());
        d.probes.reserve(items.size());
        d.startTags.reserve(items.size());
        d.attributes.reserve(items.size());
        for (const QStringView item : items) {
            const Element e = Element::decode(item);
            d.elements.append(e);
            d.probes.append(probeTag(e));
            QString attributes;
            for (const auto &[name, value] : e.attributes)
                attributes += u' ' % name % u"=\"" % escapeAttribute(value) % u'"';
            // The start tag for the output has all attributes, unlike the probe above, which keeps
            // just class and type.
            d.startTags.append(u'<' % e.tag % attributes % u'>');
            d.attributes.append(attributes);
        }
    }
    return *m_decoded.emplace(encoded, std::move(d));
}

// Writes the whole document from its root frame. The document is only read; what changes is the
// writer's caches, which make the next write of the same document faster.
QString ScriptWriter::write(const QTextDocument *doc) const
{
    WriteRun run(*this);
    // Room for three output characters per document character, so that the string seldom has to
    // grow while tags are added.
    run.out.reserve(doc->characterCount() * 3);
    QTextFrame *root = doc->rootFrame();
    run.writeBlocks(root->begin(), root->end());
    return run.out;
}

// For a single write: the caches end with the temporary writer. A caller that writes again and
// again with one style does better to keep a ScriptWriter.
QString writeScript(const QTextDocument *doc, const ScriptStyle &style)
{
    return ScriptWriter(style).write(doc);
}

} // namespace script
