#pragma once

// One element of the script as the layer keeps it inside a QTextDocument: its tag and the
// attributes that Qt itself does not turn into formatting (id, name, type, class and any
// unknown attribute), with the tag's letter case kept for writing back. Elements ride in
// QTextFormat user properties as encoded texts, so that a document fragment carries them along
// through copy and paste without any side table.

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextFormat>

#include <optional>
#include <utility>

class QTextBlock;

namespace script {

// User properties and object types of the layer.
enum Property : int {
    // Encoded inline elements around a character, outermost first. Element lists are stored as
    // one QString (items separated by U+001E): Qt hashes a QStringList property by its type
    // name only, and every distinct format would then be compared with every other.
    InlineElements = QTextFormat::UserProperty + 0x5100,
    // Encoded block-level elements around a block, outermost first; the last one is the block's
    // own element (p, h1, div, li, ...).
    BlockElements,
    // QColor: a band painted behind the block's lines (the heading band, the end bar).
    BandColor,
    // QList<qreal> {left, top, right, bottom}: how far the band reaches around the lines.
    BandPadding,
    // qreal: the band's own height (the end bar), in place of the block's lines.
    BandHeight,
    // QString: text painted after an element (CSS ::after content), on an AfterContent object.
    AfterText,
    // QColor: its colour and background, qreal: its padding, bool: bold.
    AfterColor,
    AfterBackground,
    AfterPadding,
    AfterBold,
    // QString: the encoded element an EmptyElementObject stands for.
    EmptyElement,
    // QColor, on the root frame: the page and text colours of the style.
    PageColor,
    TextColor,
};

enum ObjectType : int {
    // An empty element of the script (<promptercursor/>, <x/>): zero size, written back as is.
    EmptyElementObject = QTextFormat::UserObject + 0x51,
    // Text the style puts after an element (the bookmark flag); written back as nothing.
    AfterContentObject,
};

struct Element
{
    QString tag; // as written in the script (storyPresenter keeps its capitals)
    QList<std::pair<QString, QString>> attributes; // names as written, values unescaped
    bool selfClosing = false;
    int serial = 0; // tells apart two neighbouring elements of the same kind

    bool is(QStringView name) const { return tag.compare(name, Qt::CaseInsensitive) == 0; }
    bool hasAttribute(QStringView name) const;
    QString attribute(QStringView name) const;
    void setAttribute(const QString &name, const QString &value);
    bool hasClass(QStringView cls) const;

    QString encode() const;
    static Element decode(QStringView text);
    // The start tag as written back ("<h1 id=\"x\">", or "<x/>" for a self-closing element).
    QString startTag() const;
};

// Sets or, for an empty list, clears an element-list property.
void setElements(QTextFormat &format, int property, const QStringList &encoded);
// The encoded elements of an element-list property.
QStringList encodedElements(const QTextFormat &format, int property);

// Decoded element lists of a format (empty when the property is absent).
QList<Element> inlineElements(const QTextFormat &format);
QList<Element> blockElements(const QTextFormat &format);
// The block's own element, or none.
std::optional<Element> ownElement(const QTextBlock &block);

// Escapes text for an attribute value or a text run: & < > and, for attributes, ".
QString escapeText(QStringView text);
QString escapeAttribute(QStringView text);

} // namespace script
