/*
 * Moves formatted text from one style's look to another's while keeping what was formatted by
 * hand. For a block or fragment it builds a probe, the tags of its elements, and has the script
 * reader format a single letter inside them; the result is the baseline. Properties that still
 * equal the old baseline take the new one's value, and the others stay. A whole document is
 * restyled with one probe under two styles, a heading becomes a paragraph with two probes under
 * one style.
 */
#include "restyle.h"

#include <script/editorsupport.h>
#include <script/element.h>
#include <script/scriptreader.h>

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

#include <memory>

namespace studio {

namespace {

// The probe of an element: its tag and the attributes a style selects on.
QString probeTag(const script::Element &e)
{
    QString probe = u'<' + e.tag;
    for (const QString &name : {QStringLiteral("class"), QStringLiteral("type")})
        if (e.hasAttribute(name))
            probe += QStringLiteral(" %1=\"%2\"")
                         .arg(name, script::escapeAttribute(e.attribute(name)));
    return probe + u'>';
}

QString tagName(const QString &probe)
{
    static const QRegularExpression end(QStringLiteral("[\\s>/]"));
    // The search starts after the "<": in <p class="a"> the first match is at 2, which leaves the
    // one character "p".
    return probe.mid(1, probe.indexOf(end, 1) - 1);
}

// Properties that describe the script's elements and objects, never the style's look.
bool layerProperty(int property)
{
    // The baselines come from probe text, so their values for these would describe the probe and
    // not the document.
    switch (property) {
    case script::InlineElements:
    case script::BlockElements:
    case script::EmptyElement:
    case script::AfterText:
    case QTextFormat::ObjectType:
    case QTextFormat::ObjectIndex:
    case QTextFormat::AnchorHref:
    case QTextFormat::AnchorName:
    case QTextFormat::ImageName:
    case QTextFormat::ImageWidth:
    case QTextFormat::ImageHeight:
        return true;
    default:
        return false;
    }
}

template<typename Format>
Format rebaseFormat(const Format &format, const Format &from, const Format &to)
{
    Format result = format;
    const auto fromProps = from.properties();
    const auto toProps = to.properties();
    const auto apply = [&](int p) {
        // A value that differs from the old baseline was set by hand and stays: with weights 700
        // before and 400 after, a 700 becomes 400 but a 900 is kept. A property missing from both
        // compares equal, so the new style can add it.
        if (layerProperty(p) || format.property(p) != from.property(p))
            return;
        if (to.hasProperty(p))
            result.setProperty(p, to.property(p));
        else
            result.clearProperty(p);
    };
    for (auto it = fromProps.cbegin(); it != fromProps.cend(); ++it)
        apply(it.key());
    // Properties that only the new baseline has; the first pass has dealt with the rest.
    for (auto it = toProps.cbegin(); it != toProps.cend(); ++it)
        if (!fromProps.contains(it.key()))
            apply(it.key());
    return result;
}

// The root frame as the reader leaves it: the style's page margins, and the first block's top
// margin kept on the page (Qt drops it on a document's first block).
void applyDocumentStyle(QTextDocument *doc, const script::ScriptStyle &style)
{
    style.applyToDocument(doc);
    QTextFrameFormat frame = doc->rootFrame()->frameFormat();
    frame.setTopMargin(frame.topMargin() + doc->begin().blockFormat().topMargin());
    doc->rootFrame()->setFrameFormat(frame);
}

// Restyles the block format, the block's character format and then each fragment. Null for
// ownFormat keeps the block's element list; otherwise its list replaces the block's, which
// rebasing alone never touches.
void restyleBlock(QTextCursor &cursor, const QTextBlock &block, StyleBaselines &from,
                  const QString &fromProbe, StyleBaselines &to, const QString &toProbe,
                  const QTextBlockFormat *ownFormat)
{
    const QTextBlockFormat bf = block.blockFormat();
    QTextBlockFormat nf = rebased(bf, from.of(fromProbe).block, to.of(toProbe).block);
    if (ownFormat)
        nf.setProperty(script::BlockElements, ownFormat->property(script::BlockElements));
    if (nf != bf) {
        cursor.setPosition(block.position());
        // Replaces the whole format: a merge could not remove the properties that rebasing
        // cleared.
        cursor.setBlockFormat(nf);
    }
    const QTextCharFormat bc = block.charFormat();
    const QTextCharFormat nc = rebased(bc, from.of(fromProbe).character, to.of(toProbe).character);
    if (nc != bc) {
        cursor.setPosition(block.position());
        cursor.setBlockCharFormat(nc);
    }
    // Formats first, changes after: a change splits and merges the block's fragments.
    struct Change
    {
        int from;
        int to;
        QTextCharFormat format;
    };
    QList<Change> changes;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat cf = fragment.charFormat();
        // A fragment is compared with text inside the same inline elements, so the look they bring
        // is not mistaken for formatting by hand.
        const QStringList inlines = StyleBaselines::inlineProbes(cf);
        QTextCharFormat nf2
            = rebased(cf, from.of(fromProbe, inlines).character, to.of(toProbe, inlines).character);
        if (nf2 != cf)
            changes.append({fragment.position(), fragment.position() + fragment.length(), nf2});
    }
    // Setting formats does not move text, so the positions collected above still hold.
    for (const Change &c : std::as_const(changes)) {
        cursor.setPosition(c.from);
        cursor.setPosition(c.to, QTextCursor::KeepAnchor);
        cursor.setCharFormat(c.format);
    }
}

} // namespace

StyleBaselines::StyleBaselines(const script::ScriptStyle &style)
    : m_style(style)
{ }

// Gives the formats the style produces inside these tags, read once and then cached. Block <p>
// with the inline <b> is read as <p><b>X</b></p>, the closing tags being prepended to come out in
// reverse order. If no block of the result holds the X, the baseline stays empty.
const StyleBaselines::Baseline &StyleBaselines::of(const QString &block, const QStringList &inlines)
{
    // The separator follows the block even when that is empty, so an inline probe alone and the
    // same tag as a block get different keys.
    const QString key = block + u'\x1e' + inlines.join(u'\x1e');
    auto it = m_cache.constFind(key);
    if (it != m_cache.constEnd())
        return *it;
    QString html;
    QString closes;
    QStringList parts = inlines;
    if (!block.isEmpty())
        parts.prepend(block);
    for (const QString &part : std::as_const(parts)) {
        html += part;
        closes.prepend(QStringLiteral("</") + tagName(part) + u'>');
    }
    html += u'X' + closes;
    const std::unique_ptr<QTextDocument> doc = script::readScript(html, m_style);
    Baseline b;
    for (QTextBlock t = doc->begin(); t.isValid(); t = t.next()) {
        const int at = t.text().indexOf(u'X');
        if (at < 0)
            continue;
        QTextCursor c(t);
        // charFormat reports the character before the cursor, so it has to stand just after the X.
        c.setPosition(t.position() + at + 1);
        b.character = c.charFormat();
        b.block = t.blockFormat();
        break;
    }
    return *m_cache.insert(key, b);
}

QString StyleBaselines::blockProbe(const QTextBlock &block)
{
    // A block without an element of its own gets an empty probe, for which no block tag is
    // written.
    const std::optional<script::Element> own = script::ownElement(block);
    return own ? probeTag(*own) : QString();
}

QStringList StyleBaselines::inlineProbes(const QTextFormat &format)
{
    QStringList probes;
    for (const script::Element &e : script::inlineElements(format))
        probes.append(probeTag(e));
    return probes;
}

QTextCharFormat rebased(const QTextCharFormat &format, const QTextCharFormat &from,
                        const QTextCharFormat &to)
{
    return rebaseFormat(format, from, to);
}

QTextBlockFormat rebased(const QTextBlockFormat &format, const QTextBlockFormat &from,
                         const QTextBlockFormat &to)
{
    return rebaseFormat(format, from, to);
}

// The document must currently be in the from style: values that do not match its baselines count
// as formatting by hand and are kept.
void restyleDocument(QTextDocument *doc, const script::ScriptStyle &from,
                     const script::ScriptStyle &to)
{
    StyleBaselines before(from);
    StyleBaselines after(to);
    QTextCursor cursor(doc);
    // Groups the changes to all blocks into one undo step.
    cursor.beginEditBlock();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QString probe = StyleBaselines::blockProbe(b);
        restyleBlock(cursor, b, before, probe, after, probe, nullptr);
    }
    cursor.endEditBlock();
    // Follows the loop because the first block's new top margin is added to the frame's.
    applyDocumentStyle(doc, to);
}

void headingToParagraph(QTextDocument *doc, int position, int length,
                        const script::ScriptStyle &style)
{
    StyleBaselines baselines(style);
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    const QString paragraphProbe = QStringLiteral("<p>");
    // Takes the block holding position, even if it starts earlier, and those starting before the
    // end: position 120 and length 30 reach every block that starts before 150.
    for (QTextBlock b = doc->findBlock(position); b.isValid() && b.position() < position + length;
         b = b.next()) {
        QStringList elements = script::encodedElements(b.blockFormat(), script::BlockElements);
        script::Element p;
        p.tag = QStringLiteral("p");
        p.serial = script::newElementSerial();
        // Only the last entry becomes the paragraph; those before it are kept.
        if (elements.isEmpty())
            elements.append(p.encode());
        else
            elements.last() = p.encode();
        QTextBlockFormat own;
        script::setElements(own, script::BlockElements, elements);
        // The probe is read while the block still has its old element, so heading values give way
        // to those of <p> in the same style.
        restyleBlock(cursor, b, baselines, StyleBaselines::blockProbe(b), baselines, paragraphProbe,
                     &own);
    }
    cursor.endEditBlock();
}

} // namespace studio
