/*
 * Cuts script HTML into tokens whose ranges follow one another without gaps from the first
 * character to the last. tokenizeHtml jumps from one '<' to the next, lets readTag try the tags,
 * and puts the text collected since the previous token in front of each one it accepts. Text
 * tokens carry offsets only, so their character references are still unresolved; attribute values
 * have already passed through unescapeHtml.
 */
#include "htmltokenizer.h"

namespace script {

namespace {

bool isNameStart(QChar c)
{
    return c.isLetter();
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u':' || c == u'.';
}

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// Elements whose content is raw text up to their end tag.
bool isRawTextElement(QStringView name)
{
    for (const char *raw : {"style", "script", "title", "textarea"})
        if (name.compare(QLatin1String(raw), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Reads a start or end tag at html[pos] == '<'. Returns false when this is no tag.
bool readTag(const QString &html, qsizetype pos, HtmlToken &token)
{
    const qsizetype n = html.size();
    qsizetype i = pos + 1;
    const bool closing = i < n && html[i] == u'/';
    if (closing)
        ++i;
    // A name must follow at once, so "<3", "< b" and "</>" are text.
    if (i >= n || !isNameStart(html[i]))
        return false;
    const qsizetype nameBegin = i;
    while (i < n && isNameChar(html[i]))
        ++i;
    token.name = html.mid(nameBegin, i - nameBegin);
    token.kind = closing ? HtmlToken::EndTag : HtmlToken::StartTag;
    // Attributes up to the closing '>', quoted values may hold '>'.
    while (i < n) {
        while (i < n && isSpace(html[i]))
            ++i;
        // The source ended inside the tag. The caller then treats its '<' as text, and what was
        // filled into the token is dropped.
        if (i >= n)
            return false;
        if (html[i] == u'>') {
            token.end = i + 1;
            return true;
        }
        // A slash closes the tag only right before '>'; elsewhere between attributes it is
        // skipped. An end tag is never marked self-closing.
        if (html[i] == u'/') {
            ++i;
            if (i < n && html[i] == u'>') {
                token.selfClosing = !closing;
                token.end = i + 1;
                return true;
            }
            continue;
        }
        const qsizetype attrBegin = i;
        // A slash ends the name only when '>' follows, so <x checked/> yields "checked" and is
        // still self-closing. A stray '=' gives an empty name, but the code below consumes it, so
        // the loop moves on.
        while (i < n && !isSpace(html[i]) && html[i] != u'=' && html[i] != u'>'
               && !(html[i] == u'/' && i + 1 < n && html[i + 1] == u'>'))
            ++i;
        const QString attrName = html.mid(attrBegin, i - attrBegin);
        while (i < n && isSpace(html[i]))
            ++i;
        // Stays empty for an attribute written without '='.
        QString value;
        if (i < n && html[i] == u'=') {
            ++i;
            while (i < n && isSpace(html[i]))
                ++i;
            if (i < n && (html[i] == u'"' || html[i] == u'\'')) {
                const QChar quote = html[i];
                // The quote is searched up to the end of the source, across any '>'. Without a
                // closing one the whole tag counts as text.
                const qsizetype close = html.indexOf(quote, i + 1);
                if (close < 0)
                    return false;
                value = unescapeHtml(QStringView(html).mid(i + 1, close - i - 1));
                i = close + 1;
            } else {
                // An unquoted value ends at a space or '>' only, so the slash in href=a/b belongs
                // to it.
                const qsizetype valueBegin = i;
                while (i < n && !isSpace(html[i]) && html[i] != u'>')
                    ++i;
                value = unescapeHtml(QStringView(html).mid(valueBegin, i - valueBegin));
            }
        }
        // Attributes of an end tag are read just to find its '>', then dropped.
        if (!attrName.isEmpty() && !closing) {
            // The element encoding uses U+001F as separator: no control character in a value.
            for (QChar &c : value)
                if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
                    c = u' ';
            token.attributes.append({attrName, value});
        }
    }
    return false;
}

} // namespace

QList<HtmlToken> tokenizeHtml(const QString &html)
{
    QList<HtmlToken> tokens;
    const qsizetype n = html.size();
    qsizetype textBegin = 0;
    qsizetype i = 0;
    // Emits the pending text [textBegin, upTo), or nothing when it is empty, so no empty text
    // tokens arise.
    const auto flushText = [&](qsizetype upTo) {
        if (upTo > textBegin) {
            HtmlToken t;
            t.begin = textBegin;
            t.end = upTo;
            tokens.append(std::move(t));
        }
    };
    while (i < n) {
        const qsizetype lt = html.indexOf(u'<', i);
        if (lt < 0)
            break;
        HtmlToken t;
        t.begin = lt;
        if (QStringView(html).sliced(lt).startsWith(u"<!--")) {
            // Comments are tested before other "<!" markup, which would end at the first '>'
            // inside them. An unclosed comment takes the rest of the source.
            const qsizetype close = html.indexOf(QStringLiteral("-->"), lt + 4);
            t.kind = HtmlToken::Comment;
            t.end = close < 0 ? n : close + 3;
        } else if (lt + 1 < n && (html[lt + 1] == u'!' || html[lt + 1] == u'?')) {
            const qsizetype close = html.indexOf(u'>', lt + 2);
            t.kind = HtmlToken::Other;
            t.end = close < 0 ? n : close + 1;
        } else if (!readTag(html, lt, t)) {
            // textBegin stays where it was, so "a < b" comes out as one text token.
            i = lt + 1;
            continue;
        }
        flushText(lt);
        const bool raw
            = t.kind == HtmlToken::StartTag && !t.selfClosing && isRawTextElement(t.name);
        // The name and the end are taken before the token is moved into the list.
        const QString rawName = t.name;
        i = t.end;
        tokens.append(std::move(t));
        textBegin = i;
        if (raw) {
            const QString endTag = QStringLiteral("</") + rawName;
            // Nothing inside raw text is read as a tag: in <style>a<b</style> the content "a<b" is
            // one text token. The scan resumes at the end tag, which the next round reads
            // normally; without one, the rest is text.
            qsizetype close = html.indexOf(endTag, i, Qt::CaseInsensitive);
            if (close < 0)
                close = n;
            flushText(close);
            textBegin = i = close;
        }
    }
    flushText(n);
    return tokens;
}

QString unescapeHtml(QStringView text)
{
    if (!text.contains(u'&'))
        return text.toString();
    QString s;
    s.reserve(text.size());
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text[i];
        if (c != u'&') {
            s += c;
            ++i;
            continue;
        }
        const qsizetype semi = text.indexOf(u';', i + 1);
        // The longest code point, &#x10FFFF;, has its semicolon 9 places after the '&'. A
        // semicolon more than 10 away belongs to later text, so the '&' is literal.
        if (semi < 0 || semi - i > 10) {
            s += c;
            ++i;
            continue;
        }
        const QStringView ref = text.mid(i + 1, semi - i - 1);
        char32_t code = 0;
        if (ref.startsWith(u'#')) {
            bool ok = false;
            const uint v = (ref.size() > 1 && (ref[1] == u'x' || ref[1] == u'X'))
                ? ref.mid(2).toUInt(&ok, 16)
                : ref.mid(1).toUInt(&ok, 10);
            // Zero, surrogates and values beyond Unicode leave code at 0, as do numbers that fail
            // to parse.
            if (ok && v > 0 && v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF))
                code = v;
        } else if (ref == u"amp") {
            code = '&';
        } else if (ref == u"lt") {
            code = '<';
        } else if (ref == u"gt") {
            code = '>';
        } else if (ref == u"quot") {
            code = '"';
        } else if (ref == u"apos") {
            code = '\'';
        } else if (ref == u"nbsp") {
            code = 0xA0;
        }
        // Only the '&' is copied, and the scan goes on right behind it, so "a&b&lt;" still becomes
        // "a&b<".
        if (code == 0) {
            s += c;
            ++i;
            continue;
        }
        // The result is not scanned again: "&amp;lt;" becomes "&lt;", not "<".
        s += QString::fromUcs4(&code, 1);
        i = semi + 1;
    }
    return s;
}

} // namespace script
