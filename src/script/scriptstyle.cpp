/*
 * Parses a style sheet into rules ordered from weak to strong and answers questions about it.
 * fromCss does the parsing: it cuts the text at braces, turns each selector into a Selector, sorts
 * the rules and then folds the bare html and body rules into the page-level members. elementStyle
 * matches an element against the sorted rules through computeStyle and caches the answer, while
 * applyToDocument puts the page-level members onto a document. Overriding needs no further
 * comparison, because declarations are applied in rule order and a later one replaces an earlier
 * one.
 */
#include "scriptstyle.h"

#include <QRegularExpression>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextOption>

#include <algorithm>

namespace script {

namespace {

// Decides how computeStyle treats a background and text-align: a block tag gets a band and keeps
// its alignment, while an inline tag gets a plain background-color and loses text-align.
bool isBlockTag(QStringView tag)
{
    static const char *const blocks[]
        = {"p",       "div", "h1", "h2", "h3", "h4", "h5", "h6", "pre", "blockquote", "center",
           "address", "li",  "dt", "dd", "hr", "td", "th", "ul", "ol",  "table"};
    for (const char *b : blocks)
        if (tag.compare(QLatin1String(b), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The text of a CSS string ("\2690" escapes resolved), without its quotes.
QString cssString(const QString &value)
{
    QString v = value.trimmed();
    // Quotes go only as a matching pair, so a value with a quote at one end keeps it, and so does
    // a value that is a single quote character.
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    QString s;
    for (qsizetype i = 0; i < v.size(); ++i) {
        // A backslash that ends the text escapes nothing and is copied like any other character.
        if (v[i] != u'\\' || i + 1 >= v.size()) {
            s += v[i];
            continue;
        }
        qsizetype j = i + 1;
        // An escape takes at most six hex digits: j starts one past the backslash, so j - i runs
        // from 1 to 6.
        while (j < v.size() && j - i <= 6 && isxdigit(v[j].toLatin1()))
            ++j;
        // Without a hex digit the backslash stands for the next character itself, so an escaped
        // quote gives the quote.
        if (j == i + 1) {
            s += v[j];
            i = j;
            continue;
        }
        const char32_t code = v.mid(i + 1, j - i - 1).toUInt(nullptr, 16);
        s += QString::fromUcs4(&code, 1);
        // One blank after the digits belongs to the escape and is swallowed. In "\2690 A" the
        // digits end at index 5, j moves past the blank to 6, and the loop goes on at the A.
        if (j < v.size() && v[j] == u' ')
            ++j;
        i = j - 1;
    }
    return s;
}

QStringList splitValues(const QString &value)
{
    return value.simplified().split(u' ', Qt::SkipEmptyParts);
}

// Takes the first word that is a colour, which lets a background shorthand with other words in it
// still give its colour. The result is an invalid QColor when no word is one, and callers check
// for that where it matters.
QColor cssColor(const QString &value)
{
    for (const QString &part : splitValues(value)) {
        QColor c = QColor::fromString(part);
        if (c.isValid())
            return c;
    }
    return {};
}

} // namespace

// The size that holds when a sheet sets none. m_font and m_fontPx have to agree; fromCss sets both
// again at its end.
ScriptStyle::ScriptStyle()
{
    m_font.setPixelSize(16);
    m_fontPx = 16;
}

ScriptStyle ScriptStyle::engineDefault()
{
    return fromCss(QStringLiteral("body { margin:8 8; font-size:40px;} "));
}

// Converts a CSS length to px, with em and % relative to emPx: at 40 px, 1.5em gives 60 and 50%
// gives 20, while 12pt gives 16 at any size. A bare number counts as px. Text that is no length
// and units not listed give -1, and a negative length comes back negative too, so a caller that
// tests for px >= 0 drops both.
qreal ScriptStyle::lengthPx(const QString &value, qreal emPx) const
{
    static const QRegularExpression re(QStringLiteral("^(-?[0-9]*\\.?[0-9]+)\\s*([a-z%]*)$"));
    const auto m = re.match(value.trimmed().toLower());
    if (!m.hasMatch())
        return -1;
    const qreal n = m.captured(1).toDouble();
    const QString unit = m.captured(2);
    if (unit.isEmpty() || unit == u"px")
        return n;
    if (unit == u"em")
        return n * emPx;
    if (unit == u"%")
        return n * emPx / 100;
    if (unit == u"pt")
        return n * 96 / 72;
    return -1;
}

ScriptStyle ScriptStyle::fromCss(const QString &cssText)
{
    ScriptStyle style;
    style.m_css = cssText;
    QString css = cssText;
    // The match is lazy and runs across lines, so a comment ends at its first end mark and not at
    // the last one in the sheet. Comments go before the split because a brace inside one would cut
    // a rule apart.
    static const QRegularExpression comments(QStringLiteral("/\\*.*?\\*/"),
                                             QRegularExpression::DotMatchesEverythingOption);
    css.remove(comments);

    int order = 0;
    // Each piece is "selectors { declarations" without the closing brace. What follows the last
    // brace has no opening one and is passed over.
    for (const QString &block : css.split(u'}')) {
        const qsizetype brace = block.indexOf(u'{');
        if (brace < 0)
            continue;
        const QString selectorText = block.left(brace).trimmed();
        if (selectorText.startsWith(u'@'))
            continue;
        QList<std::pair<QString, QString>> declarations;
        for (const QString &decl : block.mid(brace + 1).split(u';')) {
            // Cuts at the first colon, so a value may hold colons of its own. Names become lower
            // case here, and the comparisons further down rely on it.
            const qsizetype colon = decl.indexOf(u':');
            if (colon < 0)
                continue;
            declarations.append(
                {decl.left(colon).trimmed().toLower(), decl.mid(colon + 1).trimmed()});
        }
        // Each selector of a comma list becomes a rule of its own with the same declarations,
        // because "p, .note" holds two selectors of different specificity.
        for (const QString &one : selectorText.split(u',')) {
            const QString sel = one.trimmed();
            if (sel.isEmpty() || sel.contains(QRegularExpression(QStringLiteral("[\\s>+~]"))))
                continue; // combinators are not part of the script's style
            Selector s;
            bool usable = true;
            qsizetype i = 0;
            // Reads a name from i and leaves i on the first character after it. The name is empty
            // when none starts there.
            const auto readName = [&]() {
                const qsizetype b = i;
                while (i < sel.size()
                       && (sel[i].isLetterOrNumber() || sel[i] == u'-' || sel[i] == u'_'))
                    ++i;
                return sel.mid(b, i - b);
            };
            // Both "*" and a selector that starts with a class or attribute leave the tag empty,
            // which matches() takes as any element.
            if (i < sel.size() && sel[i] == u'*')
                ++i;
            else
                s.tag = readName().toLower();
            while (usable && i < sel.size()) {
                if (sel[i] == u'.') {
                    ++i;
                    s.classes.append(readName());
                } else if (sel[i] == u'[') {
                    const qsizetype close = sel.indexOf(u']', i);
                    // Without its closing bracket the selector has no readable rest, so it is
                    // dropped as a whole.
                    if (close < 0) {
                        usable = false;
                        break;
                    }
                    const QString inner = sel.mid(i + 1, close - i - 1);
                    const qsizetype eq = inner.indexOf(u'=');
                    // No equals sign means that presence is enough: the empty value tells
                    // matches() to skip the comparison.
                    if (eq < 0)
                        s.attributes.append({inner.trimmed(), QString()});
                    else
                        s.attributes.append(
                            {inner.left(eq).trimmed(), cssString(inner.mid(eq + 1))});
                    i = close + 1;
                } else if (sel[i] == u':') {
                    // Accepts one colon or two before "after". Another pseudo class drops the
                    // selector, since its declarations would otherwise hold for the element at all
                    // times.
                    while (i < sel.size() && sel[i] == u':')
                        ++i;
                    const QString pseudo = readName().toLower();
                    if (pseudo == u"after")
                        s.after = true;
                    else
                        usable = false;
                } else {
                    // i does not move on here, so clearing usable is also what ends the loop.
                    usable = false;
                }
            }
            if (!usable)
                continue;
            // Ten for each class or attribute and one for a tag: "p.note[type]" gives 21, ".note"
            // gives 10 and "p" gives 1.
            s.specificity
                = int(s.classes.size() + s.attributes.size()) * 10 + (s.tag.isEmpty() ? 0 : 1);
            style.m_rules.append({s, declarations, order++});
        }
    }
    // Weakest first, and the stable sort keeps the sheet's order among equals. Everything that
    // walks m_rules lets the last declaration win and so depends on this order.
    std::stable_sort(style.m_rules.begin(), style.m_rules.end(), [](const Rule &a, const Rule &b) {
        return a.selector.specificity < b.selector.specificity;
    });

    // Document level: the html rules, then the body rules.
    QStringList families;
    // Two passes, so a body declaration replaces the same one from html wherever the two stand in
    // the sheet.
    for (const char *root : {"html", "body"}) {
        for (const Rule &r : std::as_const(style.m_rules)) {
            // Page level means the bare tag alone: "body.dark" or "body::after" does not reach
            // these members.
            if (r.selector.tag != QLatin1String(root) || r.selector.after
                || !r.selector.classes.isEmpty() || !r.selector.attributes.isEmpty())
                continue;
            for (const auto &[name, value] : r.declarations) {
                if (name == u"background" || name == u"background-color") {
                    const QColor c = cssColor(value);
                    if (c.isValid())
                        style.m_pageColor = c;
                } else if (name == u"color") {
                    const QColor c = cssColor(value);
                    if (c.isValid())
                        style.m_textColor = c;
                } else if (name == u"font-size") {
                    // The base is 16 px for both root tags, so 2em gives 32 whatever size an html
                    // rule has set before. Zero and unreadable sizes keep the previous one.
                    const qreal px = style.lengthPx(value, 16);
                    if (px > 0)
                        style.m_fontPx = px;
                } else if (name == u"font-family") {
                    // A later font-family replaces the whole list of names and does not add to it.
                    families.clear();
                    for (const QString &f : value.split(u','))
                        families.append(cssString(f.trimmed()));
                } else if (name == u"margin") {
                    const QStringList v = splitValues(value);
                    // Wraps the index as the CSS shorthand does, so a single value serves all four
                    // sides. "8 20" gives top 8, right 20, bottom 8 and left 20. The list must not
                    // be empty, as its size is the divisor; the check below sees to that. An em is
                    // measured with the font size read up to this point.
                    const auto at = [&](int i) {
                        return style.lengthPx(v.value(i % v.size()), style.m_fontPx);
                    };
                    if (!v.isEmpty()) {
                        style.m_marginTop = at(0);
                        style.m_marginRight = at(1);
                        style.m_marginBottom = at(v.size() > 2 ? 2 : 0);
                        style.m_marginLeft = at(v.size() > 3 ? 3 : 1);
                    }
                } else if (name.startsWith(u"margin-")) {
                    const qreal px = style.lengthPx(value, style.m_fontPx);
                    // A negative or unreadable value leaves the side as it was.
                    if (px >= 0) {
                        if (name == u"margin-left")
                            style.m_marginLeft = px;
                        else if (name == u"margin-right")
                            style.m_marginRight = px;
                        else if (name == u"margin-top")
                            style.m_marginTop = px;
                        else if (name == u"margin-bottom")
                            style.m_marginBottom = px;
                    }
                } else if (name == u"line-height") {
                    // All forms end up as percent of the font size: 1.2em, 1.2 and 120% give 120,
                    // and so does 48px at a font size of 40 px.
                    const QString v = value.trimmed().toLower();
                    if (v.endsWith(u"em"))
                        style.m_lineHeightPercent = v.chopped(2).toDouble() * 100;
                    else if (v.endsWith(u'%'))
                        style.m_lineHeightPercent = v.chopped(1).toDouble();
                    else if (v.endsWith(u"px"))
                        style.m_lineHeightPercent = v.chopped(2).toDouble() / style.m_fontPx * 100;
                    else
                        style.m_lineHeightPercent = v.toDouble() * 100;
                } else if (name == u"text-transform") {
                    style.m_uppercase
                        = value.trimmed().compare(u"uppercase", Qt::CaseInsensitive) == 0;
                } else if (name == u"text-align") {
                    const QString v = value.trimmed().toLower();
                    // Another word clears the alignment and does not fall back to left.
                    style.m_align = v == u"center" ? Qt::AlignHCenter
                        : v == u"right"            ? Qt::AlignRight
                        : v == u"justify"          ? Qt::AlignJustify
                        : v == u"left"             ? Qt::AlignLeft
                                                   : Qt::Alignment();
                } else if (name == u"word-wrap" || name == u"overflow-wrap") {
                    style.m_breakWords
                        = value.trimmed().compare(u"break-word", Qt::CaseInsensitive) == 0;
                } else if (name == u"direction") {
                    style.m_rtl = value.trimmed().compare(u"rtl", Qt::CaseInsensitive) == 0;
                }
            }
        }
    }
    if (!families.isEmpty())
        style.m_font.setFamilies(families);
    // QFont takes whole pixel sizes above zero, hence the rounding and the lower bound. m_fontPx
    // keeps its fraction for em lengths.
    style.m_font.setPixelSize(qMax(1, qRound(style.m_fontPx)));
    // Upper case is a matter of the font, so the document's text keeps the letters as they were
    // written.
    if (style.m_uppercase)
        style.m_font.setCapitalization(QFont::AllUppercase);
    return style;
}

// All parts of the selector must hold. Whether it is an ::after selector is not asked here;
// computeStyle sorts that out.
bool ScriptStyle::matches(const Selector &s, const Element &e) const
{
    if (!s.tag.isEmpty() && !e.is(s.tag))
        return false;
    for (const QString &cls : s.classes)
        if (!e.hasClass(cls))
            return false;
    for (const auto &[name, value] : s.attributes) {
        if (!e.hasAttribute(name))
            return false;
        if (!value.isEmpty() && e.attribute(name) != value)
            return false;
    }
    return true;
}

// Gathers the declarations of all matching rules, weakest first, and splits them into CSS for Qt
// and values that go into ElementStyle fields. qtCss may name a property twice, in which case the
// later one counts.
ElementStyle ScriptStyle::computeStyle(const Element &e) const
{
    ElementStyle st;
    const bool block = isBlockTag(e.tag);
    QList<std::pair<QString, QString>> own;
    QList<std::pair<QString, QString>> after;
    for (const Rule &r : m_rules) {
        if (!matches(r.selector, e))
            continue;
        (r.selector.after ? after : own).append(r.declarations);
    }
    // fromCss has already read these rules for the page. Kept here, a body margin or background
    // would turn up a second time as the element's own.
    if (e.is(u"body") || e.is(u"html"))
        own.clear();

    // The element's font size first: its em margins depend on it.
    for (const auto &[name, value] : std::as_const(own))
        if (name == u"font-size") {
            // Relative sizes refer to the page's font size and not to the parent element's, so
            // 1.5em on a 40 px page gives 60 at any depth.
            const qreal px = lengthPx(value, m_fontPx);
            if (px > 0)
                st.fontPx = px;
        }
    // The element's own size is the base for its other lengths: with font-size 2em on a 40 px
    // page, a margin of 0.5em is 40 px and not 20.
    const qreal emPx = st.fontPx > 0 ? st.fontPx : m_fontPx;
    QString css;
    const auto add = [&](const QString &name, const QString &value) {
        css += name + QStringLiteral(": ") + value + u';';
    };
    for (const auto &[name, value] : std::as_const(own)) {
        if (name == u"color" || name == u"font-weight" || name == u"font-style"
            || name == u"font-family" || name == u"text-decoration" || name == u"vertical-align"
            || (block && name == u"text-align")) {
            add(name, value);
        } else if (name == u"background" || name == u"background-color") {
            // The shorthand shrinks to its colour. For a block it goes into band and stays out of
            // qtCss, so that it is painted once, together with its padding.
            const QColor c = cssColor(value);
            if (!c.isValid())
                continue;
            if (block)
                st.band = c;
            else
                add(QStringLiteral("background-color"), c.name());
        } else if (name == u"font-size") {
            // Writes the size found above in px and not the value of this declaration, so several
            // font-size declarations all carry the winning size.
            if (st.fontPx > 0)
                add(name, QString::number(qRound(st.fontPx)) + QStringLiteral("px"));
        } else if (name == u"margin" || name.startsWith(u"margin-")) {
            const QStringList v = splitValues(value);
            if (v.isEmpty())
                continue;
            // Same index wrapping as for the page margins, rounded to whole px.
            const auto px = [&](int i) {
                return QString::number(qRound(lengthPx(v.value(i % v.size()), emPx)))
                    + QStringLiteral("px");
            };
            if (name == u"margin") {
                add(QStringLiteral("margin-top"), px(0));
                add(QStringLiteral("margin-right"), px(1));
                add(QStringLiteral("margin-bottom"), px(v.size() > 2 ? 2 : 0));
                add(QStringLiteral("margin-left"), px(v.size() > 3 ? 3 : 1));
            } else if (lengthPx(v[0], emPx) >= 0) {
                add(name, px(0));
            }
        } else if (name == u"padding") {
            const QStringList v = splitValues(value);
            if (v.isEmpty())
                continue;
            const auto px
                = [&](int i) { return qMax<qreal>(0, lengthPx(v.value(i % v.size()), emPx)); };
            // Stored as left, top, right, bottom, unlike the CSS order: "4 10" gives 10, 4, 10, 4.
            st.bandPadding = {px(v.size() > 3 ? 3 : 1), px(0), px(1), px(v.size() > 2 ? 2 : 0)};
        } else if (name == u"display") {
            // A stronger rule with another display value shows the element again.
            st.hidden = value.trimmed().compare(u"none", Qt::CaseInsensitive) == 0;
        } else if (name == u"height") {
            // Zero stands for no fixed height, which is also what "auto" and other unreadable
            // values give.
            st.fixedHeight = qMax<qreal>(0, lengthPx(value, emPx));
        }
    }
    st.qtCss = css;
    // These fields describe the added text and stay out of qtCss. em padding is measured with the
    // element's own font size.
    for (const auto &[name, value] : std::as_const(after)) {
        if (name == u"content")
            st.afterText = cssString(value);
        else if (name == u"color")
            st.afterColor = cssColor(value);
        else if (name == u"background" || name == u"background-color")
            st.afterBackground = cssColor(value);
        else if (name == u"padding")
            st.afterPadding = qMax<qreal>(0, lengthPx(splitValues(value).value(0), emPx));
        else if (name == u"font-weight")
            st.afterBold = value.trimmed() == u"bold" || value.trimmed().toInt() >= 600;
    }
    return st;
}

ElementStyle ScriptStyle::elementStyle(const Element &e) const
{
    // The 0x1F separators keep the parts apart, so that different splits of the same letters do
    // not share an entry.
    const QString key
        = e.tag.toLower() + u'\x1f' + e.attribute(u"class") + u'\x1f' + e.attribute(u"type");
    auto it = m_cache.constFind(key);
    if (it == m_cache.constEnd())
        it = m_cache.insert(key, computeStyle(e));
    return *it;
}

void ScriptStyle::applyToDocument(QTextDocument *doc) const
{
    doc->setDefaultFont(m_font);
    // Declarations reach Qt inlined in the HTML, so no sheet of the document's own may add to
    // them.
    doc->setDefaultStyleSheet(QString());
    QTextOption option = doc->defaultTextOption();
    option.setAlignment(m_align);
    option.setTextDirection(m_rtl ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(m_breakWords ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                    : QTextOption::WordWrap);
    doc->setDefaultTextOption(option);
    // Qt sets all four margins of the root frame here. The frame format therefore has to be read
    // after this call and the single sides set last, or they would be lost.
    doc->setDocumentMargin(m_marginTop);
    QTextFrameFormat frame = doc->rootFrame()->frameFormat();
    frame.setTopMargin(m_marginTop);
    frame.setBottomMargin(m_marginBottom);
    frame.setLeftMargin(m_marginLeft);
    frame.setRightMargin(m_marginRight);
    // The colours travel with the document as properties of its root frame. They are invalid
    // colours when the style names none.
    frame.setProperty(PageColor, m_pageColor);
    frame.setProperty(TextColor, m_textColor);
    doc->rootFrame()->setFrameFormat(frame);
}

} // namespace script
