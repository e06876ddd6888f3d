/*
 * Checks how a file becomes a laid-out QTextDocument: its split into blocks, the height estimate,
 * the choice between Qt's layout and the tall one, and the refusal of scripts that are too tall or
 * too long. openDocument takes a request with path, style, widths and owner thread, and its result
 * carries the document or tells why there is none. The tests reuse one request and change single
 * fields, so a step depends on the values the steps before it left. One test opens the document on
 * another thread and uses it after that thread is gone.
 */
#include <studio/editor/documentopen.h>
#include <studio/editor/talllayout.h>

#include <common/editorstylesheet.h>
#include <script/HtmlEditorYardimci.h>
#include <script/scriptreader.h>

#include <support/tempdir.h>

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QThread>

#include <gtest/gtest.h>

using namespace studio;

namespace {

// The heights in these tests rest on this font size: with a smaller one, tall.txt might no longer
// need the tall layout.
script::ScriptStyle studioStyle()
{
    EditorStyleArgs a;
    a.FontSize = 140;
    return script::ScriptStyle::fromCss(EditorStyleSheetText(a));
}

QStringList blockTexts(const QTextDocument &doc)
{
    QStringList texts;
    // An empty paragraph adds an empty string and so keeps its place in the list, which lets a
    // test check blank lines.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        texts.append(b.text());
    return texts;
}

} // namespace

TEST(DocumentOpen, TextOpensAsOneBlockPerLine)
{
    testsupport::TempDir dir;
    const QString file = dir.write(QStringLiteral("lines.txt"), "one <b>\r\ntwo & three\n\nfour\n");
    // Starts as true, so the false found below must have been set by documentHtml.
    bool keepsPath = true;
    const auto html = documentHtml(file, {}, keepsPath);
    ASSERT_TRUE(html);
    EXPECT_FALSE(keepsPath);
    const auto doc = script::readScript(*html, studioStyle());
    // Both \r\n and \n end a line, the double \n leaves one empty block, and the \n at the end of
    // the file adds no fifth block.
    EXPECT_EQ(blockTexts(*doc),
              (QStringList {QStringLiteral("one <b>"), QStringLiteral("two & three"), QString(),
                            QStringLiteral("four")}));
}

TEST(DocumentOpen, TheEstimateIsNearTheHeightQtLaysOut)
{
    struct Case
    {
        const char *what;
        QString html;
    };
    const QString sentence = QStringLiteral("The council met on Tuesday to discuss the budget. ");
    // The cases pull the estimate in different directions: many blocks of one sentence, few blocks
    // of 1000 characters (20 sentences of 50) that wrap often, headings between paragraphs, and a
    // single block whose height comes from 200 forced breaks.
    const Case cases[] = {
        {"short lines", QStringLiteral("<div>%1</div>").arg(sentence).repeated(300)},
        {"long paragraphs", QStringLiteral("<p>%1</p>").arg(sentence.repeated(20)).repeated(30)},
        {"stories", QStringLiteral("<h1>Story</h1><p>%1</p>").arg(sentence).repeated(100)},
        {"line breaks", QStringLiteral("<p>%1</p>").arg((sentence + "<br>").repeated(200))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        script::ReadOptions options;
        // The same width goes to the reader and to the estimate; with two widths the text would
        // wrap differently and the heights could not be compared.
        options.textWidth = 1000;
        const auto doc = script::readScript(c.html, studioStyle(), options);
        const qreal laid = doc->documentLayout()->documentSize().height();
        const qreal estimate = estimatedHeight(doc.get(), 1000);
        // The estimate may be off by less than a factor of two either way: for a laid-out height
        // of 10000 it must lie between 5000 and 20000.
        EXPECT_GT(estimate, laid / 2) << laid;
        EXPECT_LT(estimate, laid * 2) << laid;
    }
}

TEST(DocumentOpen, ReadsGivesIdsAndLaysOutOrRefusesWhatIsTooTall)
{
    testsupport::TempDir dir;
    OpenRequest request;
    request.style = studioStyle();
    request.width = 1000;
    request.fullWidth = 1000;
    request.owner = QThread::currentThread();

    request.path = dir.write(QStringLiteral("stories.html"),
                             "<h1>One</h1><p>a</p><h1 id=\"short\">Two</h1><p>b</p>");
    OpenedDocument opened = openDocument(request);
    ASSERT_TRUE(opened.document);
    EXPECT_FALSE(opened.tooTall);
    // The first heading has no id and the second one of five characters. Both come out with
    // twelve, and newIds reports that ids were given.
    EXPECT_TRUE(opened.newIds);
    const QStringList ids = HeaderIds(opened.document.get());
    ASSERT_EQ(ids.size(), 2);
    EXPECT_EQ(ids[0].size(), 12);
    EXPECT_EQ(ids[1].size(), 12);
    // Giving ids changes the document, yet that must leave no undo step and no modified flag, or a
    // file just opened would look edited.
    EXPECT_FALSE(opened.document->isUndoAvailable());
    EXPECT_FALSE(opened.document->isModified());
    EXPECT_EQ(opened.document->textWidth(), 1000);

    // Taller than Qt's layout holds: laid out by the tall layout, to the last line.
    QByteArray lines;
    // The loop stops on size, at 2 MiB or just over. The number makes each line different, so the
    // last block cannot be mistaken for an earlier one.
    for (int i = 0; lines.size() < 2 * 1024 * 1024; ++i)
        lines
            += "The council met on Tuesday to discuss the budget " + QByteArray::number(i) + ".\n";
    request.fullWidth = 500; // about 50 million px at 140 px
    request.width = 500;
    request.path = dir.write(QStringLiteral("tall.txt"), lines);
    opened = openDocument(request);
    ASSERT_TRUE(opened.document);
    EXPECT_FALSE(opened.tooTall);
    EXPECT_TRUE(qobject_cast<TallDocumentLayout *>(opened.document->documentLayout()));
    const QTextBlock last = opened.document->lastBlock();
    // The text ends with \n, so split() gives an empty piece after the last line. With three lines
    // there are four pieces, and the count of \n minus one is 2, the index of the third line.
    EXPECT_EQ(last.text(), QString::fromLatin1(lines.split('\n').at(lines.count('\n') - 1)));
    const QRectF lastBox = opened.document->documentLayout()->blockBoundingRect(last);
    EXPECT_GT(lastBox.top(), 33554432);
    EXPECT_GT(opened.document->documentLayout()->documentSize().height(), lastBox.bottom());

    // Taller than the view scrolls: refused from its characters' least height.
    request.fullWidth = 1;
    // The path is still tall.txt and width is still 500, so fullWidth alone turns the accepted
    // file into a refused one.
    opened = openDocument(request);
    EXPECT_TRUE(opened.tooTall);
    EXPECT_FALSE(opened.document);
    // Set back so that the refusals below do not come from a fullWidth of one pixel.
    request.fullWidth = 1000;

    // Longer than the editor takes: a text file is refused from its size, before it is read.
    {
        QFile huge(dir.filePath(QStringLiteral("huge.txt")));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        // UTF-8 takes at most four bytes for a character, so this size means at least
        // kLongestScript + 1 characters whatever the file holds. The cast comes before the
        // multiplication to make the product 64 bits wide.
        ASSERT_TRUE(huge.resize(qint64(kLongestScript) * 4 + 4)); // a hole: nothing on the disk
    }
    request.path = dir.filePath(QStringLiteral("huge.txt"));
    opened = openDocument(request);
    EXPECT_TRUE(opened.tooTall);

    // More paragraphs than the editor takes, however short: refused before they are read into a
    // document (each costs the same to read and lay out).
    request.path = dir.write(QStringLiteral("lines.txt"), QByteArray(kMostBlocks + 10, '\n'));
    opened = openDocument(request);
    EXPECT_TRUE(opened.tooTall);
    // The tags are in upper case here, so counting paragraphs must not depend on the case of the
    // tag.
    request.path = dir.write(QStringLiteral("paragraphs.html"),
                             QByteArray("<P>a</P>\n").repeated(kMostBlocks + 10));
    opened = openDocument(request);
    EXPECT_TRUE(opened.tooTall);

    // One line with no blank in it: neither the number of blocks nor the size of the file is
    // large, so the length of the single block is what gets it refused.
    request.path = dir.write(QStringLiteral("one line.txt"), QByteArray(300000, 'x'));
    opened = openDocument(request);
    EXPECT_TRUE(opened.tooTall) << "a block of 300,000 characters";

    request.path = dir.filePath(QStringLiteral("missing.html"));
    opened = openDocument(request);
    // A file that cannot be read is reported through failed, with a text to show, and not by a
    // missing document alone.
    EXPECT_TRUE(opened.failed);
    EXPECT_FALSE(opened.error.isEmpty());
}

TEST(DocumentOpen, ADocumentLaidOutOnAThreadThatEndedIsSafeOnThisOne)
{
    testsupport::TempDir dir;
    QByteArray lines;
    for (int i = 0; i < 300; ++i)
        lines += "The council met on Tuesday " + QByteArray::number(i) + ".\n";
    OpenRequest request;
    request.style = studioStyle();
    request.width = 1000;
    request.fullWidth = 1000;
    request.owner = QThread::currentThread();
    // Both files hold the same lines; only fullWidth sends the second to the tall layout. It is
    // not set back, so short.txt has to come first.
    for (const QString &name : {QStringLiteral("short.txt"), QStringLiteral("tall.txt")}) {
        SCOPED_TRACE(name.toStdString());
        if (name == QStringLiteral("tall.txt"))
            request.fullWidth = 5; // the tall layout
        request.path = dir.write(name, lines);
        OpenedDocument opened;
        // A thread's font engines go with it.
        std::unique_ptr<QThread> reader(QThread::create([&] { opened = openDocument(request); }));
        reader->start();
        // The thread writes opened through a reference, so nothing here may touch it until wait()
        // has returned.
        ASSERT_TRUE(reader->wait(60000));
        // The thread object goes before the document is used, so the calls below cannot lean on
        // anything that lived with it.
        reader.reset();
        ASSERT_TRUE(opened.document);
        QTextDocument *doc = opened.document.get();
        // Caret places, hits and a picture: each shapes the lines again, here.
        QImage image(1000, 2000, QImage::Format_RGB32);
        QPainter painter(&image);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, 0, 1000, 2000);
        doc->documentLayout()->draw(&painter, context);
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            const QTextLine line = b.layout()->lineAt(0);
            ASSERT_TRUE(line.isValid());
            // Each line begins with "The", so position 3 exists in all of them. Its x plus half a
            // pixel must map back to 3; the half pixel keeps rounding from deciding the result.
            EXPECT_EQ(line.xToCursor(line.cursorToX(3) + 0.5), 3);
        }
        EXPECT_EQ(doc->documentLayout()->hitTest(QPointF(2, 2), Qt::FuzzyHit), 0);
        QTextCursor c(doc);
        // Moving down needs the layout's line positions: from position 0 the caret must reach a
        // later line.
        c.movePosition(QTextCursor::Down);
        EXPECT_GT(c.position(), 0);
    }
}

TEST(DocumentOpen, AmpersandsWithoutEndsAreMeasuredInOnePass)
{
    // An entity ends within ten characters: an ampersand without a semicolon after it counts as
    // one character, and the measure does not look to the end of the file for each one.
    testsupport::TempDir dir;
    OpenRequest request;
    request.style = studioStyle();
    request.width = 1000;
    request.fullWidth = 1000;
    request.owner = QThread::currentThread();
    // More paragraphs than the editor takes, each an ampersand: refused from the measure alone.
    request.path = dir.write(QStringLiteral("ampersands.html"),
                             QByteArray("&<p>").repeated(kMostBlocks + 100000));
    // No semicolon occurs in the file, so a search to the end for each ampersand would take time
    // growing with the square of their number. No time is checked; such a search would show as a
    // test that hardly ends.
    const OpenedDocument opened = openDocument(request);
    EXPECT_TRUE(opened.tooTall);
}
