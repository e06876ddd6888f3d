// The script layer on a long script: 300 stories of 10 paragraphs (3000 in all), 1920 px wide,
// 140 px text. Goals: read and lay out at most 0.5 s, write at most 20 ms, rebuild one story after
// an edit at most 2 ms.
#include <script/scriptreader.h>
#include <script/scriptwriter.h>
#include <script/storydocuments.h>

#include <common/editorstylesheet.h>

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {

const script::ScriptStyle &style()
{
    static const script::ScriptStyle s = [] {
        EditorStyleArgs a;
        a.FontSize = 140;
        a.CcColoured = true;
        a.LineHeight = QStringLiteral("1.2");
        return script::ScriptStyle::fromCss(EditorStyleSheetText(a));
    }();
    return s;
}

const QString &longScript()
{
    static const QString html = [] {
        const QString words = QStringLiteral(
            "The council met on Tuesday to discuss the new budget for the coming year and the "
            "plans for the harbour district, where work is due to begin in the spring");
        QString s;
        for (int story = 0; story < 300; ++story) {
            const QString id = QStringLiteral("%1").arg(story, 12, 10, QLatin1Char('0'));
            s += QStringLiteral("<h1 id=\"%1\" name=\"%2\"><pagenum>[%2]</pagenum>{Story %2}</h1>")
                     .arg(id)
                     .arg(story + 1);
            s += QStringLiteral("<p><storyPresenter>ANNA</storyPresenter></p>");
            for (int p = 0; p < 8; ++p)
                s += QStringLiteral("<p>") + words + QStringLiteral(" <cc>caption ")
                    + QString::number(p) + QStringLiteral("</cc>.</p>");
            s += QStringLiteral("<p type=\"comment\">[camera two]</p>");
        }
        return s;
    }();
    return html;
}

using script::ScriptStyle;

} // namespace

static void ReadAndLayoutStories(benchmark::State &state)
{
    for (auto _ : state) {
        script::StoryDocuments stories;
        stories.setStyle(style());
        stories.setWidth(1920);
        stories.setScript(longScript());
        benchmark::DoNotOptimize(stories.height());
    }
}
BENCHMARK(ReadAndLayoutStories)->Unit(benchmark::kMillisecond);

// For comparison: Qt's own import and layout of the same stories, which loses the vocabulary.
static void QtImportAndLayoutStories(benchmark::State &state)
{
    const QStringList pieces = script::splitStories(longScript());
    for (auto _ : state) {
        qreal height = 0;
        for (const QString &piece : pieces) {
            QTextDocument doc;
            doc.setHtml(piece);
            doc.setTextWidth(1920);
            QFont font = doc.defaultFont();
            font.setPixelSize(140);
            font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Helvetica"),
                              QStringLiteral("Sans-serif")});
            doc.setDefaultFont(font);
            height += doc.documentLayout()->documentSize().height();
        }
        benchmark::DoNotOptimize(height);
    }
}
BENCHMARK(QtImportAndLayoutStories)->Unit(benchmark::kMillisecond);

static void ReadAndLayoutOneDocument(benchmark::State &state)
{
    for (auto _ : state) {
        const auto doc = script::readScript(longScript(), style());
        doc->setTextWidth(1920);
        benchmark::DoNotOptimize(doc->documentLayout()->documentSize());
    }
}
BENCHMARK(ReadAndLayoutOneDocument)->Unit(benchmark::kMillisecond);

static void Write(benchmark::State &state)
{
    const auto doc = script::readScript(longScript(), style());
    const script::ScriptWriter writer(style());
    benchmark::DoNotOptimize(writer.write(doc.get())); // the writer's probes, once per style
    for (auto _ : state)
        benchmark::DoNotOptimize(writer.write(doc.get()));
}
BENCHMARK(Write)->Unit(benchmark::kMillisecond);

// The first write with a new writer: its probes and caches are filled on the way.
static void WriteWithNewWriter(benchmark::State &state)
{
    const auto doc = script::readScript(longScript(), style());
    for (auto _ : state) {
        const script::ScriptWriter writer(style());
        benchmark::DoNotOptimize(writer.write(doc.get()));
    }
}
BENCHMARK(WriteWithNewWriter)->Unit(benchmark::kMillisecond);

static void RebuildOneStory(benchmark::State &state)
{
    script::StoryDocuments stories;
    stories.setStyle(style());
    stories.setWidth(1920);
    stories.setScript(longScript());
    const QStringList pieces = script::splitStories(longScript());
    const QString edited
        = QString(pieces[150]).replace(QStringLiteral("council"), QStringLiteral("mayor"));
    for (auto _ : state) {
        stories.setStoryText(150, edited);
        benchmark::DoNotOptimize(stories.height());
    }
}
BENCHMARK(RebuildOneStory)->Unit(benchmark::kMillisecond);

// A hostile client's script as the engine takes it: a word inside 150,000 nested <div> (750 KB),
// or inside 2,000 nested tables (36 KB). Each level costs every level around it, and each level
// of tables doubles the layout, unless the reader bounds the nesting.
static void ReadAndLayoutDeeplyNested(benchmark::State &state)
{
    const bool tables = state.range(0) == 1;
    const QString open = tables ? QStringLiteral("<table><tr><td>") : QStringLiteral("<div>");
    const QString close = tables ? QStringLiteral("</td></tr></table>") : QStringLiteral("</div>");
    const int depth = tables ? 2000 : 150000;
    const QString html = open.repeated(depth) + QStringLiteral("deep") + close.repeated(depth);
    state.SetLabel(tables ? "2,000 tables" : "150,000 divs");
    for (auto _ : state) {
        script::StoryDocuments stories;
        stories.setStyle(style());
        stories.setWidth(1920);
        stories.setScript(html);
        benchmark::DoNotOptimize(stories.height());
    }
    state.SetBytesProcessed(state.iterations() * html.size());
}
BENCHMARK(ReadAndLayoutDeeplyNested)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
