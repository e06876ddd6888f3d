/*
 * Clipboard, paragraph splitting and heading id support for editing script documents. The elements
 * live in block and character formats, so the code here carries block formats beside copied text
 * and writes them back after an insertion. ScriptClipboard keeps the last copied fragment in
 * memory and marks the system clipboard with a stamp; paste uses the fragment while the stamp
 * still matches and reads HTML or plain text otherwise. A paste ends with makeIdsUnique inside the
 * same edit block, so undoing it takes back the id changes too.
 */
#include "editorsupport.h"

#include <script/element.h>
#include <script/scriptreader.h>
#include <script/scriptwriter.h>

#include <tessaris/GenelYardimci.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QRandomGenerator>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUuid>

namespace script {

namespace {

const QString kStampType = QStringLiteral("application/x-quillon-script-fragment");

// The formats a new plain paragraph gets under the style.
struct ParagraphFormats
{
    QTextBlockFormat block;
    QTextCharFormat character;
};

ParagraphFormats paragraphFormats(const ScriptStyle &style)
{
    // Reading a tiny script is how the formats are found, so a new paragraph looks just like one
    // that was loaded with this style.
    const std::unique_ptr<QTextDocument> probe = readScript(QStringLiteral("<p>X</p>"), style);
    ParagraphFormats f;
    f.block = probe->begin().blockFormat();
    QTextCursor c(probe.get());
    // A cursor reports the format of the character before it, so position 1 gives that of the X.
    c.setPosition(1);
    f.character = c.charFormat();
    f.character.clearProperty(InlineElements);
    return f;
}

// The own element is the last in the list, behind its containers. A block without elements gets
// this one as its first.
QTextBlockFormat withOwnElement(QTextBlockFormat format, const Element &own)
{
    QStringList list = encodedElements(format, BlockElements);
    if (list.isEmpty())
        list.append(own.encode());
    else
        list.last() = own.encode();
    setElements(format, BlockElements, list);
    return format;
}

} // namespace

// Bit 30 is set in the result, which therefore lies between 0x40000000 and 0x7FFFFFFE: positive
// and not 0, the value makeIdsUnique uses for "no heading before".
int newElementSerial()
{
    return 0x40000000 | int(QRandomGenerator::global()->bounded(0x3FFFFFFF));
}

// A selection that starts inside a block gives no formats, so insertBlocks then leaves block
// formats alone. With blocks at 0, 6 and 12, a selection from 0 to 12 gives two formats: the block
// at its end is not part of it.
QList<QTextBlockFormat> selectedBlockFormats(const QTextCursor &cursor)
{
    QList<QTextBlockFormat> formats;
    const QTextDocument *doc = cursor.document();
    const QTextBlock first = doc->findBlock(cursor.selectionStart());
    if (cursor.selectionStart() != first.position())
        return formats;
    for (QTextBlock b = first; b.isValid() && b.position() < cursor.selectionEnd(); b = b.next())
        formats.append(b.blockFormat());
    return formats;
}

void insertBlocks(QTextCursor &cursor, const QTextDocumentFragment &fragment,
                  const QList<QTextBlockFormat> &blockFormats)
{
    const QTextDocument *doc = cursor.document();
    const bool atBlockStart = cursor.atBlockStart();
    const int firstBlock = cursor.blockNumber();
    // Read before the insertion, which may change the format of the block at the cursor.
    const QTextBlockFormat original = cursor.blockFormat();
    // A fragment that ends where a block begins brings whole blocks: the block the cursor stood
    // in follows them with its own format.
    const bool wholeBlocks = fragment.toPlainText().endsWith(u'\n');
    cursor.insertFragment(fragment);
    // Text inserted in the middle of a block joins that block, which keeps its own format.
    if (!atBlockStart || blockFormats.isEmpty())
        return;
    QTextCursor fix(cursor);
    const auto setFormat = [&](int number, const QTextBlockFormat &format) {
        const QTextBlock b = doc->findBlockByNumber(number);
        if (!b.isValid())
            return;
        fix.setPosition(b.position());
        fix.setBlockFormat(format);
    };
    // With two formats inserted at block 4, blocks 4 and 5 get them, and for whole blocks the one
    // pushed down to 6 gets its original format back.
    for (qsizetype i = 0; i < blockFormats.size(); ++i)
        setFormat(firstBlock + int(i), blockFormats[i]);
    if (wholeBlocks)
        setFormat(firstBlock + int(blockFormats.size()), original);
}

void ScriptClipboard::copy(const QTextCursor &cursor, const ScriptStyle &style)
{
    if (!cursor.hasSelection())
        return;
    m_fragment = cursor.selection();
    m_blockFormats = selectedBlockFormats(cursor);
    // A new stamp for each copy tells this copy from earlier ones.
    m_stamp = QUuid::createUuid().toByteArray();
    auto *mime = new QMimeData;
    mime->setData(kStampType, m_stamp);
    // A scratch document gives writeScript the fragment with its block formats, for programs that
    // take HTML from the clipboard.
    const std::unique_ptr<QTextDocument> copy = std::make_unique<QTextDocument>();
    QTextCursor c(copy.get());
    insertBlocks(c, m_fragment, m_blockFormats);
    mime->setHtml(writeScript(copy.get(), style));
    mime->setText(m_fragment.toPlainText());
    // The clipboard takes ownership of the mime object, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(mime);
}

void ScriptClipboard::cut(QTextCursor &cursor, const ScriptStyle &style)
{
    if (!cursor.hasSelection())
        return;
    copy(cursor, style);
    cursor.removeSelectedText();
}

bool ScriptClipboard::holdsClipboard() const
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    // A missing format reads as empty data, which would equal an empty stamp; hence the test that
    // something has been copied at all.
    return !m_stamp.isEmpty() && mime && mime->data(kStampType) == m_stamp;
}

void ScriptClipboard::paste(QTextCursor &cursor, const ScriptStyle &style)
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    cursor.beginEditBlock();
    // The fragment in memory comes first because it needs no trip through HTML. Plain text is the
    // last resort.
    if (holdsClipboard()) {
        insertBlocks(cursor, m_fragment, m_blockFormats);
    } else if (mime && mime->hasHtml()) {
        const std::unique_ptr<QTextDocument> pasted = readScript(mime->html(), style);
        QTextCursor all(pasted.get());
        all.select(QTextCursor::Document);
        insertBlocks(cursor, all.selection(), selectedBlockFormats(all));
    } else if (mime && mime->hasText()) {
        cursor.insertText(mime->text());
    }
    makeIdsUnique(cursor.document());
    cursor.endEditBlock();
}

// In ordinary blocks the new block repeats the element; in a heading the result depends on the
// caret. At the start a paragraph opens above, at the end one opens below, and in the middle the
// heading becomes two.
void splitBlock(QTextCursor &cursor, const ScriptStyle &style)
{
    cursor.beginEditBlock();
    // Comes before the block is looked up, since removing a selection can join blocks.
    cursor.removeSelectedText();
    const QTextBlock block = cursor.block();
    const std::optional<Element> own = ownElement(block);
    const bool heading = block.blockFormat().headingLevel() > 0 || (own && own->is(u"h1"));
    // The length counts the separator, so 1 means an empty block, which is split like an ordinary
    // one.
    if (!heading || block.length() <= 1) {
        cursor.insertBlock();
        if (own) {
            Element copy = *own;
            // With the old serial, FindNodesByTag would join both blocks into one element again.
            copy.serial = newElementSerial();
            cursor.setBlockFormat(withOwnElement(cursor.blockFormat(), copy));
        }
        cursor.endEditBlock();
        return;
    }
    const ParagraphFormats paragraph = paragraphFormats(style);
    Element p;
    p.tag = QStringLiteral("p");
    p.serial = newElementSerial();
    QTextBlockFormat plain = paragraph.block;
    // The paragraph stays in the heading's containers: a heading in a div gives a paragraph in
    // that div. Its own element must be the last in the list.
    QStringList containers = encodedElements(block.blockFormat(), BlockElements);
    if (!containers.isEmpty())
        containers.removeLast();
    containers.append(p.encode());
    setElements(plain, BlockElements, containers);
    if (cursor.atBlockStart()) {
        // The heading moves down whole; the empty block left above it is a paragraph.
        const QTextBlockFormat headingFormat = block.blockFormat();
        const QTextCharFormat headingChar = block.charFormat();
        // The text after the cursor moves into the new block, so the heading keeps its serial and
        // id there.
        cursor.insertBlock(headingFormat, headingChar);
        QTextCursor above(cursor);
        above.movePosition(QTextCursor::PreviousBlock);
        above.setBlockFormat(plain);
        above.setBlockCharFormat(paragraph.character);
    } else if (cursor.atBlockEnd()) {
        cursor.insertBlock(plain, paragraph.character);
        cursor.setCharFormat(paragraph.character);
    } else {
        cursor.insertBlock();
        if (own) {
            Element second = *own;
            second.serial = newElementSerial();
            // The second half is a story of its own and must not share the first half's id. A
            // heading without an id gets none here.
            if (!second.attribute(u"id").trimmed().isEmpty())
                second.setAttribute(QStringLiteral("id"), RandomText(12, true, false, true, false));
            cursor.setBlockFormat(withOwnElement(cursor.blockFormat(), second));
        }
    }
    cursor.endEditBlock();
}

// The first heading in document order keeps its id, whether or not it was the pasted one, and
// later repeats get new ones. Headings without an id are left as they are.
bool makeIdsUnique(QTextDocument *doc)
{
    QSet<QString> seen;
    bool changed = false;
    int previousSerial = 0;
    QTextCursor cursor(doc);
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const std::optional<Element> own = ownElement(b);
        if (!own || !own->is(u"h1")) {
            // A block that is not a heading ends the run, so the next heading is looked at afresh.
            previousSerial = 0;
            continue;
        }
        if (own->serial == previousSerial)
            continue; // the same heading, broken over lines
        previousSerial = own->serial;
        const QString id = own->attribute(u"id").trimmed().toLower();
        if (id.isEmpty())
            continue;
        if (!seen.contains(id)) {
            seen.insert(id);
            continue;
        }
        QString fresh;
        // Testing against earlier headings is enough: should a later one have the same id, it is
        // replaced when the loop reaches it.
        do
            fresh = RandomText(12, true, false, true, false);
        while (seen.contains(fresh));
        seen.insert(fresh);
        // Every block of this heading element gets the new id.
        for (QTextBlock h = b; h.isValid(); h = h.next()) {
            std::optional<Element> e = ownElement(h);
            if (!e || e->serial != own->serial || !e->is(u"h1"))
                break;
            e->setAttribute(QStringLiteral("id"), fresh);
            cursor.setPosition(h.position());
            cursor.setBlockFormat(withOwnElement(h.blockFormat(), *e));
        }
        changed = true;
    }
    return changed;
}

} // namespace script
