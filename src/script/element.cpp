/*
 * Turns elements into flat strings and back, so that they can ride in text format properties.
 * Encoding joins the fields of one element with one separator; setElements joins whole elements
 * with a second one, and encodedElements and Element::decode undo the two levels in reverse order.
 * ownElement takes the last item of a block's list. The escaping functions serve the way back to
 * markup, where startTag uses the attribute variant.
 */
#include "element.h"

#include <QTextBlock>

namespace script {

namespace {

// Separates the fields of an encoded element; the tokenizer never lets it into a value.
constexpr QChar kSep = QChar(0x1F);

} // namespace

bool Element::hasAttribute(QStringView name) const
{
    for (const auto &a : attributes)
        if (a.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// An empty result means either a missing attribute or an empty value; hasAttribute tells them
// apart. Of repeated names the first one counts.
QString Element::attribute(QStringView name) const
{
    for (const auto &a : attributes)
        if (a.first.compare(name, Qt::CaseInsensitive) == 0)
            return a.second;
    return {};
}

void Element::setAttribute(const QString &name, const QString &value)
{
    // An existing attribute keeps its place and the spelling of its name; just the value changes.
    for (auto &a : attributes)
        if (a.first.compare(name, Qt::CaseInsensitive) == 0) {
            a.second = value;
            return;
        }
    attributes.append({name, value});
}

bool Element::hasClass(QStringView cls) const
{
    const QString value = attribute(u"class");
    for (const QStringView part : QStringView(value).split(u' ', Qt::SkipEmptyParts))
        if (part.compare(cls, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Fields are joined unescaped, so no value may hold U+001F or U+001E. Serial 7, tag h1 and id "x"
// give the five fields 7, h1, 0, id, x.
QString Element::encode() const
{
    QString s = QString::number(serial) + kSep + tag + kSep + (selfClosing ? u'1' : u'0');
    for (const auto &a : attributes)
        s += kSep + a.first + kSep + a.second;
    return s;
}

Element Element::decode(QStringView text)
{
    Element e;
    const QList<QStringView> parts = text.split(kSep);
    // Fewer than three fields give a default element with an empty tag.
    if (parts.size() < 3)
        return e;
    e.serial = parts[0].toInt();
    e.tag = parts[1].toString();
    e.selfClosing = parts[2] == u"1";
    // Names and values alternate from the fourth field on; a last name without its value is
    // dropped.
    for (qsizetype i = 3; i + 1 < parts.size(); i += 2)
        e.attributes.append({parts[i].toString(), parts[i + 1].toString()});
    return e;
}

QString Element::startTag() const
{
    QString s = u'<' + tag;
    for (const auto &a : attributes)
        s += u' ' + a.first + QStringLiteral("=\"") + escapeAttribute(a.second) + u'"';
    s += selfClosing ? QStringLiteral("/>") : QStringLiteral(">");
    return s;
}

// Must differ from kSep, as each item of the list holds kSep itself.
constexpr QChar kListSep = QChar(0x1E);

void setElements(QTextFormat &format, int property, const QStringList &encoded)
{
    if (encoded.isEmpty())
        format.clearProperty(property);
    else
        format.setProperty(property, encoded.join(kListSep));
}

QStringList encodedElements(const QTextFormat &format, int property)
{
    const QString value = format.stringProperty(property);
    // Splitting an empty string would give one empty item, and ownElement would then report an
    // element where there is none.
    if (value.isEmpty())
        return {};
    return value.split(kListSep);
}

static QList<Element> decodeList(const QTextFormat &format, int property)
{
    QList<Element> list;
    const QStringList items = encodedElements(format, property);
    list.reserve(items.size());
    for (const QString &item : items)
        list.append(Element::decode(item));
    return list;
}

QList<Element> inlineElements(const QTextFormat &format)
{
    return decodeList(format, InlineElements);
}

QList<Element> blockElements(const QTextFormat &format)
{
    return decodeList(format, BlockElements);
}

std::optional<Element> ownElement(const QTextBlock &block)
{
    const QStringList items = encodedElements(block.blockFormat(), BlockElements);
    if (items.isEmpty())
        return std::nullopt;
    return Element::decode(items.last());
}

namespace {

// The writer's and the reader's hot path: text without anything to escape is copied whole, other
// text goes over in runs between the characters replaced.
QString escaped(QStringView text, bool attribute)
{
    QString s;
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QLatin1String entity;
        switch (text[i].unicode()) {
        case '&':
            entity = QLatin1String("&amp;");
            break;
        case '<':
            entity = QLatin1String("&lt;");
            break;
        case '>':
            entity = QLatin1String("&gt;");
            break;
        case '"':
            if (attribute)
                entity = QLatin1String("&quot;");
            break;
        }
        // A quote in a text run also ends here: it gets no entity and stays in the current run.
        if (entity.isEmpty())
            continue;
        s += text.sliced(run, i - run);
        s += entity;
        run = i + 1;
    }
    // Each replacement moves run to at least 1, so 0 means nothing was replaced. For "a<b", run
    // becomes 2 and the tail "b" follows "a&lt;".
    if (run == 0)
        return text.toString();
    s += text.sliced(run);
    return s;
}

} // namespace

QString escapeText(QStringView text)
{
    return escaped(text, false);
}

QString escapeAttribute(QStringView text)
{
    return escaped(text, true);
}

} // namespace script
