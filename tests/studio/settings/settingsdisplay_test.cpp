// The studio's windows in Turkish on a real X server: the main window, every settings tab and
// the about box, read back with OCR. No English word of their texts may be left, and no control
// may be cut off by its window's edge.

#include <support/ocr.h>
#include <support/processes.h>
#include <support/tempdir.h>
#include <support/xvfb.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

TEST(SettingsDisplay, TurkishWindowsShowNoEnglishAndNothingCut)
{
    testsupport::TempDir dir;
    auto x = testsupport::Xvfb::start({QStringLiteral("1600x1000x24")});
    if (!x)
        GTEST_SKIP() << "Xvfb is not available";
    QProcess peer;
    const QProcessEnvironment env = testsupport::programEnvironment(
        QStringLiteral("xcb"), dir.filePath(QStringLiteral("data")),
        dir.filePath(QStringLiteral("cache")), x->display());
    peer.setProcessEnvironment(env);
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString shots = qEnvironmentVariable("QUILLON_SHOTS", dir.path());
    peer.start(QStringLiteral(SETTINGS_PEER),
               {shots, QStringLiteral("TR"), QStringLiteral(PROGRAM_DIR "/")});
    ASSERT_TRUE(peer.waitForFinished(120000));
    const QString output = QString::fromUtf8(peer.readAllStandardOutput());
    ASSERT_EQ(peer.exitCode(), 0) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("cut settings"))
                 || output.contains(QStringLiteral("cut about")))
        << output.toStdString();

    // English words of the settings window's and the about box's texts.
    static const QRegularExpression english(QStringLiteral(
        "\\b(Settings|Cancel|Apply|Language|Logging|Preview|Hotkeys|Default|Show|"
        "Address|Password|Username|Secure|Passive|Binary|Enabled|Remote|Start|Stop|"
        "Keep|Version|Check|Reset|Speed|Blank|Quality|Mirror|Flip|Header|Word|Font)\\b"));
    QStringList pictures {QStringLiteral("about.png")};
    for (int tab = 0; tab < 7; ++tab)
        pictures << QStringLiteral("settings-%1.png").arg(tab);
    for (const QString &picture : pictures) {
        const QString text = testsupport::readText(QDir(shots).filePath(picture));
        ASSERT_FALSE(text.trimmed().isEmpty()) << picture.toStdString();
        const auto found = english.match(text);
        EXPECT_FALSE(found.hasMatch())
            << picture.toStdString() << ": " << found.captured(1).toStdString() << "\n"
            << text.toStdString();
    }
}
