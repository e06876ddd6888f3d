// The story list beside the editor on a one-hour script of 300 stories. Goals: a rebuild of the
// list under 20 ms on the main thread; a drag-move of a story (the move in the editor and the
// rebuild after it) under 50 ms.
#include <studio/editor/scripteditor.h>
#include <studio/stories/storypanel.h>

#include <common/TAyarStudio.h>
#include <newsroom/TAkis.h>

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

QString hourScript()
{
    const QString words = QStringLiteral(
        "The council met on Tuesday to discuss the new budget for the coming year and the "
        "plans for the harbour district, where work is due to begin");
    QString s;
    for (int story = 0; story < 300; ++story) {
        s += QStringLiteral("<h1 id=\"%1\" name=\"%2\"><pagenum>[%2]</pagenum>{Story %2}</h1>")
                 .arg(story, 12, 10, QLatin1Char('0'))
                 .arg(story + 1);
        s += QStringLiteral("<p><storyPresenter>ANNA</storyPresenter></p><p>") + words
            + QStringLiteral(" <cc>caption</cc>.</p><p type=\"comment\">[camera two]</p>");
    }
    return s;
}

struct Setup
{
    Setup()
    {
        TAyar::SetGlobal(&ayar);
        window.resize(1500, 800);
        editor = new studio::ScriptEditor(&window);
        editor->setGeometry(300, 0, 1200, 800);
        panel = new studio::StoryPanel(editor, &window);
        panel->setGeometry(0, 0, 290, 800);
        panel->SetAkis(&akis);
        window.show();
        editor->setScriptHtml(hourScript());
        panel->HaberListeGuncelle(-1);
        QApplication::processEvents();
    }
    ~Setup() { TAyar::SetGlobal(nullptr); }

    TAyarStudio ayar;
    QWidget window;
    studio::ScriptEditor *editor = nullptr;
    studio::StoryPanel *panel = nullptr;
    TAkis akis;
};

} // namespace

static void Rebuild(benchmark::State &state)
{
    Setup s;
    for (auto _ : state) {
        s.panel->HaberListeGuncelle(-1);
        QApplication::sendPostedEvents();
    }
    state.counters["stories"] = double(s.akis.Haberler.size());
}
BENCHMARK(Rebuild)->Unit(benchmark::kMillisecond);

// Story 10 dragged in front of story 250, back and forth.
static void DragMove(benchmark::State &state)
{
    Setup s;
    bool forth = true;
    for (auto _ : state) {
        s.panel->HaberListe->selectRow(forth ? 10 : 249);
        s.panel->HaberListeDragSira = forth ? 250 : 10;
        s.panel->HaberListeDragDrop();
        QApplication::sendPostedEvents();
        forth = !forth;
    }
}
BENCHMARK(DragMove)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
