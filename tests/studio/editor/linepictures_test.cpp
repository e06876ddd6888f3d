// The editor's line pictures: what the view shows with them, after every kind of change, is what
// drawing everything again shows, pixel for pixel; and they stay within their memory budget.
#include <studio/editor/editorpane.h>
#include <studio/editor/linepictures.h>
#include <studio/editor/scripteditor.h>

#include <common/TAyarStudio.h>

#include <support/tempdir.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace studio;

namespace {

const char kScript[]
    = "<p>Good evening. <b>Tonight</b> on the programme, the council and the harbour, the "
      "weather and the match.</p>"
      "<h1 id=\"aaaaaaaaaaaa\" name=\"12\"><pagenum>[12]</pagenum>{Harbour fire}</h1>"
      "<p><storyPresenter>ANNA</storyPresenter></p>"
      "<p>Fire crews fought the blaze <span style=\"color:#FFF200\">all night</span> at the "
      "harbour, where the old warehouses stood empty for 12 years before the council sold them."
      "<promptercursor/></p>"
      "<p type=\"comment\">[camera two]</p>"
      "<p>\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D and \xD7\x91\xD7\x95"
      "\xD7\xA7\xD7\xA8 12 \xD7\x98\xD7\x95\xD7\x91 \xD7\x9C\xD7\x9B\xD7\x95\xD7\x9C\xD7\x9D</p>"
      "<h1 id=\"bbbbbbbbbbbb\" name=\"13\">{Weather}</h1><p>Sunny spells and showers, then "
      "rain from the west by the evening, and a cold night.</p>";

// An editor pane with its settings, shown and active.
struct Studio
{
    explicit Studio(const QString &font = {})
    {
        TAyar::SetGlobal(&ayar);
        ayar.DizinCalisma = dir.path() + u'/';
        ayar.Editor_DefaultFont = font;
        ayar.Editor_DefaultFontSize = 140; // 70 px at half scale: drawn from outlines
        ayar.Editor_BaslikOran = 100;
        pane = std::make_unique<EditorPane>(ayar, durum);
        pane->resize(1300, 1000);
        pane->show();
        pane->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(pane.get(), 5000));
        editor()->setScriptHtml(QString::fromUtf8(kScript));
        editor()->setZoom(50);
        editor()->setFocus();
        settle();
    }
    ~Studio()
    {
        pane.reset();
        TAyar::SetGlobal(nullptr);
    }
    ScriptEditor *editor() const { return pane->Editor; }

    // The changes of the last step painted, as the event loop does, without running timers (the
    // carets blink on timers).
    static void settle()
    {
        QApplication::sendPostedEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }

    // What the window shows now in the editor's viewport (its own repaints, some partial).
    QImage onScreen() const
    {
        QWidget *viewport = editor()->viewport();
        const QPoint at = viewport->mapTo(pane.get(), QPoint(0, 0));
        return pane->screen()
            ->grabWindow(pane->winId(), at.x(), at.y(), viewport->width(), viewport->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // The whole viewport painted at once, with or without the pictures.
    QImage painted(bool pictures) const
    {
        editor()->setLinePictures(pictures);
        const QImage image
            = editor()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        editor()->setLinePictures(true);
        return image;
    }

    // Expects what the window shows, and the viewport painted at once, with the pictures to be
    // what they are without them (the window repainted whole). On a difference the four images
    // are saved as name-*.png in QUILLON_SHOT_DIR, else in the temporary folder. Returns the
    // viewport painted without the pictures.
    QImage expectShownAsDrawn(const QString &name) const;

    testsupport::TempDir dir;
    TAyarStudio ayar;
    TAyarDurum durum;
    std::unique_ptr<EditorPane> pane;
};

// Pixels that differ by more than a rounding: glyph outlines are filled in 1/64 pixel steps from
// floating-point positions, so the same line drawn at another offset may change an edge pixel by a
// few levels (1/64 of a pixel's coverage is 4 levels; Qt's own partial repaints do the same). The
// two outer columns on each side are left out: Qt's dashed focus frame runs there, and its dashes
// follow the document's height, so a partial repaint of Qt's own leaves the old dashes above and
// below what it repaints.
int DifferentPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return a.width() * a.height() + 1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 2; x < a.width() - 2; ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            n += std::abs(qRed(p) - qRed(q)) > 6 || std::abs(qGreen(p) - qGreen(q)) > 6
                || std::abs(qBlue(p) - qBlue(q)) > 6;
        }
    return n;
}

QImage Studio::expectShownAsDrawn(const QString &name) const
{
    const QImage screen = onScreen();
    const QImage whole = painted(true);
    const QImage drawn = painted(false);
    editor()->setLinePictures(false);
    editor()->viewport()->repaint();
    const QImage screenDrawn = onScreen();
    editor()->setLinePictures(true);
    EXPECT_EQ(DifferentPixels(screen, screenDrawn), 0);
    EXPECT_EQ(DifferentPixels(whole, drawn), 0);
    if (::testing::Test::HasFailure()) {
        const QString to = qEnvironmentVariableIsSet("QUILLON_SHOT_DIR")
            ? qEnvironmentVariable("QUILLON_SHOT_DIR")
            : dir.path();
        screen.save(to + u'/' + name + QStringLiteral("-screen.png"));
        screenDrawn.save(to + u'/' + name + QStringLiteral("-screen-drawn.png"));
        whole.save(to + u'/' + name + QStringLiteral("-whole.png"));
        drawn.save(to + u'/' + name + QStringLiteral("-drawn.png"));
    }
    return drawn;
}

// The number of distinct colours: a blank or single-colour picture proves nothing.
int Colours(const QImage &image)
{
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            seen.insert(image.pixel(x, y));
    return int(seen.size());
}

void Key(ScriptEditor *editor, int key, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(editor, &press);
}

QTextBlock BlockHolding(QTextDocument *doc, const QString &text)
{
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        if (b.text().contains(text))
            return b;
    return {};
}

} // namespace

TEST(LinePictures, TheViewShowsWhatDrawingEverythingShowsAfterEveryChange)
{
    Studio s;
    ScriptEditor *e = s.editor();
    QTextDocument *doc = e->document();
    ASSERT_TRUE(e->hasFocus());

    const QString kHebrew = QString::fromUtf8("\xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D and");
    const auto caretIn = [&](const QString &text, int offset) {
        QTextCursor c(doc);
        c.setPosition(BlockHolding(doc, text).position() + offset);
        e->setTextCursor(c);
    };
    const auto editAway = [&](const QString &text, int offset, const QString &insert) {
        // A change made by another cursor, away from the caret's line.
        QTextCursor c(doc);
        c.setPosition(BlockHolding(doc, text).position() + offset);
        c.insertText(insert);
    };

    struct Step
    {
        const char *what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"first shown", [] {}},
        {"caret in the first paragraph", [&] { caretIn(QStringLiteral("Good evening"), 5); }},
        {"typed at the caret",
         [&] {
             for (const char c : {'x', 'y', 'z'})
                 Key(e, Qt::Key_X, QString(QChar::fromLatin1(c)));
         }},
        {"scrolled to the harbour story",
         [&] {
             const QTextBlock b = BlockHolding(doc, QStringLiteral("Fire crews"));
             e->setScrollTop(int(doc->documentLayout()->blockBoundingRect(b).top()) - 40);
         }},
        {"a line away from the caret edited (the same length)",
         [&] {
             QTextCursor c(doc);
             const QTextBlock b = BlockHolding(doc, QStringLiteral("Fire crews"));
             c.setPosition(b.position());
             c.setPosition(b.position() + 4, QTextCursor::KeepAnchor);
             c.insertText(QStringLiteral("Wind"));
         }},
        {"digits changed away from the caret (every width the same)",
         [&] {
             QTextCursor c(doc);
             const QTextBlock b = BlockHolding(doc, QStringLiteral("for 12 years"));
             const int at = b.position() + int(b.text().indexOf(QStringLiteral("12")));
             c.setPosition(at);
             c.setPosition(at + 2, QTextCursor::KeepAnchor);
             c.insertText(QStringLiteral("47"));
         }},
        {"a word coloured away from the caret",
         [&] {
             QTextCursor c(doc);
             const QTextBlock b = BlockHolding(doc, QStringLiteral("for 47 years"));
             const int at = b.position() + int(b.text().indexOf(QStringLiteral("years")));
             c.setPosition(at);
             c.setPosition(at + 5, QTextCursor::KeepAnchor);
             QTextCharFormat red;
             red.setForeground(QColor(Qt::red));
             c.mergeCharFormat(red);
         }},
        {"digits changed in right-to-left text away from the caret",
         [&] {
             QTextCursor c(doc);
             const QTextBlock b = BlockHolding(doc, kHebrew);
             const int at = b.position() + int(b.text().indexOf(QStringLiteral("12")));
             c.setPosition(at);
             c.setPosition(at + 2, QTextCursor::KeepAnchor);
             c.insertText(QStringLiteral("47"));
         }},
        {"a word inserted away from the caret (lines wrap anew)",
         [&] { editAway(QStringLiteral("Wind crews"), 0, QStringLiteral("Brave ")); }},
        {"typed in right-to-left text",
         [&] {
             caretIn(kHebrew, 3);
             Key(e, Qt::Key_A, QStringLiteral("a"));
             Key(e, Qt::Key_B, QString::fromUtf8("\xD7\x91"));
         }},
        {"right-to-left text edited away from the caret",
         [&] {
             caretIn(QStringLiteral("Good evening"), 0);
             editAway(kHebrew, 0, QString::fromUtf8("\xD7\x90"));
         }},
        {"a selection over several lines",
         [&] {
             QTextCursor c(doc);
             c.setPosition(BlockHolding(doc, QStringLiteral("Good evening")).position() + 3);
             c.setPosition(BlockHolding(doc, QStringLiteral("Wind crews")).position() + 20,
                           QTextCursor::KeepAnchor);
             e->setTextCursor(c);
         }},
        {"the selection shrunk",
         [&] {
             QTextCursor c = e->textCursor();
             c.setPosition(c.anchor());
             c.setPosition(BlockHolding(doc, QStringLiteral("ANNA")).position() + 2,
                           QTextCursor::KeepAnchor);
             e->setTextCursor(c);
         }},
        {"the caret in a heading", [&] { caretIn(QStringLiteral("Weather"), 2); }},
        {"the heading's text changed away from the caret",
         [&] { editAway(QStringLiteral("Harbour fire"), 6, QStringLiteral("Big ")); }},
        {"undone", [&] { e->undo(); }},
        {"the reading-cursor marker put at the caret",
         [&] {
             caretIn(QStringLiteral("Sunny"), 6);
             e->insertHtml(QStringLiteral("<promptercursor/>"));
         }},
        {"scrolled down", [&] { e->setScrollTop(e->scrollTop() + 230); }},
        {"scrolled back", [&] { e->setScrollTop(0); }},
        {"zoom 100", [&] { e->setZoom(100); }},
        {"typed at 100 %", [&] { Key(e, Qt::Key_Q, QStringLiteral("q")); }},
        {"zoom 45", [&] { e->setZoom(45); }},
        {"zoom 10", [&] { e->setZoom(10); }},
        {"zoom 75", [&] { e->setZoom(75); }},
        {"page colour", [&] { s.pane->MenuSayfaRenkZeminColorSelected(0xFF3F48CC); }},
        {"line gap", [&] { s.pane->MenuDigerAralik->setCurrentIndex(0); }},
        {"typed after the style change", [&] { Key(e, Qt::Key_W, QStringLiteral("w")); }},
        {"focus gone (no highlight)", [&] { e->clearFocus(); }},
        {"focus back", [&] { e->setFocus(); }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        Studio::settle();
        const QImage drawn = s.expectShownAsDrawn(QStringLiteral("pictures"));
        ASSERT_GT(Colours(drawn), 4);
        if (HasFailure())
            return;
    }
}

// Stacked accents over capitals reach far above their line's box into the line before (in DejaVu
// Sans at 140 px, 17 px above a line 163 px high), a dot below a little below it: the view shows
// them whole, when everything is drawn and after an edit of either line.
TEST(LinePictures, GlyphsReachingPastTheirLineAreShownWhole)
{
    Studio s(QStringLiteral("DejaVu Sans"));
    ScriptEditor *e = s.editor();
    // The lines around the accents have no descenders: all ink between them is the accents'.
    const QString kAccents
        = QString::fromUtf8("\xE1\xBA\xB4 \xE1\xBB\x96 HA \xE1\xB9\xA8 \xC7\xBA");
    e->setScriptHtml(
        QStringLiteral("<p>NEWS AT TEN</p><p>%1</p><p>THE WEATHER</p><p>Good night</p>")
            .arg(kAccents));
    QTextDocument *doc = e->document(); // the script's own
    const auto typeAtEnd = [&](const QString &line, const QString &text) {
        QTextCursor c(doc);
        const QTextBlock b = BlockHolding(doc, line);
        c.setPosition(b.position() + b.length() - 1);
        e->setTextCursor(c);
        Key(e, Qt::Key_S, text);
    };
    struct Step
    {
        const char *what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"shown", [] {}},
        {"the line above edited",
         [&] { typeAtEnd(QStringLiteral("NEWS AT"), QStringLiteral("S")); }},
        {"the accented line edited", [&] { typeAtEnd(kAccents, QStringLiteral("H")); }},
        {"the line below edited",
         [&] { typeAtEnd(QStringLiteral("THE WEATHER"), QStringLiteral("S")); }},
        {"the first accented capital typed over (accents gone, then back)",
         [&] {
             QTextCursor c(doc);
             const QTextBlock b = BlockHolding(doc, QStringLiteral(" HA "));
             const bool plain = b.text().startsWith(u'A');
             c.setPosition(b.position());
             c.setPosition(b.position() + 1, QTextCursor::KeepAnchor);
             e->setTextCursor(c);
             Key(e, Qt::Key_A, plain ? kAccents.left(1) : QStringLiteral("A"));
         }},
    };
    for (const int zoom : {100, 50}) {
        e->setZoom(zoom);
        e->setScrollTop(0);
        Studio::settle();
        // The accents do reach into the line above: the rows between the two lines' text, about
        // 17 px at 100 %, hold their ink (counted against each row's first pixel).
        const QImage drawn = s.painted(false);
        const QTextBlock accented = BlockHolding(doc, QStringLiteral(" HA "));
        const int lineTop = e->mapFromScene(QPointF(0, accented.layout()->position().y())).y();
        int ink = 0;
        for (int y = lineTop - 12 * zoom / 100; y < lineTop; ++y)
            for (int x = 2; x < drawn.width() - 2; ++x)
                ink += std::abs(qGray(drawn.pixel(x, y)) - qGray(drawn.pixel(2, y))) > 60;
        ASSERT_GT(ink, 100 * zoom / 100 * zoom / 100) << "zoom " << zoom;

        for (const Step &step : steps) {
            SCOPED_TRACE(std::string(step.what) + " at " + std::to_string(zoom) + " %");
            step.change();
            Studio::settle();
            s.expectShownAsDrawn(QStringLiteral("accents"));
            if (HasFailure())
                return;
        }
    }
}

TEST(LinePictures, ALongScriptKeepsPicturesOfAFewScreensOnly)
{
    Studio s;
    ScriptEditor *e = s.editor();
    QString html;
    for (int story = 0; story < 300; ++story)
        html += QStringLiteral("<h1 id=\"%1\" name=\"%2\">{Story %2}</h1><p>The council met on "
                               "Tuesday to discuss the new budget for the coming year.</p>")
                    .arg(story, 12, 10, QLatin1Char('0'))
                    .arg(story + 1);
    e->setScriptHtml(html);
    e->setZoom(100);
    Studio::settle();
    const qint64 budget = qint64(4) * 4 * e->viewport()->width() * e->viewport()->height();
    QScrollBar *bar = e->verticalScrollBar();
    qint64 most = 0;
    for (int at = 0; at < bar->maximum(); at += e->viewport()->height()) {
        bar->setValue(at);
        Studio::settle();
        most = std::max(most, e->linePictureBytes());
    }
    EXPECT_GT(most, 0);
    EXPECT_LE(most, budget);
}

TEST(LinePictures, StripsRunFromLineTopToLineTopInWholePixels)
{
    QTextDocument doc;
    doc.setDocumentMargin(4);
    doc.setTextWidth(200);
    // No descenders: every glyph stays inside its line.
    doc.setPlainText(
        QStringLiteral("one two three four five six seven nine ten one two three\nshort"));
    const qreal bottom = doc.documentLayout()->documentSize().height();
    const QList<LineStrip> strips = LinePictures::strips(&doc, 0.5, 0, int(bottom), int(bottom));
    ASSERT_GE(strips.size(), 3);
    EXPECT_EQ(strips.first().top, 0); // the margin above the first line
    for (int i = 1; i < strips.size(); ++i)
        EXPECT_EQ(strips[i].top, strips[i - 1].bottom);
    // Each strip after the first starts at the first device row whose centre lies below a line's
    // top and draws that line's range only.
    QList<qreal> tops;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (int i = 0; i < b.layout()->lineCount(); ++i)
            tops.append(b.layout()->position().y() + b.layout()->lineAt(i).y());
    ASSERT_EQ(strips.size(), tops.size() + 1);
    for (int i = 1; i < strips.size(); ++i) {
        EXPECT_EQ(strips[i].top, int(std::ceil(0.5 * tops[i - 1] - 0.5)));
        EXPECT_GT(strips[i].from, tops[i - 1]);
        if (i < tops.size()) {
            EXPECT_LT(strips[i].to, tops[i]);
        }
    }
}
