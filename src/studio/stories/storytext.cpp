/*
 * Reads a script heading as plain text, shortens that text to a list title, finds a heading by its
 * id and writes an edited heading back. A heading travels as a ScriptNode whose position and
 * length are character offsets into the document, so a node taken before an edit no longer fits
 * once the text in or before it has changed. writeHeading itself makes such an edit: fetch the
 * heading again before using it afterwards.
 */
#include "storytext.h"

#include <script/element.h>
#include <script/scriptreader.h>
#include <script/scriptstyle.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <memory>

namespace studio {

namespace {

bool isPageElement(const QTextCharFormat &format)
{
    for (const script::Element &e : script::inlineElements(format))
        if (e.is(u"pagenum"))
            return true;
    return false;
}

// Drops the placeholder character that stands for an embedded object and turns both of Qt's
// separators, line and paragraph, into LF.
void appendText(QString &out, QStringView text)
{
    for (const QChar c : text) {
        if (c == QChar::ObjectReplacementCharacter)
            continue;
        out += (c == QChar::LineSeparator || c == QChar::ParagraphSeparator) ? QChar(u'\n') : c;
    }
}

} // namespace

QString headingText(const QTextDocument *doc, const script::ScriptNode &heading, bool withoutPage)
{
    QString text;
    const int end = heading.position + heading.length;
    for (QTextBlock b = doc->findBlock(heading.position); b.isValid() && b.position() <= end;
         b = b.next()) {
        if (b.position() > heading.position)
            text += u'\n';
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            // A fragment may reach past the heading on either side, so it is clipped first: with a
            // heading at 10 of length 5 and a fragment at 8 of length 10, from is 10, to is 15 and
            // mid(2, 5) is taken.
            const int from = qMax(f.position(), heading.position);
            const int to = qMin(f.position() + f.length(), end);
            if (from >= to || (withoutPage && isPageElement(f.charFormat())))
                continue;
            appendText(text, QStringView(f.text()).mid(from - f.position(), to - from));
        }
    }
    return text;
}

QString storyTitle(const QString &text, const QString &page)
{
    // Every run of blanks, line breaks, tabs and no-break spaces reads as one blank.
    QString t = text.simplified();
    // "[12] Storm" with page "12" gives k = 3 and leaves "Storm"; with page "7" the bracket stays,
    // as it is then part of the title. An empty page matches "[]".
    if (t.startsWith(u'[')) {
        const qsizetype k = t.indexOf(u']');
        if (k > 0 && QStringView(t).mid(1, k - 1).trimmed() == page)
            t = t.mid(k + 1).trimmed();
    }
    // One pair of braces goes, so "{{A}}" becomes "{A}".
    if (t.size() >= 2 && t.startsWith(u'{') && t.endsWith(u'}'))
        t = t.mid(1, t.size() - 2).trimmed();
    // The cut can fall right after a blank, hence the second trim.
    return t.left(kStoryTitleMax).trimmed();
}

std::optional<script::ScriptNode> headingByCode(const QTextDocument *doc, const QString &code)
{
    const auto headers = FindNodesByTag(doc, QStringLiteral("h1"));
    if (!headers)
        return std::nullopt;
    for (const script::ScriptNode &h : *headers)
        if (h.block && h.element.attribute(u"id") == code)
            return h;
    return std::nullopt;
}

void writeHeading(QTextDocument *doc, const script::ScriptNode &heading, const QString &title,
                  const QString &page, const script::ScriptStyle &style)
{
    script::Element own = heading.element;
    own.setAttribute(QStringLiteral("name"), page);
    // The new content is read as a script of its own, so that the page element takes the style
    // sheet's look; the title and the page are escaped and stay text.
    QString html = own.startTag();
    if (!page.isEmpty())
        html += QStringLiteral("<pagenum>[") + script::escapeText(page)
            + QStringLiteral("]</pagenum>");
    html += script::escapeText(title) + QStringLiteral("</h1>");
    const std::unique_ptr<QTextDocument> read = script::readScript(html, style);
    QTextCursor source(read.get());
    const QTextBlock first = read->begin();
    source.setPosition(first.position());
    // A block's length counts its closing separator. Leaving it out keeps the fragment inside one
    // paragraph, so that inserting it does not split the heading's block.
    source.setPosition(first.position() + first.length() - 1, QTextCursor::KeepAnchor);
    const QTextDocumentFragment content = source.selection();

    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    cursor.setPosition(heading.position);
    cursor.setPosition(heading.position + heading.length, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    // With neither title nor page there is nothing to insert, and the heading stays as an empty
    // block.
    if (!content.isEmpty())
        cursor.insertFragment(content);
    QTextBlockFormat format = cursor.block().blockFormat();
    QStringList list = script::encodedElements(format, script::BlockElements);
    if (!list.isEmpty()) {
        // The last entry of the block's element list is replaced by the heading with its new name
        // attribute; the entries before it are kept.
        list.last() = own.encode();
        script::setElements(format, script::BlockElements, list);
        cursor.setBlockFormat(format);
    }
    cursor.endEditBlock();
    doc->setModified(true);
}

bool containsIgnoringCase(const QString &text, const QString &part, const QLocale &locale)
{
    // An empty part is contained in every text.
    return locale.toLower(text).contains(locale.toLower(part));
}

} // namespace studio
