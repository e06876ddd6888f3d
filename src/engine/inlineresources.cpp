/*
 * Rewrites HTML and CSS so that the resource addresses matched here stay only when they are data:
 * addresses. inlineResourcesOnly walks the tokens in source order and joins their text again,
 * sending start tags through cleanStartTag and the text of style elements through
 * inlineResourcesOnlyCss. Style attributes reach that same CSS filter, so both kinds of style
 * follow one rule.
 */
#include "inlineresources.h"

#include <script/htmltokenizer.h>

#include <QRegularExpression>

namespace engine {

namespace {

bool isDataAddress(const QString &value)
{
    return value.trimmed().startsWith(QLatin1String("data:"), Qt::CaseInsensitive);
}

bool isAddressAttribute(const QString &name)
{
    for (const char *address : {"src", "href", "background", "lowsrc", "dynsrc"}) {
        if (name.compare(QLatin1String(address), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString escapeAttribute(const QString &value)
{
    QString out = value;
    // The ampersand goes first: replaced last, it would turn the &quot; made from a quote into
    // &amp;quot;.
    out.replace(u'&', QLatin1String("&amp;"));
    out.replace(u'"', QLatin1String("&quot;"));
    out.replace(u'<', QLatin1String("&lt;"));
    out.replace(u'>', QLatin1String("&gt;"));
    return out;
}

// The start tag again without the addresses it may not keep; the raw text when nothing changes.
QString cleanStartTag(const QString &html, const script::HtmlToken &token)
{
    bool changed = false;
    QString tag = u'<' + token.name;
    for (const auto &[name, value] : token.attributes) {
        QString kept = value;
        if (isAddressAttribute(name) && !isDataAddress(value)) {
            changed = true;
            continue;
        }
        if (name.compare(QLatin1String("style"), Qt::CaseInsensitive) == 0) {
            kept = inlineResourcesOnlyCss(value);
            changed = changed || kept != value;
        }
        tag += u' ' + name + QLatin1String("=\"") + escapeAttribute(kept) + u'"';
    }
    // An untouched tag keeps its source spelling, quotes and spacing; only a changed one is built
    // anew from the parsed attributes, which is why their values are escaped again above.
    if (!changed)
        return html.mid(token.begin, token.end - token.begin);
    return tag + (token.selfClosing ? QLatin1String("/>") : QLatin1String(">"));
}

} // namespace

QString inlineResourcesOnly(const QString &html)
{
    QString out;
    out.reserve(html.size());
    bool inStyle = false;
    for (const script::HtmlToken &token : script::tokenizeHtml(html)) {
        const QString raw = html.mid(token.begin, token.end - token.begin);
        switch (token.kind) {
        case script::HtmlToken::StartTag:
            out += cleanStartTag(html, token);
            // A self-closing style tag opens no CSS text, and the next end tag of any name ends
            // it.
            inStyle = token.name.compare(QLatin1String("style"), Qt::CaseInsensitive) == 0
                && !token.selfClosing;
            break;
        case script::HtmlToken::EndTag:
            out += raw;
            inStyle = false;
            break;
        case script::HtmlToken::Text:
            out += inStyle ? inlineResourcesOnlyCss(raw) : raw;
            break;
        default:
            out += raw;
            break;
        }
    }
    return out;
}

QString inlineResourcesOnlyCss(const QString &css)
{
    // The lookahead spares data: addresses with or without a quote in front: url(a.png) becomes
    // url(), while url('data:x') stays.
    static const QRegularExpression url(QStringLiteral("url\\(\\s*(?![\"']?\\s*data:)[^)]*\\)"),
                                        QRegularExpression::CaseInsensitiveOption);
    // Runs through the next semicolon, or to the end of the text when none follows.
    static const QRegularExpression import(QStringLiteral("@import[^;]*;?"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString out = css;
    out.replace(import, QString());
    out.replace(url, QStringLiteral("url()"));
    return out;
}

} // namespace engine
