// The collapse buttons of the side panels on a real X server: the window as a person sees it
// after each click, measured by the fold peer.

#include <support/processes.h>
#include <support/tempdir.h>
#include <support/xvfb.h>

#include <QHash>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

using Look = QHash<QString, QString>;

// Runs the peer with the clicks Steps; one Look per line, the opening window first.
QList<Look> Fold(const QString &steps)
{
    QList<Look> looks;
    auto x = testsupport::Xvfb::start({QStringLiteral("1400x860x24")});
    if (!x)
        return looks;
    testsupport::TempDir dir;
    QProcess peer;
    const QProcessEnvironment env = testsupport::programEnvironment(
        QStringLiteral("xcb"), dir.filePath(QStringLiteral("data")),
        dir.filePath(QStringLiteral("cache")), x->display());
    peer.setProcessEnvironment(env);
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments {steps};
    if (const QString shots = qEnvironmentVariable("QUILLON_SCREENSHOT_DIR"); !shots.isEmpty())
        arguments << shots;
    peer.start(QStringLiteral(FOLD_PEER), arguments);
    if (!peer.waitForFinished(60000) || peer.exitCode() != 0)
        return looks;
    for (const QString &line : QString::fromUtf8(peer.readAllStandardOutput()).split(u'\n')) {
        Look look;
        const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
        for (const QString &word : words.mid(1))
            look.insert(word.section(u'=', 0, 0), word.section(u'=', 1));
        if (!look.isEmpty())
            looks << look;
    }
    return looks;
}

int N(const Look &look, const char *name)
{
    return look.value(QLatin1String(name)).toInt();
}

} // namespace

TEST(PanelFold, SpotAndEnginePanelsFoldToTheirHeaderAndOpenAt130)
{
    const QList<Look> looks = Fold(QStringLiteral("spot,spot,engine,engine"));
    ASSERT_EQ(looks.size(), 5) << "the peer did not run (Xvfb missing?)";
    const Look &start = looks[0];
    EXPECT_EQ(start.value("spotGlyph"), "open");
    EXPECT_EQ(start.value("engineGlyph"), "open");
    EXPECT_EQ(N(start, "spotShows"), 1);
    EXPECT_EQ(N(start, "engineShows"), 1);
    const int folded = N(start, "buttonHeight") + 10;

    // Folded: the header alone; the preview may take the room, as far as its picture needs.
    const Look &spotFolded = looks[1];
    EXPECT_EQ(spotFolded.value("spotGlyph"), "closed");
    EXPECT_EQ(N(spotFolded, "spotHeight"), folded);
    EXPECT_EQ(N(spotFolded, "spotShows"), 0);
    EXPECT_GE(N(spotFolded, "previewHeight"), N(start, "previewHeight"));
    EXPECT_LE(N(spotFolded, "previewHeight"),
              N(start, "previewHeight") + N(start, "spotHeight") - folded);
    const Look &spotOpen = looks[2];
    EXPECT_EQ(spotOpen.value("spotGlyph"), "open");
    EXPECT_EQ(N(spotOpen, "spotHeight"), 130);
    EXPECT_EQ(N(spotOpen, "spotShows"), 1);

    const Look &engineFolded = looks[3];
    EXPECT_EQ(engineFolded.value("engineGlyph"), "closed");
    EXPECT_EQ(N(engineFolded, "engineHeight"), folded);
    EXPECT_EQ(N(engineFolded, "engineShows"), 0);
    EXPECT_EQ(N(engineFolded, "spotHeight"), 130) << "the other panel stays as it was";
    const Look &engineOpen = looks[4];
    EXPECT_EQ(engineOpen.value("engineGlyph"), "open");
    EXPECT_EQ(N(engineOpen, "engineHeight"), 130);
    EXPECT_EQ(N(engineOpen, "engineShows"), 1);
}

TEST(PanelFold, DevicePanelDocksAtTheBottomAndTheRundownPanelFolds)
{
    const QList<Look> looks = Fold(QStringLiteral("devices,devices,rundowns,rundowns,devices,"
                                                  "rundowns,devices"));
    ASSERT_EQ(looks.size(), 8) << "the peer did not run (Xvfb missing?)";
    const auto bottom = [](const Look &look, const char *panel) {
        return N(look, (QByteArray(panel) + "Top").constData())
            + N(look, (QByteArray(panel) + "Height").constData());
    };
    // The column's two panels split it; the device panel fills the rest to the column's end.
    const auto stacked = [&](const Look &look) {
        SCOPED_TRACE("stacked");
        EXPECT_EQ(N(look, "rundownsTop"), N(look, "columnTop"));
        EXPECT_EQ(bottom(look, "devices"), bottom(look, "column"));
        EXPECT_LE(bottom(look, "rundowns"), N(look, "devicesTop"));
        EXPECT_GE(bottom(look, "rundowns") + 4, N(look, "devicesTop")) << "no gap between";
    };
    const auto halves = [&](const Look &look) {
        SCOPED_TRACE("halves");
        stacked(look);
        EXPECT_NEAR(N(look, "rundownsHeight"), N(look, "columnHeight") / 2, 2);
        EXPECT_EQ(look.value("deviceGlyph"), "open");
        EXPECT_EQ(look.value("rundownGlyph"), "open");
        EXPECT_EQ(N(look, "rundownsShow"), 1);
        EXPECT_EQ(N(look, "devicesShow"), 1);
    };
    const auto docked = [&](const Look &look) {
        SCOPED_TRACE("devices docked");
        stacked(look);
        EXPECT_EQ(look.value("deviceGlyph"), "closed");
        EXPECT_EQ(N(look, "devicesHeight"), N(look, "deviceBarHeight"));
        EXPECT_EQ(N(look, "devicesShow"), 0);
    };
    halves(looks[0]);
    // Docked: the header bar at the bottom, the rundowns above it.
    docked(looks[1]);
    EXPECT_EQ(N(looks[1], "rundownsShow"), 1);
    // Twice: back to half and half.
    halves(looks[2]);
    // The rundown panel folds to its header, the devices take the rest; and opens at 130.
    stacked(looks[3]);
    EXPECT_EQ(looks[3].value("rundownGlyph"), "closed");
    EXPECT_EQ(N(looks[3], "rundownsHeight"), N(looks[3], "rundownButtonHeight") + 10);
    EXPECT_EQ(N(looks[3], "rundownsShow"), 0);
    stacked(looks[4]);
    EXPECT_EQ(looks[4].value("rundownGlyph"), "open");
    EXPECT_EQ(N(looks[4], "rundownsHeight"), 130);
    // Docking the devices gives the rundowns the rest again, whatever their own height was.
    docked(looks[5]);
    EXPECT_EQ(looks[5].value("rundownGlyph"), "open");
    EXPECT_EQ(N(looks[5], "rundownsShow"), 1);
    // Both folded: two headers, the rundowns' at the top and the devices' at the bottom.
    const Look &both = looks[6];
    EXPECT_EQ(both.value("rundownGlyph"), "closed");
    EXPECT_EQ(N(both, "rundownsTop"), N(both, "columnTop"));
    EXPECT_EQ(N(both, "rundownsHeight"), N(both, "rundownButtonHeight") + 10);
    EXPECT_EQ(bottom(both, "devices"), bottom(both, "column"));
    EXPECT_EQ(N(both, "devicesHeight"), N(both, "deviceBarHeight"));
    halves(looks[7]);
}
