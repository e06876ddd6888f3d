// MOS parse figures against message size (wire bytes, UTF-16): cutting a connection's byte stream
// into messages and parsing one message, for ordinary newsroom traffic and for hostile input
// (elements that are never closed, a stream of closing tags). The time should grow in proportion
// to the size.

#include <newsroom/TMosOturum.h>
#include <newsroom/TMosXml.h>

#include <QStringEncoder>

#include <benchmark/benchmark.h>

namespace {

QByteArray Utf16Be(const QString &text)
{
    QStringEncoder encoder(QStringConverter::Utf16BE);
    return encoder.encode(text);
}

enum Kind { Normal = 0, Hostile = 1 };

// One message of about Bytes wire bytes: a roCreate with stories, or elements that never close,
// each with a name of its own.
QString Message(qint64 bytes, int kind)
{
    const qint64 chars = bytes / 2;
    QString text = QStringLiteral("<mos><mosID>PROMPTER</mosID><ncsID>NCS1</ncsID>"
                                  "<messageID>1</messageID>");
    if (kind == Normal) {
        text += QStringLiteral("<roCreate><roID>RO1</roID><roSlug>6PM</roSlug>");
        for (int i = 0; text.size() < chars; ++i)
            text += QStringLiteral("<story><storyID>S%1</storyID><storySlug>Story number %1"
                                   "</storySlug><storyNum>A%1</storyNum><item><itemID>1</itemID>"
                                   "<objID>O%1</objID><mosID>VIDEO</mosID></item></story>")
                        .arg(i);
        text += QStringLiteral("</roCreate>");
    } else {
        for (int i = 0; text.size() < chars; ++i)
            text += QStringLiteral("<e%1>x").arg(i);
    }
    return text + QStringLiteral("</mos>");
}

// A byte stream of about Bytes wire bytes: small messages, or closing tags without a message.
QByteArray Stream(qint64 bytes, int kind)
{
    const QString unit = kind == Normal
        ? QStringLiteral("<mos><mosID>P</mosID><ncsID>N</ncsID><heartbeat/></mos>")
        : QStringLiteral("</mos>");
    QString text;
    text.reserve(bytes / 2 + unit.size());
    while (text.size() * 2 < bytes)
        text += unit;
    return Utf16Be(text);
}

void BM_MosParse(benchmark::State &state)
{
    const QString message = Message(state.range(0), int(state.range(1)));
    for (auto _ : state) {
        TMosXml xml;
        benchmark::DoNotOptimize(xml.ParseMosMessage(message));
        benchmark::DoNotOptimize(xml.Ogeler.size());
    }
    state.SetBytesProcessed(state.iterations() * message.size() * 2);
    state.counters["ms_per_MB"] = benchmark::Counter(double(message.size() * 2) / 1e9,
                                                     benchmark::Counter::kIsIterationInvariantRate
                                                         | benchmark::Counter::kInvert);
}

// Cuts a stream read in the server's 64 KiB pieces.
void BM_MosCut(benchmark::State &state)
{
    const QByteArray stream = Stream(state.range(0), int(state.range(1)));
    constexpr qsizetype piece = 64 * 1024;
    for (auto _ : state) {
        TMosOturum oturum(16 * 1024 * 1024);
        qint64 cut = 0;
        for (qsizetype at = 0; at < stream.size(); at += piece) {
            oturum.VeriEkle(stream.mid(at, piece));
            QString mesaj;
            while (oturum.MesajKes(mesaj))
                ++cut;
        }
        benchmark::DoNotOptimize(cut);
    }
    state.SetBytesProcessed(state.iterations() * stream.size());
    state.counters["ms_per_MB"] = benchmark::Counter(double(stream.size()) / 1e9,
                                                     benchmark::Counter::kIsIterationInvariantRate
                                                         | benchmark::Counter::kInvert);
}

void Sizes(benchmark::internal::Benchmark *b)
{
    for (const int kind : {Normal, Hostile}) {
        for (const qint64 bytes : {10'000LL, 100'000LL, 1'000'000LL, 10'000'000LL})
            b->Args({bytes, kind});
    }
    b->ArgNames({"bytes", "hostile"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_MosParse)->Apply(Sizes);
BENCHMARK(BM_MosCut)->Apply(Sizes);

} // namespace
