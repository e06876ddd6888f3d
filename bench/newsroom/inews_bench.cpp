// iNews refresh figures against the fake newsroom FTP server on loopback: one pass of the
// refresh over a rundown of 200 stories in which one story changed (and, for comparison, none),
// with the number of RETR commands each pass sent.

#include <newsroom/TInewsFtpYonetim.h>

#include "fakeinews.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using testsupport::FakeInews;

const QString kQueue = QStringLiteral("SHOW.1800.RUNDOWN");

FakeInews::Story Story(int n, int version)
{
    const QString locator = QStringLiteral("%1:0044D4CD:%2")
                                .arg(n + 0x05000000, 8, 16, QChar(u'0'))
                                .arg(version, 8, 16, QChar(u'0'))
                                .toUpper();
    return {testsupport::inewsLine(locator, QStringLiteral("STORY NUMBER %1").arg(n)),
            locator.left(8),
            testsupport::nsmlStory(QStringLiteral("Story %1").arg(n), QString::number(n),
                                   QString(600, u'x'))};
}

// Refreshes a loaded rundown of state.range(0) stories; changed stories per pass: state.range(1).
void BM_InewsRefresh(benchmark::State &state)
{
    const int count = int(state.range(0));
    const bool change = state.range(1) != 0;
    testsupport::GlobalRecord record;
    QTemporaryDir folder;
    FakeInews server(folder.path());
    QList<FakeInews::Story> stories;
    for (int n = 0; n < count; ++n)
        stories.append(Story(n, 1));
    server.setQueue(kQueue, stories);
    if (const QString error = server.start(); !error.isEmpty()) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    TInewsFtpYonetim manager;
    manager.BaglantiHazirla(QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("user"),
                            QStringLiteral("secret"), false, true, false, false);
    if (!manager.SetAktif(true) || !manager.AkisYukle(kQueue)) {
        state.SkipWithError("the rundown could not be loaded");
        return;
    }

    int version = 1;
    qint64 retrieves = 0;
    qint64 passes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (change) {
            stories[count / 2] = Story(count / 2, ++version);
            server.setQueue(kQueue, stories);
        }
        server.clearCommands();
        state.ResumeTiming();

        const auto refreshed = manager.AkisGuncelle();

        state.PauseTiming();
        if (!refreshed || *refreshed != change)
            state.SkipWithError("the refresh did not find what changed");
        retrieves += server.count(QStringLiteral("RETR"));
        ++passes;
        state.ResumeTiming();
    }
    state.counters["stories"] = count;
    state.counters["RETR_per_pass"] = passes ? double(retrieves) / double(passes) : 0;
}

BENCHMARK(BM_InewsRefresh)
    ->ArgNames({"stories", "changed"})
    ->Args({200, 1})
    ->Args({200, 0})
    ->Unit(benchmark::kMillisecond);

} // namespace
