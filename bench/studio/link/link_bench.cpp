// The engine link's reading side: a status frame cut and read with its device rows (the goal
// is under 1 ms), and the content frame of a one-hour script cut from 64 KiB reads, which must
// grow linearly with the script, not with the square of its reads.
#include <studio/link/framecutter.h>
#include <studio/link/statusframe.h>

#include <benchmark/benchmark.h>

namespace {

// A status frame with one receiver, eight handsets and four USB devices.
QByteArray StatusFrame()
{
    QByteArray body = "<QUILLON>\r<DURUM PrompterHiz=\"7\" PrompterKonumOran=\"42\" "
                      "PrompterAktifHaber=\"abcdefabcdef\" YayinCerceveYuk=\"1080\" "
                      "YayinKayanYuk=\"1234567\" YayinKayanKonum=\"456789\" />";
    body += "<KUMANDA Tur=\"2\" Model=\"R1\" Seri=\"00012345\" Port=\"/dev/ttyACM0\" />\r";
    for (int i = 0; i < 8; ++i)
        body += "<KUMANDAELCIK Tur=\"3\" Model=\"H2\" Seri=\"0000" + QByteArray::number(i)
            + "\" Pil=\"87\" Aktif=\"2\" />\r";
    for (int i = 0; i < 4; ++i)
        body += "<KUMANDAUSB Tur=\"5\" Ad=\"Pedal \xC3\xA7\xC4\xB1k\xC4\xB1\xC5\x9F "
            + QByteArray::number(i) + "\" Aktif=\"1\" />\r";
    body += "</QUILLON>";
    return "<quillon komut=\"DURUM\" param=\"BILGI\">" + body + "</quillon>\r\n";
}

void BM_StatusFrame(benchmark::State &state)
{
    const QByteArray frame = StatusFrame();
    studio::FrameCutter cutter;
    for (auto _ : state) {
        const QList<studio::EngineFrame> frames = cutter.append(frame);
        const TEngineDurum durum = studio::readStatus(QString::fromUtf8(frames.front().body));
        benchmark::DoNotOptimize(durum);
    }
}
BENCHMARK(BM_StatusFrame)->Unit(benchmark::kMicrosecond);

// One hour of reading: 300 stories of some 30 words each, Base64 in the content frame.
void BM_OneHourScriptInReads(benchmark::State &state)
{
    QByteArray html;
    for (int story = 0; story < 300; ++story) {
        html += "<h1 id=\"s" + QByteArray::number(100000000000 + story) + "\">Story "
            + QByteArray::number(story) + "</h1><p>";
        for (int w = 0; w < 30; ++w)
            html += "word" + QByteArray::number((story * 31 + w) % 997) + ' ';
        html += "</p>";
    }
    const QByteArray frame
        = "<quillon komut=\"ICERIK\" param=\"YAZI\">" + html.toBase64() + "</quillon>\r\n";
    constexpr qsizetype kRead = 64 * 1024;
    for (auto _ : state) {
        studio::FrameCutter cutter;
        qsizetype frames = 0;
        for (qsizetype at = 0; at < frame.size(); at += kRead)
            frames += cutter.append(frame.mid(at, kRead)).size();
        benchmark::DoNotOptimize(frames);
    }
    state.counters["bytes"] = double(frame.size());
}
BENCHMARK(BM_OneHourScriptInReads)->Unit(benchmark::kMillisecond);

} // namespace
