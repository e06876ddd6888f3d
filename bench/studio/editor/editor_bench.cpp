// The script editor on a one-hour script: 300 stories, about 9,000 words, 140 px text, in a
// 1200 x 800 editor. Goals: a keystroke to its repaint under 5 ms, open and save under 200 ms
// each, a zoom step under 100 ms.
#include <studio/editor/documentfile.h>
#include <studio/editor/editorpane.h>

#include <common/TAyarStudio.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const QString &hourScript()
{
    static const QString html = [] {
        const QString words = QStringLiteral(
            "The council met on Tuesday to discuss the new budget for the coming year and the "
            "plans for the harbour district, where work is due to begin");
        QString s;
        for (int story = 0; story < 300; ++story) {
            const QString id = QStringLiteral("%1").arg(story, 12, 10, QLatin1Char('0'));
            s += QStringLiteral("<h1 id=\"%1\" name=\"%2\"><pagenum>[%2]</pagenum>{Story %2}</h1>")
                     .arg(id)
                     .arg(story + 1);
            s += QStringLiteral("<p><storyPresenter>ANNA</storyPresenter></p><p>") + words
                + QStringLiteral(" <cc>caption</cc>.</p><p type=\"comment\">[camera two]</p>");
        }
        return s;
    }();
    return html;
}

// One editor pane, shown, with the script in a .quillon file.
struct Studio
{
    Studio()
    {
        TAyar::SetGlobal(&ayar);
        ayar.DizinCalisma = dir.path() + u'/';
        ayar.Editor_DefaultFontSize = 140;
        ayar.Editor_BaslikOran = 100;
        pane = std::make_unique<studio::EditorPane>(ayar, durum);
        pane->resize(1200, 800);
        pane->show();
        file = dir.filePath(QStringLiteral("Hour.quillon"));
        pane->Editor->setScriptHtml(hourScript());
        pane->Editor->setModified(true);
        studio::writeQuillonFile(file, pane->Editor->scriptHtml());
        pane->EditorDosyaAc(file);
        QApplication::processEvents();
    }
    ~Studio()
    {
        pane.reset();
        TAyar::SetGlobal(nullptr);
    }

    QTemporaryDir dir;
    TAyarStudio ayar;
    TAyarDurum durum;
    std::unique_ptr<studio::EditorPane> pane;
    QString file;
};

// Made at the first benchmark that needs it and destroyed by main while the application still
// exists: widgets outliving the QApplication crash at exit.
std::unique_ptr<Studio> s_studio;

Studio &studioPane()
{
    if (!s_studio)
        s_studio = std::make_unique<Studio>();
    return *s_studio;
}

} // namespace

// A letter typed in the middle of the script, the editor's reaction (toolbar, caret) and the
// repaint of what changed, at full, half and quarter scale. The letters make up a phrase; after
// each phrase the letters are taken back, untimed, and the next round types the phrase shifted by
// one letter, so no typed line looks like one seen before (the editor keeps pictures of lines).
static void Keystroke(benchmark::State &state)
{
    Studio &s = studioPane();
    s.pane->Editor->setZoom(int(state.range(0)));
    QTextCursor c(s.pane->Editor->document());
    c.setPosition(s.pane->Editor->document()->characterCount() / 2);
    s.pane->Editor->setTextCursor(c);
    s.pane->Editor->centerOn(
        0, s.pane->Editor->document()->documentLayout()->blockBoundingRect(c.block()).top());
    QApplication::processEvents();
    const auto press = [&s](int key, const QString &text) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(s.pane->Editor, &event);
        // The scene's change and the view's repaint of what changed, as the event loop does.
        QApplication::sendPostedEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    };
    const QString phrase = QStringLiteral("the harbour council met on tuesday night ");
    int typed = 0;
    int round = 0;
    for (auto _ : state) {
        const QChar letter = phrase.at((typed + round) % phrase.size());
        press(letter == u' ' ? Qt::Key_Space : Qt::Key_A, QString(letter));
        if (++typed == phrase.size()) {
            state.PauseTiming();
            for (; typed > 0; --typed)
                press(Qt::Key_Backspace, QString());
            ++round;
            state.ResumeTiming();
        }
    }
    for (; typed > 0; --typed)
        press(Qt::Key_Backspace, QString());
    s.pane->Editor->setZoom(100);
}
BENCHMARK(Keystroke)->Arg(100)->Arg(50)->Arg(25)->Unit(benchmark::kMillisecond);

// Opening the .quillon file: read, layout at the view's width, style, title.
static void Open(benchmark::State &state)
{
    Studio &s = studioPane();
    for (auto _ : state) {
        s.pane->EditorDosyaAc(s.file);
        s.pane->Editor->viewport()->repaint();
    }
}
BENCHMARK(Open)->Unit(benchmark::kMillisecond);

// Saving it: the writer and the file.
static void Save(benchmark::State &state)
{
    Studio &s = studioPane();
    for (auto _ : state) {
        s.pane->Editor->setModified(true);
        benchmark::DoNotOptimize(s.pane->MenuDosyaKaydetClick());
    }
}
BENCHMARK(Save)->Unit(benchmark::kMillisecond);

// One zoom step (50 % and 55 % in turn): the layout at the new width and the repaint.
static void Zoom(benchmark::State &state)
{
    Studio &s = studioPane();
    int n = 0;
    for (auto _ : state) {
        s.pane->Editor->setZoom((n++ % 2) ? 55 : 50);
        s.pane->Editor->viewport()->repaint();
    }
    s.pane->Editor->setZoom(100);
}
BENCHMARK(Zoom)->Unit(benchmark::kMillisecond);

// A page colour: the style applied to the whole script format by format.
static void PageColour(benchmark::State &state)
{
    Studio &s = studioPane();
    int n = 0;
    for (auto _ : state) {
        s.pane->MenuSayfaRenkZeminColorSelected((n++ % 2) ? 0xFF000000 : 0xFF3F48CC);
        s.pane->Editor->viewport()->repaint();
    }
}
BENCHMARK(PageColour)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    s_studio.reset();
    return 0;
}
