// Opening tall documents in the editor pane, Release build, offscreen, 140 px text, a 1200 x 800
// editor: 1 MB of plain text in short lines, 5 MB of HTML paragraphs, 1,000 stories whose
// headings have no id, 16 MB of plain text (about the longest script the editor takes), text files
// of empty lines (the most paragraphs the editor takes, and far more) and a 104,857,600-byte text
// file. Each open runs to its end (the document
// shown, or the refusal of one taller than the editor holds). Goals: at most 1 s per MB and 1 s
// for the 1,000 stories; the window never stops answering for more than 100 ms meanwhile
// (counter "longest_gap_ms": the longest time between two turns of a 10 ms timer while the open
// ran); "peak_rss_mb" is the process's peak memory after the open.
#include <studio/editor/editordialogs.h>
#include <studio/editor/editorpane.h>
#include <studio/editor/talllayout.h>

#include <common/TAyarStudio.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <functional>
#include <memory>

namespace {

// Answers nothing: the refusal of a document too tall is counted, not shown.
class Quiet : public studio::EditorDialogs
{
public:
    void inform(QWidget *, const QString &) override { ++informed; }
    void showError(QWidget *, const QString &) override { ++informed; }
    int informed = 0;
};

QByteArray plainText(qint64 bytes)
{
    QByteArray text;
    text.reserve(bytes + 64);
    while (text.size() < bytes)
        text += "The council met on Tuesday to discuss the budget.\n";
    return text.left(bytes);
}

QByteArray paragraphs(qint64 bytes)
{
    QByteArray html = "<html><body>";
    while (html.size() < bytes)
        html += "<p>The council met on Tuesday to discuss the budget.</p>\r\n";
    return html + "</body></html>";
}

QByteArray storiesWithoutIds(int count)
{
    QByteArray html = "<html><body>";
    for (int i = 0; i < count; ++i)
        html += "<h1>Story " + QByteArray::number(i)
            + "</h1><p>The council met on Tuesday to discuss the budget for the harbour.</p>";
    return html + "</body></html>";
}

// Writes Bytes to a file of that name and hands it to Work with a shown editor pane (140 px text,
// 1200 x 800) whose dialogs are quiet.
void withPane(
    benchmark::State &state, const QString &name, const QByteArray &bytes,
    const std::function<void(studio::EditorPane &, const QString &path, Quiet &answers)> &work)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            state.SkipWithError("cannot write the document");
            return;
        }
    }
    TAyarStudio ayar;
    TAyarDurum durum;
    TAyar::SetGlobal(&ayar);
    ayar.DizinCalisma = dir.path() + u'/';
    ayar.Editor_DefaultFontSize = 140;
    ayar.Editor_BaslikOran = 100;
    {
        studio::EditorPane pane(ayar, durum);
        auto quiet = std::make_unique<Quiet>();
        Quiet *answers = quiet.get();
        pane.SetDialogs(std::move(quiet));
        pane.resize(1200, 800);
        pane.show();
        QApplication::processEvents();
        work(pane, path, *answers);
    }
    TAyar::SetGlobal(nullptr);
}

void open(benchmark::State &state, const QString &name, const QByteArray &bytes)
{
    qint64 longestGap = 0;
    int refused = 0;
    withPane(state, name, bytes,
             [&](studio::EditorPane &pane, const QString &path, Quiet &answers) {
                 QElapsedTimer sinceTurn;
                 QTimer turn;
                 turn.setInterval(10);
                 QObject::connect(&turn, &QTimer::timeout,
                                  [&] { longestGap = qMax(longestGap, sinceTurn.restart()); });
                 for (auto _ : state) {
                     pane.EditorDosyaYeni();
                     QApplication::processEvents();
                     sinceTurn.start();
                     turn.start();
                     pane.EditorDosyaAc(path);
                     pane.Editor->viewport()->repaint();
                     longestGap = qMax(longestGap, sinceTurn.elapsed());
                     turn.stop();
                 }
                 refused = answers.informed;
             });
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["longest_gap_ms"] = double(longestGap);
    state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024;
    state.counters["refused"] = refused;
    state.counters["MB"] = double(bytes.size()) / (1024 * 1024);
}

} // namespace

static void PlainText1MB(benchmark::State &state)
{
    open(state, QStringLiteral("plain.txt"), plainText(1024 * 1024));
}
BENCHMARK(PlainText1MB)->Unit(benchmark::kMillisecond)->Iterations(3);

static void Stories1000WithoutIds(benchmark::State &state)
{
    open(state, QStringLiteral("stories.html"), storiesWithoutIds(1000));
}
BENCHMARK(Stories1000WithoutIds)->Unit(benchmark::kMillisecond)->Iterations(3);

static void Paragraphs5MB(benchmark::State &state)
{
    open(state, QStringLiteral("paragraphs.html"), paragraphs(5 * 1024 * 1024));
}
BENCHMARK(Paragraphs5MB)->Unit(benchmark::kMillisecond)->Iterations(2);

static void PlainText16MB(benchmark::State &state)
{
    open(state, QStringLiteral("long.txt"), plainText(16 * 1024 * 1024 - 1024));
}
BENCHMARK(PlainText16MB)->Unit(benchmark::kMillisecond)->Iterations(1);

// Opens 5 MB of paragraphs in a shown editor pane and hands it to Work, which the benchmark times.
static void withTallScript(benchmark::State &state,
                           const std::function<void(studio::EditorPane &)> &work)
{
    withPane(state, QStringLiteral("paragraphs.html"), paragraphs(5 * 1024 * 1024),
             [&](studio::EditorPane &pane, const QString &path, Quiet &) {
                 pane.EditorDosyaAc(path);
                 work(pane);
             });
}

// A new zoom lays a tall script out again at the new width, on the window's thread in steps: the
// time the window stops for the zoom (the first step and a repaint), and (counter "whole_ms")
// the time until every block is laid out, the window answering between the steps. 5 MB of
// paragraphs from 100 % to 90 % and back.
static void Paragraphs5MBZoom(benchmark::State &state)
{
    withTallScript(state, [&](studio::EditorPane &pane) {
        auto *layout
            = qobject_cast<studio::TallDocumentLayout *>(pane.Editor->document()->documentLayout());
        if (!layout) {
            state.SkipWithError("the script is not laid out by the tall layout");
            return;
        }
        bool narrow = true;
        qint64 whole = 0;
        for (auto _ : state) {
            pane.Editor->setZoom(narrow ? 90 : 100);
            pane.Editor->viewport()->repaint();
            state.PauseTiming();
            QElapsedTimer clock;
            clock.start();
            while (!layout->isLaidOutWhole())
                QApplication::processEvents();
            whole = qMax(whole, clock.elapsed());
            state.ResumeTiming();
            narrow = !narrow;
        }
        state.counters["whole_ms"] = double(whole);
    });
}
BENCHMARK(Paragraphs5MBZoom)->Unit(benchmark::kMillisecond)->Iterations(2);

// An edit near the top of a tall script that adds a line moves every block below it: the time the
// window stops for one such keystroke, 5 MB of paragraphs.
static void Paragraphs5MBNewLineAtTop(benchmark::State &state)
{
    withTallScript(state, [&](studio::EditorPane &pane) {
        QTextCursor at(pane.Editor->document());
        at.movePosition(QTextCursor::NextBlock);
        for (auto _ : state) {
            at.insertText(QString(QChar::LineSeparator));
            pane.Editor->viewport()->repaint();
        }
    });
}
BENCHMARK(Paragraphs5MBNewLineAtTop)->Unit(benchmark::kMillisecond)->Iterations(20);

// The most paragraphs the editor takes, each empty: what a paragraph costs by itself.
static void EmptyLines512K(benchmark::State &state)
{
    open(state, QStringLiteral("empty.txt"), QByteArray(524288 - 1, '\n'));
}
BENCHMARK(EmptyLines512K)->Unit(benchmark::kMillisecond)->Iterations(1);

// Far more paragraphs than that: refused before they are read into a document.
static void EmptyLines4M(benchmark::State &state)
{
    open(state, QStringLiteral("empty.txt"), QByteArray(4 * 1024 * 1024, '\n'));
}
BENCHMARK(EmptyLines4M)->Unit(benchmark::kMillisecond)->Iterations(1);

static void PlainText100MB(benchmark::State &state)
{
    open(state, QStringLiteral("huge.txt"), plainText(104857600));
}
BENCHMARK(PlainText100MB)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
