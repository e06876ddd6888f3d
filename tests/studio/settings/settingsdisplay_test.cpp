// The studio's windows in Turkish on a real X server: the main window, every settings tab, the
// about box, the story edit dialog, the unsaved-changes question and the open-file dialog, read
// back with OCR (tesseract's Turkish data). No English word of their texts may be left, and no
// control may be cut off by its window's edge.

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

    // English words of the captions the studio's windows use, and of Qt's own dialogs.
    static const QRegularExpression english(
        QStringLiteral(
            "\\b(Settings|Cancel|Apply|Language|Logging|Preview|Hotkeys|Default|Show|"
            "Address|Password|Username|Secure|Passive|Binary|Enabled|Remote|Start|Stop|"
            "Keep|Version|Check|Reset|Speed|Blank|Quality|Mirror|Flip|Header|Word|Font|"
            "Send|Top|Previous|Next|End|Pointer|Keys|Monitor|Get|Text|Countdown|Hide|Story|List|"
            "Find|Follow|Edit|Not|Connected|Connect|Engine|Message|Rundown|Controller|"
            "Devices|Control|Panel|Update|Open|Save|Print|Cut|Copy|Paste|Undo|Redo|Clear|Margins|"
            "Info|Page|Changes|Yes|No|Look|File|Files|Directory|Name|Type|Size|Date|Status|Local|"
            "Hello|DATE|TIME)\\b"),
        QRegularExpression::UseUnicodePropertiesOption);
    QStringList pictures {QStringLiteral("main.png"), QStringLiteral("about.png"),
                          QStringLiteral("story.png"), QStringLiteral("save.png"),
                          QStringLiteral("open.png")};
    for (int tab = 0; tab < 7; ++tab)
        pictures << QStringLiteral("settings-%1.png").arg(tab);
    for (const QString &picture : pictures) {
        const QString text = testsupport::readText(QDir(shots).filePath(picture),
                                                   {QStringLiteral("-l"), QStringLiteral("tur")});
        ASSERT_FALSE(text.trimmed().isEmpty()) << picture.toStdString();
        const auto found = english.match(text);
        EXPECT_FALSE(found.hasMatch())
            << picture.toStdString() << ": " << found.captured(1).toStdString() << "\n"
            << text.toStdString();
    }
}
