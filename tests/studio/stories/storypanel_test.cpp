// The story list over a real script editor: titles, drags checked on the editor's text, search,
// the story edit dialog, the stories in the editor's view and the painted rows.

#include <common/TAyarStudio.h>
#include <newsroom/TAkis.h>
#include <studio/editor/scripteditor.h>
#include <studio/stories/THaberDuzenleEkran.h>
#include <studio/stories/storypanel.h>
#include <studio/stories/storytext.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using studio::ScriptEditor;
using studio::StoryPanel;

namespace {

// The story list beside an editor, both shown at a fixed size.
struct Bed
{
    // The global record is set before the panel is built. The editor and the panel are children of
    // window, which deletes them, so the raw pointers below own nothing.
    Bed()
    {
        TAyar::SetGlobal(&ayar); // the language lookup reads the record's texts
        window.resize(900, 500);
        editor = new ScriptEditor(&window);
        editor->setGeometry(300, 0, 600, 500);
        panel = new StoryPanel(editor, &window);
        panel->setGeometry(0, 0, 290, 500);
        panel->SetAkis(&akis);
        // The lambdas read the members through this, so a test can change connected or active
        // later and the panel sees the new value the next time it asks. A Bed must therefore not
        // be copied or moved.
        panel->SetEngine([this] { return connected; }, [this] { return active; });
        window.show();
        // EXPECT is used because a fatal ASSERT returns from the function, which GoogleTest does
        // not allow in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Calls the rebuild directly, so akis is filled on return and the tests need not wait for the
    // one-second timer.
    void Load(const QString &html)
    {
        editor->setScriptHtml(html);
        panel->HaberListeGuncelle(-1);
    }

    QStringList Titles() const
    {
        QStringList t;
        for (const TAkisHaber *s : akis.Haberler)
            t << s->Baslik;
        return t;
    }

    // The editor's text as lines, objects left out.
    QString EditorLines() const
    {
        QString text = editor->plainText();
        text.remove(QChar::ObjectReplacementCharacter);
        // Empty lines are dropped, so the result shows just the order of the texts, for example
        // "S0|p0|S1|p1".
        return text.split(u'\n', Qt::SkipEmptyParts).join(u'|');
    }

    // Runs before the members are destroyed, so the global pointer never outlives ayar.
    ~Bed() { TAyar::SetGlobal(nullptr); }

    TAyarStudio ayar;
    QWidget window;
    ScriptEditor *editor = nullptr;
    StoryPanel *panel = nullptr;
    TAkis akis;
    bool connected = false;
    QString active;
};

// Story i gets the id "story" plus seven digits, for example story0000003, which has the 12
// characters of the ids the panel makes. With one paragraph per story, the heading of story i is
// block 2*i of the document.
QString Stories(int count, int paragraphs = 1)
{
    QString html;
    for (int i = 0; i < count; ++i) {
        html
            += QStringLiteral("<h1 id=\"story%1\">S%2</h1>").arg(i, 7, 10, QLatin1Char('0')).arg(i);
        for (int p = 0; p < paragraphs; ++p)
            html += QStringLiteral("<p>p%1</p>").arg(i);
    }
    return html;
}

// Answers the next modal dialog once, while the event loop runs.
class Answer
{
public:
    // Create it before the call that opens the dialog: a modal dialog blocks its caller, but its
    // nested event loop still runs this timer, which looks for the dialog every 20 ms.
    explicit Answer(std::function<void(QWidget *)> answer)
        : m_answer(std::move(answer))
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget *d = QApplication::activeModalWidget(); d && !answered) {
                // Set before the callback, because the callback may run the event loop again and a
                // further tick must not answer twice.
                answered = true;
                m_answer(d);
            }
        });
        m_timer.start();
    }
    // Tests assert this after the call, so a dialog that never opened is a failure and not a
    // silent pass.
    bool answered = false;

private:
    std::function<void(QWidget *)> m_answer;
    QTimer m_timer;
};

} // namespace

TEST(StoryTitle, HeadingsListAsTheReaderExpects)
{
    struct Case
    {
        QString heading; // inner HTML of the heading
        QString page; // its name attribute
        QString title;
        QString number;
    };
    const QString longText(150, u'x');
    // A bracketed prefix is dropped from the title only when it equals the name attribute: "[12]"
    // goes with name 12 but stays with name 13, and "[ 4 ]" matches 4 despite its spaces. Braces
    // go only as a pair. 150 characters are cut to 100, and breaks, tabs and runs of spaces become
    // one space. Without a page the number is the row's position, here 1.
    const Case cases[] = {
        {QStringLiteral("<pagenum>[12]</pagenum> Weather"), QStringLiteral("12"),
         QStringLiteral("Weather"), QStringLiteral("12")},
        {QStringLiteral("<pagenum>[12]</pagenum> Weather"), QStringLiteral("13"),
         QStringLiteral("[12] Weather"), QStringLiteral("13")},
        {QStringLiteral("{Opening}"), QString(), QStringLiteral("Opening"), QStringLiteral("1")},
        {QStringLiteral("{Opening"), QString(), QStringLiteral("{Opening"), QStringLiteral("1")},
        {QStringLiteral("[ 4 ] {Sport}"), QStringLiteral("4"), QStringLiteral("Sport"),
         QStringLiteral("4")},
        {longText, QString(), longText.left(100), QStringLiteral("1")},
        {QStringLiteral("Line<br>two\tthree&nbsp;&nbsp;four     five"), QString(),
         QStringLiteral("Line two three four five"), QStringLiteral("1")},
    };
    Bed bed;
    for (const Case &c : cases) {
        const QString name
            = c.page.isEmpty() ? QString() : QStringLiteral(" name=\"%1\"").arg(c.page);
        // The attribute is left out altogether when the case has no page, which differs from an
        // empty name.
        bed.Load(QStringLiteral("<h1%1>%2</h1><p>text</p>").arg(name, c.heading));
        ASSERT_EQ(bed.akis.Haberler.size(), 1) << c.heading.toStdString();
        EXPECT_EQ(bed.akis.Haberler[0]->Baslik, c.title) << c.heading.toStdString();
        EXPECT_EQ(bed.panel->HaberListeModel->index(0, 0).data().toString(), c.number);
        // Every heading got a 12-character id, and the document now counts as modified.
        EXPECT_EQ(bed.akis.Haberler[0]->Kod.size(), 12);
        // The ids are written into the document itself, so merely listing a script without ids
        // changes it.
        EXPECT_TRUE(bed.editor->isModified());
    }
}

TEST(StoryList, RebuildsOneSecondAfterTheLastEdit)
{
    Bed bed;
    bed.Load(Stories(3));
    EXPECT_EQ(bed.Titles(), (QStringList {"S0", "S1", "S2"}));
    QTextCursor c(bed.editor->document());
    // Blocks 0 and 1 are S0 and p0, so block 2 is the heading S1 and typing at its start gives
    // "XS1".
    c.setPosition(bed.editor->document()->findBlockByNumber(2).position());
    c.insertText(QStringLiteral("X"));
    // Straight after the edit the timer runs and the titles are still the old ones: an edit only
    // schedules the rebuild.
    EXPECT_TRUE(bed.panel->HaberListeGuncelleSaat->isActive());
    EXPECT_EQ(bed.Titles(), (QStringList {"S0", "S1", "S2"}));
    // The limit is far above the one second the rebuild takes, so a slow machine does not fail the
    // test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bed.Titles()[1] == u"XS1"; }, 10000));
}

TEST(StoryList, IdsGivenByARebuildStartNoSecondRebuild)
{
    Bed bed;
    bed.Load(QStringLiteral("<h1>One</h1><p>a</p><h1>Two</h1><p>b</p>"));
    ASSERT_EQ(bed.akis.Haberler.size(), 2);
    EXPECT_EQ(bed.akis.Haberler[0]->Kod.size(), 12);
    // Writing the ids is a document change too. If it started the timer as typing does, a rebuild
    // would cause another one.
    EXPECT_FALSE(bed.panel->HaberListeGuncelleSaat->isActive());
}

TEST(StoryList, DragsMoveTheStoriesInTheEditor)
{
    struct Case
    {
        int from; // the dragged row
        int over; // the row under the pointer
        bool upper; // the pointer on its upper half
        QString lines; // the editor's text afterwards
        int selected;
    };
    const QString unchanged = QStringLiteral("S0|p0|S1|p1|S2|p2|S3|p3");
    // The upper half means before the row under the pointer, the lower half after it. Dragging 1
    // onto the upper half of 3 puts S1 between S2 and S3, so it ends at row 2. Below row 0, above
    // row 2 and on itself all describe the place row 1 already has, so nothing moves. The
    // selection follows the moved story.
    const Case cases[] = {
        {1, 3, true, QStringLiteral("S0|p0|S2|p2|S1|p1|S3|p3"), 2},
        {1, 0, false, unchanged, 1},
        {1, 2, true, unchanged, 1},
        {1, 1, true, unchanged, 1},
        {1, 1, false, unchanged, 1},
        {2, 0, true, QStringLiteral("S2|p2|S0|p0|S1|p1|S3|p3"), 0},
        {0, 3, false, QStringLiteral("S1|p1|S2|p2|S3|p3|S0|p0"), 3},
        {3, 0, false, QStringLiteral("S0|p0|S3|p3|S1|p1|S2|p2"), 1},
    };
    for (const Case &c : cases) {
        Bed bed;
        bed.Load(Stories(4));
        // HaberListeDragOver receives only a point, so the story being dragged is the selected
        // one.
        bed.panel->HaberListe->selectRow(c.from);
        const QRect cell
            = bed.panel->HaberListe->visualRect(bed.panel->HaberListeModel->index(c.over, 0));
        // Two pixels inside the cell's edge is clearly in the wanted half and still within the
        // row.
        const QPoint at(cell.center().x(), c.upper ? cell.top() + 2 : cell.bottom() - 2);
        ASSERT_TRUE(bed.panel->HaberListeDragOver(at));
        // Takes no position: the drop uses what the last HaberListeDragOver found, so the two must
        // be called in this order.
        bed.panel->HaberListeDragDrop();
        EXPECT_EQ(bed.EditorLines(), c.lines) << c.from << " over " << c.over;
        // The expected titles come from the same string with the paragraphs cut out: "S0|p0|S2|p2"
        // becomes "S0|S2". The list and the editor must agree after the move.
        EXPECT_EQ(bed.Titles().join(u'|'), QString(c.lines).remove(QRegularExpression("\\|p\\d")))
            << c.from << " over " << c.over;
        EXPECT_EQ(bed.panel->SeciliSira(), c.selected) << c.from << " over " << c.over;
        EXPECT_FALSE(bed.panel->HaberListeTasiCizgi->isVisible());
        // The move is one step of the editor's undo.
        if (c.lines != unchanged) {
            bed.editor->undo();
            EXPECT_EQ(bed.EditorLines(), unchanged);
        }
    }
}

TEST(StoryList, TheMoveButtonsMoveTheSelectedStoryOnePlace)
{
    struct Case
    {
        int from;
        bool up;
        const char *lines;
        int selected;
    };
    // The last two cases are the ends of the list: the first story can't go up nor the last one
    // down, and both keep their place and their selection.
    const Case cases[] = {
        {1, true, "S1|p1|S0|p0|S2|p2", 0},
        {1, false, "S0|p0|S2|p2|S1|p1", 2},
        {0, true, "S0|p0|S1|p1|S2|p2", 0},
        {2, false, "S0|p0|S1|p1|S2|p2", 2},
    };
    for (const Case &c : cases) {
        Bed bed;
        bed.Load(Stories(3));
        bed.panel->HaberListe->selectRow(c.from);
        (c.up ? bed.panel->HaberListeTasiYukari : bed.panel->HaberListeTasiAsagi)->click();
        EXPECT_EQ(bed.EditorLines(), QString::fromLatin1(c.lines)) << c.from << " " << c.up;
        EXPECT_EQ(bed.panel->SeciliSira(), c.selected) << c.from << " " << c.up;
    }
}

TEST(StoryList, ADragOverNoRowIsRefused)
{
    Bed bed;
    bed.Load(Stories(2));
    bed.panel->HaberListe->selectRow(0);
    // Two rows end well above y = 400, so the point lies on the empty part of the list.
    EXPECT_FALSE(bed.panel->HaberListeDragOver(QPoint(10, 400)));
    EXPECT_FALSE(bed.panel->HaberListeTasiCizgi->isVisible());
}

TEST(StoryList, SearchGoesForwardAndWraps)
{
    struct Case
    {
        int selected;
        QString text;
        int found;
    };
    // The search begins after the selected row and goes round. From row 2, "sport" finds row 3;
    // from row 3 it passes the end and finds row 1. "SPORTS" from row 1 stays there, because
    // "sport results" does not contain it. With no selection it starts at the top. A text without
    // a match and a blank text leave the selection alone.
    const Case cases[] = {
        {2, QStringLiteral("sport"), 3},  {3, QStringLiteral("sport"), 1},
        {1, QStringLiteral("SPORTS"), 1}, {-1, QStringLiteral("weather"), 2},
        {4, QStringLiteral("xyz"), 4},    {0, QStringLiteral("  "), 0},
    };
    Bed bed;
    bed.Load(QStringLiteral("<h1>Opening</h1><h1>Sports</h1><h1>Weather</h1>"
                            "<h1>sport results</h1><h1>Closing</h1>"));
    for (const Case &c : cases) {
        // Without this, the row found by the previous case would be the starting point of the case
        // that wants no selection.
        bed.panel->HaberListe->clearSelection();
        if (c.selected >= 0)
            bed.panel->HaberListe->selectRow(c.selected);
        bed.panel->StoryAra->setText(c.text);
        bed.panel->StoryAraBulClick();
        EXPECT_EQ(bed.panel->SeciliSira(), c.found) << c.text.toStdString() << c.selected;
    }
}

TEST(StoryList, SearchFollowsTurkishLetterCase)
{
    struct Case
    {
        QString text;
        int found;
    };
    // In Turkish "I" pairs with "ı" and "İ" with "i". So "ırak" finds "IRAK", while "irak" finds
    // nothing and the cleared selection stays at -1. An ordinary case-insensitive comparison would
    // give other results here.
    const Case cases[] = {
        {QStringLiteral("ırak"), 0},
        {QStringLiteral("istanbul"), 1},
        {QStringLiteral("İSTANBUL"), 1},
        {QStringLiteral("irak"), -1}, // "I" is the capital of the dotless "ı"
        {QStringLiteral("ırmak"), 2},
    };
    Bed bed;
    // Set explicitly, so the result does not depend on the locale of the machine running the test.
    bed.panel->AraDil = QLocale(QLocale::Turkish, QLocale::Turkey);
    bed.Load(QStringLiteral("<h1>IRAK SEÇİMİ</h1><h1>İstanbul trafiği</h1><h1>Irmak taştı</h1>"));
    for (const Case &c : cases) {
        bed.panel->HaberListe->clearSelection();
        bed.panel->StoryAra->setText(c.text);
        bed.panel->StoryAraBulClick();
        EXPECT_EQ(bed.panel->SeciliSira(), c.found) << c.text.toStdString();
    }
}

TEST(StoryList, EnterSearchesAndEscapeClosesTheSearch)
{
    Bed bed;
    bed.Load(QStringLiteral("<h1>Opening</h1><h1>Sports</h1>"));
    bed.panel->StoryAraGoster->setChecked(true);
    // setChecked emits toggled but not clicked, so the click handler is called by hand.
    bed.panel->StoryAraGosterClick();
    EXPECT_TRUE(bed.panel->StoryAraPanel->isVisible());
    EXPECT_FALSE(bed.panel->StoryBaslik->isVisible());
    QTest::keyClicks(bed.panel->StoryAra, QStringLiteral("spo"));
    QTest::keyClick(bed.panel->StoryAra, Qt::Key_Return);
    EXPECT_EQ(bed.panel->SeciliSira(), 1);
    // The searched text stays selected after Enter, so the next typing replaces it.
    EXPECT_EQ(bed.panel->StoryAra->selectedText(), u"spo");
    QTest::keyClick(bed.panel->StoryAra, Qt::Key_Escape);
    // Escape also releases the toggle button, so the button's state and the panel's visibility
    // stay in step; the heading label returns in the panel's place.
    EXPECT_FALSE(bed.panel->StoryAraGoster->isChecked());
    EXPECT_FALSE(bed.panel->StoryAraPanel->isVisible());
    EXPECT_TRUE(bed.panel->StoryBaslik->isVisible());
}

TEST(StoryEdit, WritesTitleAndPageAsText)
{
    struct Case
    {
        QString title; // typed into the dialog; empty: left as it is
        QString page;
        QString listed; // the list's title afterwards
        QString html; // what the heading holds in the script
    };
    // Without a page, name is empty and there is no pagenum element. Page 7 is written twice, as
    // name="7" and as "[7]" in the element. In the last case the typed tags must remain text, so
    // both the title and the page appear escaped in the heading.
    const Case cases[] = {
        {QString(), QString(), QStringLiteral("Q&A <live>"),
         QStringLiteral("name=\"\">Q&amp;A &lt;live&gt;</h1>")},
        {QString(), QStringLiteral("7"), QStringLiteral("Q&A <live>"),
         QStringLiteral("name=\"7\"><pagenum>[7]</pagenum>Q&amp;A &lt;live&gt;</h1>")},
        {QStringLiteral("<b>News</b> & more"), QStringLiteral("<2>"),
         QStringLiteral("<b>News</b> & more"),
         QStringLiteral("name=\"&lt;2&gt;\"><pagenum>[&lt;2&gt;]</pagenum>&lt;b&gt;News&lt;/b&gt; "
                        "&amp; more</h1>")},
    };
    for (const Case &c : cases) {
        Bed bed;
        bed.Load(QStringLiteral("<h1 id=\"abcdefabcdef\">Q&amp;A &lt;live&gt;</h1><p>text</p>"
                                "<h1 id=\"bcdefabcdefa\">Second</h1>"));
        bed.panel->HaberListe->selectRow(0);
        QString seen;
        // Made before HaberListeDuzenleClick, which does not return until the dialog is closed;
        // the checks after it therefore see the finished edit.
        Answer answer([&](QWidget *d) {
            auto *dialog = qobject_cast<THaberDuzenleEkran *>(d);
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->windowTitle(), u"Edit Story");
            // Read before anything is typed: the field must offer the decoded title, with plain &
            // and < characters and no entities.
            seen = dialog->HaberBaslik->text();
            if (!c.title.isEmpty())
                dialog->HaberBaslik->setText(c.title);
            dialog->HaberSayfa->setText(c.page);
            dialog->Tamam->click();
        });
        bed.panel->HaberListeDuzenleClick();
        ASSERT_TRUE(answer.answered);
        EXPECT_EQ(seen, u"Q&A <live>");
        EXPECT_EQ(bed.akis.Haberler[0]->Baslik, c.listed);
        EXPECT_EQ(bed.akis.Haberler[0]->Sayfa, c.page);
        EXPECT_TRUE(bed.editor->scriptHtml().contains(c.html))
            << bed.editor->scriptHtml().toStdString();
        EXPECT_EQ(bed.panel->SeciliSira(), 0);
        // Read back as a script, the heading says the same.
        Bed again;
        again.Load(bed.editor->scriptHtml());
        // With page 7 the saved heading starts with "[7]", which the reader drops because name is
        // 7 as well, so the listed title comes back without it.
        EXPECT_EQ(again.akis.Haberler[0]->Baslik, c.listed);
    }
}

TEST(StoryEdit, AnEmptyPageRemovesThePageElementAndCancelChangesNothing)
{
    Bed bed;
    bed.Load(
        QStringLiteral("<h1 id=\"abcdefabcdef\" name=\"12\"><pagenum>[12]</pagenum> Weather</h1>"
                       "<h1 id=\"bcdefabcdefa\">Second</h1>"));
    bed.panel->HaberListe->selectRow(0);
    // Both headings carry ids already, so loading adds none and this text can be compared as it
    // stands.
    const QString before = bed.editor->scriptHtml();
    {
        // The block ends the life of this Answer, and with it its timer, before the second one is
        // made.
        Answer cancel([](QWidget *d) {
            auto *dialog = qobject_cast<THaberDuzenleEkran *>(d);
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->HaberBaslik->text(), u"Weather");
            EXPECT_EQ(dialog->HaberSayfa->text(), u"12");
            // The page is changed before Cancel is clicked, so the comparison below shows that an
            // edited field is really discarded.
            dialog->HaberSayfa->clear();
            dialog->Iptal->click();
        });
        bed.panel->HaberListeDuzenleClick();
        ASSERT_TRUE(cancel.answered);
    }
    EXPECT_EQ(bed.editor->scriptHtml(), before);
    Answer ok([](QWidget *d) {
        auto *dialog = qobject_cast<THaberDuzenleEkran *>(d);
        ASSERT_TRUE(dialog);
        dialog->HaberSayfa->clear();
        dialog->Tamam->click();
    });
    bed.panel->HaberListeDuzenleClick();
    ASSERT_TRUE(ok.answered);
    const QString html = bed.editor->scriptHtml();
    EXPECT_FALSE(html.contains(u"pagenum")) << html.toStdString();
    // The space that followed the page element goes too: "[12] Weather" becomes "Weather" directly
    // after the tag.
    EXPECT_TRUE(html.contains(u"name=\"\">Weather</h1>")) << html.toStdString();
    // With no page left, the number falls back to the row's position.
    EXPECT_EQ(bed.panel->HaberListeModel->index(0, 0).data().toString(), u"1");
}

TEST(StoryEdit, TheDialogLimitsItsFields)
{
    TAyarStudio ayar;
    // There is no Bed in this test, so the global record is set and cleared by hand.
    TAyar::SetGlobal(&ayar);
    QString title(150, u't');
    QString page = QStringLiteral("123456789012");
    Answer ok([](QWidget *d) {
        auto *dialog = qobject_cast<THaberDuzenleEkran *>(d);
        ASSERT_TRUE(dialog);
        dialog->Tamam->click();
    });
    // The strings go in as the starting values and come back changed. The dialog is accepted
    // without typing, so the limits also hold for prefilled texts: 150 characters become 100, and
    // "123456789012" becomes its first 10.
    EXPECT_TRUE(OpenStoryEditDialog(nullptr, title, page));
    EXPECT_EQ(title, QString(100, u't'));
    EXPECT_EQ(page, u"1234567890");
    TAyar::SetGlobal(nullptr);
}

TEST(StoryList, MarksTheStoriesInTheEditorsView)
{
    Bed bed;
    bed.Load(Stories(30, 8));
    ASSERT_EQ(bed.akis.Haberler.size(), 30);
    // At the top: the first story is in view, the last is not.
    EXPECT_TRUE(bed.akis.Haberler[0]->NesneGorunuyor);
    EXPECT_FALSE(bed.akis.Haberler[29]->NesneGorunuyor);
    // Scrolled to story 12's heading: it is in view, the first story no longer.
    const auto top = [&](int story) {
        // The heading is found by its code and not by counting blocks. Its position leads to the
        // block, whose rectangle in the layout gives the scroll offset.
        const auto h = studio::headingByCode(bed.editor->document(), bed.akis.Haberler[story]->Kod);
        return int(bed.editor->document()
                       ->documentLayout()
                       ->blockBoundingRect(bed.editor->document()->findBlock(h->position))
                       .top());
    };
    bed.editor->setScrollTop(top(12));
    EXPECT_TRUE(bed.akis.Haberler[12]->NesneGorunuyor);
    EXPECT_FALSE(bed.akis.Haberler[0]->NesneGorunuyor);
    // Story 11 ends exactly where the view begins, so touching the upper edge does not count as
    // being in view.
    EXPECT_FALSE(bed.akis.Haberler[11]->NesneGorunuyor);
    // Zoomed out, more stories come into view.
    bed.editor->setZoom(25);
    // Each story has nine blocks, so the heading of story 14 lies 18 blocks below the top of the
    // view.
    EXPECT_TRUE(bed.akis.Haberler[14]->NesneGorunuyor);
    // Scrolled into the middle of a story whose heading is above: that story is marked.
    bed.editor->setZoom(100);
    bed.editor->resize(600, 40);
    // The view is 40 high and starts 60 below the heading, so it lies among the eight paragraphs
    // of story 20 with no heading in sight. The mark must therefore come from the story that
    // contains the view.
    bed.editor->setScrollTop(top(20) + 60);
    int marked = -1;
    // Keeps the last marked row, so a result of 20 also shows that no later story is marked.
    for (int i = 0; i < 30; ++i)
        if (bed.akis.Haberler[i]->NesneGorunuyor)
            marked = i;
    EXPECT_EQ(marked, 20);
}

TEST(StoryList, FollowsTheEngineWithTwoOrMoreStories)
{
    Bed bed;
    bed.Load(Stories(40));
    const int visible = bed.panel->HaberListe->visibleRows();
    // If the whole list fitted, following would never have to scroll and the checks below would
    // prove nothing.
    ASSERT_LT(visible, 40);
    bed.active = bed.akis.Haberler[35]->Kod;
    bed.panel->HaberListeTakipClick();
    const int top = bed.panel->HaberListe->topRow();
    EXPECT_LE(top, 35);
    // Together with the check before it, this says that row 35 lies in the visible range from top
    // up to, but not including, top + visible.
    EXPECT_GT(top + visible, 35);
    // Back above the view: the story becomes the top row.
    bed.active = bed.akis.Haberler[3]->Kod;
    bed.panel->HaberListeTakipClick();
    EXPECT_EQ(bed.panel->HaberListe->topRow(), 3);
    // Following off: the list stays.
    bed.panel->HaberListeTakip->setChecked(false);
    bed.active = bed.akis.Haberler[38]->Kod;
    bed.panel->HaberListeTakipClick();
    EXPECT_EQ(bed.panel->HaberListe->topRow(), 3);
    // With one story there is nothing to follow and no story marked in view.
    bed.Load(Stories(1));
    EXPECT_EQ(bed.panel->HaberListeKodBul(bed.akis.Haberler[0]->Kod), -1);
    EXPECT_FALSE(bed.akis.Haberler[0]->NesneGorunuyor);
}

namespace {

// Compares the lower 24 bits only, so the alpha value plays no part. A null area means the whole
// image; a given area must lie within it. The right and bottom of a QRect are inclusive, hence the
// <= in the loops.
int CountColour(const QImage &image, QRgb colour, const QRect &area = {})
{
    const QRect r = area.isNull() ? image.rect() : area;
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                ++n;
    return n;
}

// Text pixels of a cell: the brightest pixel, and how many pixels are aquamarine-like (green
// and blue high, red clearly lower).
int Brightest(const QImage &image, const QRect &area)
{
    // Smoothed letters have darker edges, so the brightest pixel is the one that stands for the
    // text's colour on a dark row.
    int most = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            most = qMax(most, qGray(image.pixel(x, y)));
    return most;
}

int Aquamarine(const QImage &image, const QRect &area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            // The comparison adds 0 or 1. Aquamarine (127, 255, 212) passes, since 127 is below
            // 255 - 60 = 195. White fails, because its red is as high as its green.
            n += qGreen(p) > 150 && qBlue(p) > 130 && qRed(p) < qGreen(p) - 60;
        }
    return n;
}

} // namespace

TEST(StoryList, PaintsTheActiveBandOnlyWhileConnected)
{
    Bed bed;
    // Thirty paragraphs make each story long, so that just the first one is in the editor's view
    // and gets the coloured title.
    const QString body = QStringLiteral("<p>text</p>").repeated(30);
    bed.Load(QStringLiteral("<h1>Opening</h1>") + body
             + QStringLiteral("<h1 name=\"B2\">Weather</h1>") + body
             + QStringLiteral("<h1>Sport</h1>") + body);
    auto *grid = bed.panel->HaberListe;
    // A row's rectangle is its number cell joined with its title cell.
    const QRect row1 = grid->visualRect(bed.panel->HaberListeModel->index(1, 0))
                           .united(grid->visualRect(bed.panel->HaberListeModel->index(1, 1)));
    const QRect row2 = grid->visualRect(bed.panel->HaberListeModel->index(2, 0))
                           .united(grid->visualRect(bed.panel->HaberListeModel->index(2, 1)));
    // The active story is known here but the connection is off, and the row must still have no
    // band.
    bed.active = bed.akis.Haberler[1]->Kod;
    bed.connected = false;
    QImage shot = grid->viewport()->grab().toImage();
    EXPECT_EQ(CountColour(shot, 0xFF6347), 0);
    // The first story (in view) is titled in aquamarine, the others in white; a story without
    // a page shows its number in grey, a page shows in white.
    const auto cell = [&](int row, int column) {
        return grid->visualRect(bed.panel->HaberListeModel->index(row, column));
    };
    EXPECT_GT(Aquamarine(shot, cell(0, 1)), 5);
    EXPECT_EQ(Aquamarine(shot, cell(2, 1)), 0);
    EXPECT_GT(Brightest(shot, cell(2, 1)), 0xF0);
    // Grey text must peak between 0x80 and 0xB8, which separates it from the white text above 0xF0
    // and from an empty cell.
    EXPECT_LT(Brightest(shot, cell(2, 0)), 0xB8);
    EXPECT_GT(Brightest(shot, cell(2, 0)), 0x80);
    EXPECT_GT(Brightest(shot, cell(1, 0)), 0xF0);

    bed.connected = true;
    // grab paints the viewport anew, so the changed connected flag shows without an event or a
    // timer in between.
    shot = grid->viewport()->grab().toImage();
    // The band covers row 1 and reaches 3 pixels into its neighbours, no further.
    EXPECT_GT(CountColour(shot, 0xFF6347, row1), row1.width() * row1.height() / 2);
    // The rectangle leaves out the top three pixel lines of row 2, the part the band may reach
    // into; below them no band pixel is accepted.
    EXPECT_EQ(CountColour(shot, 0xFF6347, row2.adjusted(0, 3, 0, 0)), 0);
}

TEST(StoryList, DoubleClickPutsTheStoryAtTheEditorsTop)
{
    Bed bed;
    bed.Load(Stories(30, 8));
    bed.panel->HaberListeCellDblClick(17);
    const QTextBlock caret = bed.editor->textCursor().block();
    // The heading's block can hold an object besides its text, and that character is removed
    // before comparing.
    EXPECT_EQ(caret.text().remove(QChar::ObjectReplacementCharacter), u"S17");
    EXPECT_TRUE(bed.akis.Haberler[17]->NesneGorunuyor);
    EXPECT_FALSE(bed.akis.Haberler[16]->NesneGorunuyor);
}
