// The editor's layout for tall scripts: it places and draws what a script holds as Qt's own
// layout does (Qt's layout is the reference), follows edits as Qt's does, and goes on past the
// 2^25 px where Qt's layout ends.
#include <studio/editor/talllayout.h>

#include <common/editorstylesheet.h>
#include <script/scriptobjects.h>
#include <script/scriptreader.h>

#include <support/ocr.h>
#include <support/tempdir.h>

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace studio;

namespace {

// Both documents of a Pair get their style from here, built from the editor's own style sheet text
// with only the font size set by the test.
script::ScriptStyle studioStyle(int px)
{
    EditorStyleArgs a;
    a.FontSize = px;
    return script::ScriptStyle::fromCss(EditorStyleSheetText(a));
}

// The same script twice: laid out by Qt's layout and by the tall layout.
struct Pair
{
    // The order matters: Qt's copy is read first with its layout in place, then the same options
    // object, with deferLayout switched on, serves the second read. HTML, style and width are the
    // same for both, so a difference in places comes from the layouts and not from the input.
    Pair(const QString &html, int px, qreal width)
    {
        const script::ScriptStyle style = studioStyle(px);
        script::ReadOptions options;
        options.textWidth = width;
        qt = script::readScript(html, style, options);
        options.deferLayout = true;
        tall = script::readScript(html, style, options);
        // The layout is created with the document as its parent and handed to it; the document
        // deletes its former layout here and later this one, so nothing in the test deletes it.
        tall->setDocumentLayout(new TallDocumentLayout(tall.get()));
        // Qt keeps the handlers of inline objects in the layout and not in the document, so this
        // comes after the layout is exchanged; handlers registered earlier would be gone with the
        // old one.
        script::registerScriptObjects(tall.get());
        tall->setTextWidth(width);
    }

    std::unique_ptr<QTextDocument> qt;
    std::unique_ptr<QTextDocument> tall;
};

// Every block's box and lines, and the document's size, as the two layouts have them.
void expectSamePlaces(const Pair &p)
{
    // Asking for the size makes Qt lay the document out to its end. The line checks below read the
    // blocks' own QTextLayouts, which do not start any laying out themselves.
    EXPECT_EQ(p.tall->documentLayout()->documentSize(), p.qt->documentLayout()->documentSize());
    // An ASSERT, because the loop below walks both documents in step but ends on Qt's blocks
    // alone; with fewer blocks on the tall side it would go on with invalid ones.
    ASSERT_EQ(p.tall->blockCount(), p.qt->blockCount());
    QTextBlock a = p.qt->begin();
    QTextBlock b = p.tall->begin();
    for (; a.isValid(); a = a.next(), b = b.next()) {
        SCOPED_TRACE(a.text().left(40).toStdString());
        // QRectF's comparison is approximate, so the last digits of a rounded sum may differ,
        // while a visible shift still fails.
        EXPECT_EQ(p.tall->documentLayout()->blockBoundingRect(b),
                  p.qt->documentLayout()->blockBoundingRect(a));
        // Stops here on a different count, since the loop below uses one index for the lines of
        // both blocks.
        ASSERT_EQ(b.layout()->lineCount(), a.layout()->lineCount());
        for (int i = 0; i < a.layout()->lineCount(); ++i) {
            EXPECT_EQ(b.layout()->lineAt(i).rect(), a.layout()->lineAt(i).rect()) << "line " << i;
            EXPECT_EQ(b.layout()->lineAt(i).textStart(), a.layout()->lineAt(i).textStart());
        }
    }
}

// Draws the document from its origin onto white, cut off at the given size. A caret of -1 draws
// none, and with a negative from no selection is added and to is not read.
QImage picture(QTextDocument *doc, int width, int height, int caret = -1, int from = -1,
               int to = -1)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(0, 0, width, height);
    // Text without a colour of its own takes the palette's; fixing it to black keeps the picture
    // independent of the platform's theme.
    context.palette.setColor(QPalette::Text, Qt::black);
    context.cursorPosition = caret;
    if (from >= 0) {
        QAbstractTextDocumentLayout::Selection selection;
        selection.cursor = QTextCursor(doc);
        // The first call moves anchor and cursor together, the second leaves the anchor behind, so
        // the selection covers the characters between from and to.
        selection.cursor.setPosition(from);
        selection.cursor.setPosition(to, QTextCursor::KeepAnchor);
        selection.format.setBackground(Qt::darkBlue);
        selection.format.setForeground(Qt::white);
        context.selections.append(selection);
    }
    doc->documentLayout()->draw(&painter, context);
    return image;
}

// The pixels of two pictures whose colours differ by more than the rasterizer's rounding (a
// glyph filled from its outline at another offset may shade an edge pixel one level apart).
int differentPixels(const QImage &a, const QImage &b)
{
    // Callers compare the result with 0, so -1 makes pictures of different sizes fail without
    // reading a pixel outside the smaller one.
    if (a.size() != b.size())
        return -1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // The whole condition is one bool, so a pixel adds 1 at most, however many of its
            // channels differ. A red of 200 against 202 still passes; 200 against 203 counts.
            count += qAbs(qRed(p) - qRed(q)) > 2 || qAbs(qGreen(p) - qGreen(q)) > 2
                || qAbs(qBlue(p) - qBlue(q)) > 2;
        }
    }
    return count;
}

// One text with most of what the layouts must agree on: headings with ids, a presenter, a coloured
// span, the prompter's caret mark, a comment paragraph and mixed scripts. The escaped bytes are
// UTF-8, so the tests read the array through QString::fromUtf8.
const char kStories[]
    = "<p>Good evening. <b>Tonight</b> on the programme, the council and the harbour.</p>"
      "<h1 id=\"aaaaaaaaaaaa\" name=\"12\"><pagenum>[12]</pagenum>{Harbour fire}</h1>"
      "<p><storyPresenter>ANNA</storyPresenter></p>"
      "<p>Fire crews fought the blaze <span style=\"color:#FFF200\">all night</span> at the "
      "harbour, where the old warehouses stood empty for 12 years.<promptercursor/></p>"
      "<p type=\"comment\">[camera two]</p>"
      "<p>\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D and 12 "
      "\xD7\x98\xD7\x95\xD7\x91</p>"
      "<h1 id=\"bbbbbbbbbbbb\" name=\"13\">{Weather}</h1><p>Sunny spells and showers.</p>";

} // namespace

TEST(TallDocumentLayout, PlacesAndDrawsBlocksAsQtsLayoutDoes)
{
    struct Case
    {
        const char *what;
        QString html;
        int px;
        qreal width;
    };
    // Each width is chosen to force what the case names. Sixty letters w at 30 px cannot stand in
    // 300 px, where each would have 5 px, so both layouts have to deal with the overlong word in
    // the same way. The stories run at two font sizes, so their lines wrap at other words.
    const Case cases[] = {
        {"stories", QString::fromUtf8(kStories), 40, 700},
        {"large text", QString::fromUtf8(kStories), 140, 1000},
        {"margins, indents and alignment",
         QStringLiteral("<p style=\"margin-top:30px;margin-bottom:7px\">one two three four</p>"
                        "<p style=\"margin-top:3px;margin-left:40px;text-indent:25px\">five six "
                        "seven eight nine ten eleven twelve</p>"
                        "<p align=\"center\">centred words in a line</p>"
                        "<p align=\"right\">right words</p>"
                        "<p align=\"justify\">justified words that run over more than one line "
                        "of the page so that the spaces stretch</p>"
                        "<p dir=\"rtl\">\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D words</p>"),
         30, 500},
        {"line heights",
         QStringLiteral("<p style=\"line-height:150%\">tall lines of words that wrap onto a "
                        "second line and a third line</p>"
                        "<p style=\"line-height:20px\">fixed lines of words that wrap onto a "
                        "second line</p><p>plain</p>"),
         30, 300},
        {"breaks, empty blocks and tabs",
         QStringLiteral("<p>one<br>two<br><br>three</p><p></p><p>\tfour\tfive</p><div></div>"
                        "<p>six</p>"),
         30, 400},
        {"a word wider than the line", QStringLiteral("<p>short %1 end</p>").arg(QString(60, u'w')),
         30, 300},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Pair p(c.html, c.px, c.width);
        expectSamePlaces(p);
        // Both pictures take their size from Qt's document, so they can be compared pixel by
        // pixel. The extra 10 px each way show anything drawn just past the right or bottom edge.
        const int height = int(p.qt->documentLayout()->documentSize().height()) + 10;
        const int width = int(c.width) + 10;
        EXPECT_EQ(differentPixels(picture(p.tall.get(), width, height),
                                  picture(p.qt.get(), width, height)),
                  0);
        // The caret and a selection over two blocks.
        const int caret = p.qt->characterCount() / 3;
        // With 300 characters the caret and the selection's start stand at 100 and its end at 200,
        // so text before, inside and after the selection is compared in one picture.
        const int to = p.qt->characterCount() * 2 / 3;
        EXPECT_EQ(differentPixels(picture(p.tall.get(), width, height, caret, caret, to),
                                  picture(p.qt.get(), width, height, caret, caret, to)),
                  0);
    }
}

TEST(TallDocumentLayout, ListsStandWhereQtPutsThemWithTheirMarkers)
{
    // The second list has a list directly inside it, so a deeper indent and its marker are
    // covered, and the last paragraph shows where text goes on after the lists.
    Pair p(QStringLiteral("<ol><li>first item</li><li>second item</li></ol><ul><li>dot</li>"
                          "<ul><li>inner</li></ul></ul><p>after</p>"),
           30, 500);
    expectSamePlaces(p);
    // A marker stands before each item's text: ink left of every item's first line.
    const QImage image = picture(p.tall.get(), 510, 400);
    for (QTextBlock b = p.tall->begin(); b.isValid(); b = b.next()) {
        // The paragraph after the lists belongs to none, so it has no marker to look for.
        if (!b.textList())
            continue;
        SCOPED_TRACE(b.text().toStdString());
        // A line's rectangle is relative to its block's layout. Adding the layout's position gives
        // document coordinates, which are also the picture's, since it is drawn from the origin.
        const QRectF line = b.layout()->lineAt(0).rect().translated(b.layout()->position());
        int ink = 0;
        for (int y = int(line.top()); y < int(line.bottom()); ++y)
            for (int x = 0; x < int(line.left()); ++x)
                ink += qGray(image.pixel(x, y)) < 128;
        // The count covers the strip from the picture's left edge to the start of the text, over
        // the height of the first line. Asking for more than 10 dark pixels keeps a few stray ones
        // from passing as a marker.
        EXPECT_GT(ink, 10);
    }
}

TEST(TallDocumentLayout, HitsTheCharactersQtsLayoutHits)
{
    Pair p(QString::fromUtf8(kStories), 40, 700);
    const qreal height = p.qt->documentLayout()->documentSize().height();
    // The grid begins above and left of the document and ends below it and right of its 700 px, so
    // points that hit no text are compared as well.
    for (qreal y = -20; y < height + 40; y += 7) {
        for (qreal x = -10; x < 720; x += 23) {
            SCOPED_TRACE(testing::Message() << x << ", " << y);
            for (const Qt::HitTestAccuracy accuracy : {Qt::FuzzyHit, Qt::ExactHit}) {
                const int qt = p.qt->documentLayout()->hitTest(QPointF(x, y), accuracy);
                const int tall = p.tall->documentLayout()->hitTest(QPointF(x, y), accuracy);
                // Between blocks Qt's fuzzy hit may take either neighbour: the same block or
                // the next line's start.
                if (accuracy == Qt::FuzzyHit && qt != tall) {
                    // Both documents hold the same characters at the same positions, so Qt's
                    // document can look up the block for either answer.
                    const QTextBlock a = p.qt->findBlock(qt);
                    const QTextBlock b = p.qt->findBlock(tall);
                    EXPECT_LE(qAbs(a.blockNumber() - b.blockNumber()), 1) << qt << " " << tall;
                } else {
                    // Exact hits have no such leeway: where Qt answers -1 because no character
                    // lies under the point, the tall layout must do so too.
                    EXPECT_EQ(tall, qt);
                }
            }
        }
    }
}

TEST(TallDocumentLayout, FollowsEditsAsQtsLayoutDoes)
{
    // The text stands there twice, and the searches below find the first copy. What an edit
    // changes there has to move all the blocks of the second copy.
    Pair p(QString::fromUtf8(kStories) + QString::fromUtf8(kStories), 40, 700);
    struct Step
    {
        const char *what;
        std::function<void(QTextDocument *)> edit;
    };
    // A character's index in the plain text is also its position in the document, since a block's
    // end takes one character in both.
    const auto at = [](QTextDocument *doc, const char *text) {
        QTextCursor c(doc);
        c.setPosition(doc->toPlainText().indexOf(QLatin1String(text)));
        return c;
    };
    // The steps build on each other: each edits what the one before left. The line break comes
    // before the deletion that removes the first "Tonight", and the step that leaves one word
    // comes last, as nothing could be searched for after it.
    const Step steps[] = {
        {"typing that wraps a line",
         [&](QTextDocument *d) { at(d, "Sunny").insertText(QStringLiteral("Heavy rain, ")); }},
        {"a new block", [&](QTextDocument *d) { at(d, "at the harbour").insertBlock(); }},
        {"a line break",
         [&](QTextDocument *d) { at(d, "Tonight").insertText(QString(QChar::LineSeparator)); }},
        {"deleting across blocks",
         [&](QTextDocument *d) {
             QTextCursor c = at(d, "Good evening");
             // The selection runs from the first paragraph over the heading and the presenter up
             // to the text of a later block, so whole blocks vanish and the remains are joined
             // into one.
             c.setPosition(d->toPlainText().indexOf(QLatin1String("Fire crews")),
                           QTextCursor::KeepAnchor);
             c.removeSelectedText();
         }},
        {"a block's margins",
         [&](QTextDocument *d) {
             QTextCursor c = at(d, "Sunny");
             QTextBlockFormat f;
             f.setTopMargin(55);
             f.setBottomMargin(12);
             // Merging changes only the two margins that are set. No character changes, so the
             // layout has to follow a change of format alone.
             c.mergeBlockFormat(f);
         }},
        {"a larger font in one block",
         [&](QTextDocument *d) {
             QTextCursor c = at(d, "[camera two]");
             c.select(QTextCursor::BlockUnderCursor);
             QTextCharFormat f;
             // From 40 px to 90 px, so the line grows to more than twice its height and everything
             // below moves down.
             f.setProperty(QTextFormat::FontPixelSize, 90);
             c.mergeCharFormat(f);
         }},
        {"everything deleted but one word",
         [&](QTextDocument *d) {
             QTextCursor c(d);
             c.select(QTextCursor::Document);
             // Inserting over a selection replaces it, so removal and insertion reach the layout
             // as one edit.
             c.insertText(QStringLiteral("left"));
         }},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        s.edit(p.qt.get());
        s.edit(p.tall.get());
        // Checked first, so that an edit that landed elsewhere in one document shows as a text
        // difference and not as a row of wrong places.
        ASSERT_EQ(p.tall->toPlainText(), p.qt->toPlainText());
        expectSamePlaces(p);
    }
}

TEST(TallDocumentLayout, GoesOnPastWhereQtsLayoutEnds)
{
    // 40,000 blocks 1,000 px apart: 40 million px, past Qt's 2^25 (33,554,432).
    const int count = 40000;
    // Qt's layout cannot be the reference at this height, so there is no Pair here: the places are
    // checked against each other and against the known margin.
    QTextDocument doc;
    QFont font = doc.defaultFont();
    font.setPixelSize(60);
    doc.setDefaultFont(font);
    doc.setDocumentLayout(new TallDocumentLayout(&doc));
    {
        QTextCursor c(&doc);
        // Gathers some 80,000 insertions into one change, so the layout is told once at
        // endEditBlock and not after each of them.
        c.beginEditBlock();
        QTextBlockFormat spaced;
        spaced.setTopMargin(1000);
        for (int i = 0; i < count; ++i) {
            // The first block exists already and keeps its plain format, so only the other 39,999
            // carry the 1,000 px margin.
            if (i > 0)
                c.insertBlock(spaced);
            c.insertText(QStringLiteral("Line %1").arg(i));
        }
        c.endEditBlock();
    }
    doc.setTextWidth(800);
    QAbstractTextDocumentLayout *layout = doc.documentLayout();
    qreal previous = layout->blockBoundingRect(doc.begin()).top();
    for (QTextBlock b = doc.begin().next(); b.isValid(); b = b.next()) {
        const qreal top = layout->blockBoundingRect(b).top();
        // Strictly more than the margin, since the height of the line above comes on top of it.
        ASSERT_GT(top, previous + 1000) << b.text().toStdString();
        previous = top;
    }
    // The 39,999 margins alone make 39,999,000 px; the heights of the 60 px lines carry the last
    // block well past 40 million.
    EXPECT_GT(previous, 40e6);
    EXPECT_GT(layout->documentSize().height(), previous);

    // The last line is hit where it stands, and drawn there.
    const QTextBlock last = doc.lastBlock();
    const QRectF box = layout->blockBoundingRect(last);
    // Two pixels into the first letter at half the line's height, so an exact hit must give the
    // block's first position.
    EXPECT_EQ(layout->hitTest(box.topLeft() + QPointF(2, box.height() / 2), Qt::ExactHit),
              last.position());
    const QTextBlock middle = doc.findBlockByNumber(count / 2);
    const QTextLine line = middle.layout()->lineAt(0);
    // "Line " has five characters, so cursor place 5 is just before the number. Two pixels further
    // right is still far less than half a digit at 60 px, so 5 stays the nearest place.
    const QPointF fifth(line.cursorToX(5) + 2, line.y() + line.height() / 2);
    EXPECT_EQ(layout->hitTest(layout->blockBoundingRect(middle).topLeft() + fifth, Qt::FuzzyHit),
              middle.position() + 5); // "Line |20000"

    QImage image(800, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the picture is read.
        QPainter painter(&image);
        // Moves the painter so that the last block's top falls at y = 100 of the 300 px picture.
        // The clip is in document coordinates and so names the same stretch.
        painter.translate(0, -(box.top() - 100));
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, box.top() - 100, 800, 300);
        context.palette.setColor(QPalette::Text, Qt::black);
        layout->draw(&painter, context);
    }
    testsupport::TempDir dir;
    // With no picture of Qt's to compare with, the text is read back from the pixels. The line
    // before stands more than 1,000 px higher, so only the last one is in view.
    const QString read = testsupport::readText(image, dir.filePath(QStringLiteral("last.png")),
                                               {QStringLiteral("--psm"), QStringLiteral("6")});
    EXPECT_TRUE(read.contains(QStringLiteral("Line %1").arg(count - 1))) << read.toStdString();

    // An edit near the top moves the last line by what it added.
    QTextCursor c(&doc);
    c.movePosition(QTextCursor::End);
    const qreal before = layout->blockBoundingRect(doc.lastBlock()).top();
    c.setPosition(doc.findBlockByNumber(3).position());
    QTextBlockFormat taller;
    taller.setTopMargin(1500);
    // Replaces the whole format, which held nothing but the top margin. It goes from 1,000 to
    // 1,500 px, so every block below must move by exactly 500, even 40 million px down.
    c.setBlockFormat(taller);
    EXPECT_EQ(layout->blockBoundingRect(doc.lastBlock()).top(), before + 500);
}

TEST(TallDocumentLayout, StacksTableCellsAndTakesEveryKindOfBlock)
{
    const QString html = QStringLiteral(
        "<p>before</p><table border=\"1\"><tr><td>one</td><td>two<table><tr><td>inner</td>"
        "</tr></table></td></tr><tr><td colspan=\"2\">three</td></tr></table>"
        "<hr><p><img "
        "src=\"data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlE"
        "QVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==\" width=\"40\" height=\"30\"> picture</p>"
        "<ul><li>item</li></ul><p dir=\"rtl\">\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D</p><p></p>");
    // Only the text of Qt's copy is used here, at the end. Places are not compared, because the
    // tall layout sets the cells of a row one below the other where Qt sets them side by side.
    Pair p(html, 30, 400);
    QAbstractTextDocumentLayout *layout = p.tall->documentLayout();
    // Every block below the one before it, the cells in the order they are read.
    qreal bottom = 0;
    QStringList order;
    for (QTextBlock b = p.tall->begin(); b.isValid(); b = b.next()) {
        const QRectF r = layout->blockBoundingRect(b);
        // This holds for cells of one row too: "two" may not begin above the bottom of "one".
        EXPECT_GE(r.top(), bottom) << b.text().toStdString();
        bottom = r.bottom();
        if (!b.text().isEmpty())
            order.append(b.text());
    }
    // The nested table's "inner" comes right after the cell text it follows and before the next
    // row. Only the first five texts are compared.
    EXPECT_EQ(order.mid(0, 5),
              (QStringList {QStringLiteral("before"), QStringLiteral("one"), QStringLiteral("two"),
                            QStringLiteral("inner"), QStringLiteral("three")}));
    EXPECT_EQ(layout->frameBoundingRect(p.tall->rootFrame()).height(),
              layout->documentSize().height());
    // The picture takes its size in its line.
    const QTextBlock pictured = p.tall->findBlock(p.tall->toPlainText().indexOf(u"picture"));
    EXPECT_GE(pictured.layout()->lineAt(0).height(), 30);

    // Drawn and hit everywhere, through edits down to nothing and back.
    const auto everywhere = [&] {
        const QSizeF size = layout->documentSize();
        // The picture itself is not looked at; the call is there to run the drawing with a caret
        // and a selection. After the deletion these positions lie past the end of the text, and
        // drawing has to cope with that.
        picture(p.tall.get(), int(size.width()), int(size.height()) + 20, 3, 2, 30);
        for (qreal y = -10; y < size.height() + 20; y += 9)
            for (qreal x = -10; x < size.width() + 20; x += 37) {
                // A fuzzy hit must name a real position even for points outside the document. A
                // failed ASSERT leaves only this lambda, and the test goes on after it.
                const int at = layout->hitTest(QPointF(x, y), Qt::FuzzyHit);
                ASSERT_GE(at, 0);
                ASSERT_LT(at, p.tall->characterCount());
            }
    };
    everywhere();
    QTextCursor c(p.tall.get());
    c.select(QTextCursor::Document);
    c.removeSelectedText();
    everywhere();
    EXPECT_EQ(layout->hitTest(QPointF(5, 5), Qt::FuzzyHit), 0);
    // One undo has to bring back the whole deletion, tables, list and picture included; the text
    // is then compared with Qt's copy, which was never edited.
    p.tall->undo();
    everywhere();
    EXPECT_EQ(p.tall->toPlainText(), p.qt->toPlainText());
}

TEST(TallDocumentLayout, ANewWidthIsLaidOutInStepsToWhatItWouldBeAtOnce)
{
    // Long paragraphs that wrap differently at each width.
    QString html;
    // So many paragraphs that a new width cannot be finished in one go; the check further down
    // fails if they ever become too few.
    for (int i = 0; i < 3000; ++i)
        html += QStringLiteral("<p>Paragraph %1 of the council meeting on the harbour budget, "
                               "read in full.</p>")
                    .arg(i);
    Pair p(html, 40, 900);
    auto *layout = qobject_cast<TallDocumentLayout *>(p.tall->documentLayout());
    ASSERT_TRUE(layout);
    p.tall->setTextWidth(500);
    // The blocks not reached yet follow on below the ones laid out: every block below the one
    // before it, and the window answers hits meanwhile.
    qreal bottom = 0;
    // Run straight after the change of width, so the walk crosses from blocks with new lines into
    // blocks still waiting for theirs.
    for (QTextBlock b = p.tall->begin(); b.isValid(); b = b.next()) {
        const QRectF r = layout->blockBoundingRect(b);
        ASSERT_GE(r.top(), bottom) << b.blockNumber();
        bottom = r.bottom();
    }
    // Five pixels above the bottom of the last block, the part of the document that is reached
    // last.
    EXPECT_GE(layout->hitTest(QPointF(10, bottom - 5), Qt::FuzzyHit), 0);
    // An edit meanwhile finishes it and still lands.
    QTextCursor c(p.tall.get());
    c.movePosition(QTextCursor::End);
    c.insertText(QStringLiteral(" The end."));
    p.qt->setTextWidth(500);
    QTextCursor d(p.qt.get());
    d.movePosition(QTextCursor::End);
    d.insertText(QStringLiteral(" The end."));
    // No event loop has run since the width was set, so it must be the edit that finished the
    // laying out.
    EXPECT_TRUE(layout->isLaidOutWhole());
    expectSamePlaces(p);

    // Left to the event loop, the steps end where laying out at once ends.
    p.tall->setTextWidth(700);
    p.qt->setTextWidth(700);
    // Without this check the wait below could pass at once and the steps would go untested.
    EXPECT_FALSE(layout->isLaidOutWhole()) << "laid out at once: too few blocks to need steps";
    // Runs the event loop, where the remaining steps are done, and returns as soon as the layout
    // is whole; 60 seconds is only the upper limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return layout->isLaidOutWhole(); }, 60000));
    expectSamePlaces(p);
}
