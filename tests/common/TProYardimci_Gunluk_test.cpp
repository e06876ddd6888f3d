/*
 * Checks the log writer: stamped lines that collect in one file per program and month, and message
 * dumps that each get a file of their own. GunlukAyarla hands the writer its settings, which then
 * hold for the whole process, so a test configures first, then writes with GunlukYaz, LogMos or
 * LogInews, and last reads the files back from a temporary folder. Writing from several threads
 * and writing to a folder that cannot be made are covered as well.
 */
#include <common/TAyar.h>
#include <common/TProYardimci_Gunluk.h>

#include <support/tempdir.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// A log writer configured onto a private temporary log folder for the length of a test.
class LogWriter : public ::testing::Test
{
protected:
    // Members are built before this body runs, so the temporary folder that configure asks for
    // already exists.
    LogWriter() { configure(true, TAyar::TProgram::Studio); }
    // The settings of a fresh record replace the test's own, so that later tests do not inherit a
    // folder that is about to go.
    ~LogWriter() override { TProYardimci::GunlukAyarla(TAyar()); }

    void configure(bool active, TAyar::TProgram program, const QString &folder = {})
    {
        // This record ends with the function, so the tests depend on GunlukAyarla taking over what
        // it needs during the call.
        TAyar record;
        record.LogAktif = active;
        record.Program = program;
        record.DizinLog = folder.isEmpty() ? logFolder() : folder;
        TProYardimci::GunlukAyarla(record);
    }

    QString logFolder() const { return dir.filePath("Logs/"); }

    // Every file below the log folder, by path relative to it.
    QStringList filesBelow(const QString &sub = {}) const
    {
        // A folder that does not exist gives an empty list. The iterator promises no order, hence
        // the sort. Paths stay relative to the log folder even when a subfolder is asked for, so
        // they begin with Studio/, Mos/ or the like.
        QStringList files;
        QDirIterator it(logFolder() + sub, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(QDir(logFolder()).relativeFilePath(it.next()));
        files.sort();
        return files;
    }

    // The text of every program log file of the folder, joined in name order.
    QByteArray programLog(const QString &sub) const
    {
        // Names carry year and month, so name order is time order and a test that runs across the
        // turn of a month still reads its lines in sequence.
        QByteArray all;
        for (const QString &file : filesBelow(sub))
            all += testsupport::TempDir::read(logFolder() + file);
        return all;
    }

    testsupport::TempDir dir;
};

QString MonthFileName(const QDateTime &when)
{
    return "QN " + when.toString("yyyy-MM") + ".log";
}

} // namespace

TEST_F(LogWriter, WritesStampedLinesIntoThisMonthsFile)
{
    // The time is taken on both sides of the writes, because the month may change between them.
    const QDateTime before = QDateTime::currentDateTime();
    ASSERT_TRUE(TProYardimci::GunlukYaz("Studio Create"));
    ASSERT_TRUE(TProYardimci::GunlukYaz(""));
    ASSERT_TRUE(TProYardimci::GunlukYaz("two\r\nlines"));
    const QDateTime after = QDateTime::currentDateTime();

    const QStringList files = filesBelow();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0] == "Studio/" + MonthFileName(before)
                || files[0] == "Studio/" + MonthFileName(after))
        << files[0].toStdString();
    // An empty text gives a bare line break without a stamp, and a line break inside a text is
    // kept, so its second line carries no stamp either.
    const QRegularExpression shape(
        "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}\tStudio Create\r\n"
        "\r\n"
        "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}\ttwo\r\nlines\r\n$");
    const QString text = QString::fromUtf8(programLog("Studio"));
    EXPECT_TRUE(shape.match(text).hasMatch()) << text.toStdString();
    // The stamp is 23 characters long: 10 for the date, a blank, and 12 for the time with
    // milliseconds.
    const QDateTime stamp = QDateTime::fromString(text.left(23), "yyyy-MM-dd hh:mm:ss.zzz");
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
}

TEST_F(LogWriter, AppendsToTheMonthFileOfAnEarlierRunAndWritesUtf8)
{
    const QString path = logFolder() + "Engine/" + MonthFileName(QDateTime::currentDateTime());
    dir.write("Logs/Engine/" + MonthFileName(QDateTime::currentDateTime()), "earlier run\r\n");
    configure(true, TAyar::TProgram::Engine);
    ASSERT_TRUE(TProYardimci::GunlukYaz(QString::fromUtf8("Çalışma başladı")));
    const QByteArray text = testsupport::TempDir::read(path);
    ASSERT_TRUE(text.startsWith("earlier run\r\n")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("\t" + QString::fromUtf8("Çalışma başladı").toUtf8() + "\r\n"));
    // The fixture had first chosen the studio, so this also shows that configuring alone creates
    // no folder.
    EXPECT_FALSE(QFileInfo::exists(logFolder() + "Studio"));
}

TEST_F(LogWriter, LogOffCreatesNothing)
{
    configure(false, TAyar::TProgram::Studio);
    // With logging off, a line that is not written still counts as success.
    EXPECT_TRUE(TProYardimci::GunlukYaz("not written"));
    EXPECT_FALSE(QFileInfo::exists(logFolder()));
}

TEST_F(LogWriter, FoldersAndFilesArePrivate)
{
    ASSERT_TRUE(TProYardimci::GunlukYaz("line"));
    ASSERT_TRUE(TProYardimci::LogMos("127.0.0.1", "roCreate", "<mos/>"));
    const auto privateFolder
        = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    for (const QString &folder : {QString("Logs"), QString("Logs/Studio"), QString("Logs/Mos")}) {
        SCOPED_TRACE(folder.toStdString());
        // Qt reports the current user's rights as separate flags beside the owner's. They are
        // masked out below, so what is left must be the owner's rights alone, and any right for
        // group or others fails the comparison.
        const auto permissions = QFileInfo(dir.filePath(folder)).permissions();
        EXPECT_EQ(permissions
                      & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
                  privateFolder);
    }
    for (const QString &file : filesBelow()) {
        SCOPED_TRACE(file.toStdString());
        const auto permissions = QFileInfo(logFolder() + file).permissions();
        EXPECT_EQ(permissions & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

TEST_F(LogWriter, LinesFromSeveralThreadsStayWhole)
{
    constexpr int kThreads = 8;
    constexpr int kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The number is captured by value, because the loop changes its variable while the thread
        // is already running.
        threads.emplace_back([t] {
            for (int n = 0; n < kLines; ++n)
                (void)TProYardimci::GunlukYaz(
                    QString("thread %1 line %2 %3").arg(t).arg(n).arg(QString(50, u'x')));
        });
    }
    for (std::thread &thread : threads)
        thread.join();

    const QStringList lines
        = QString::fromUtf8(programLog("Studio")).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), kThreads * kLines);
    const QRegularExpression shape("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}\t"
                                   "thread (\\d) line (\\d+) x{50}$");
    QSet<QString> seen;
    for (const QString &line : lines) {
        const auto match = shape.match(line);
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        seen.insert(match.captured(1) + "/" + match.captured(2));
    }
    // With 8 threads of 200 lines, 1600 lines and 1600 different pairs together mean that each
    // line arrived exactly once.
    EXPECT_EQ(seen.size(), kThreads * kLines);
}

TEST_F(LogWriter, DumpCodesCountUpWithFiveDigits)
{
    const QString first = TProYardimci::LogKodGetir();
    const QString second = TProYardimci::LogKodGetir();
    EXPECT_GE(first.size(), 5);
    // The counter may have been moved by earlier tests in the same process, so only the step
    // between two codes is checked, not a fixed start.
    EXPECT_EQ(second.toULongLong(), first.toULongLong() + 1);
    EXPECT_TRUE(QRegularExpression("^\\d{5,}$").match(second).hasMatch());
}

TEST_F(LogWriter, DumpsFromSeveralThreadsGetUniqueCodes)
{
    constexpr int kThreads = 6;
    constexpr int kDumps = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int n = 0; n < kDumps; ++n) {
                // Even threads write Mos dumps and odd ones Inews dumps. All 300 codes must
                // differ, so the two kinds cannot count separately.
                if (t % 2 == 0)
                    (void)TProYardimci::LogMos("10.0.0.1", "roStorySend", "<mos/>");
                else
                    (void)TProYardimci::LogInews("10.0.0.2", "story");
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();

    const QStringList files = filesBelow();
    ASSERT_EQ(files.size(), kThreads * kDumps);
    const QRegularExpression name("^(Mos|Ftp)/\\d{4}-\\d\\d/\\d\\d/\\d{6} - 10\\.0\\.0\\.[12] - "
                                  "(\\d{5,})( roStorySend\\.xml|\\.txt)$");
    QSet<QString> codes;
    for (const QString &file : files) {
        const auto match = name.match(file);
        ASSERT_TRUE(match.hasMatch()) << file.toStdString();
        codes.insert(match.captured(2));
    }
    EXPECT_EQ(codes.size(), kThreads * kDumps);
}

TEST_F(LogWriter, DumpsHoldTheTextAfterAByteOrderMark)
{
    const QString xml = QString::fromUtf8("<mos><roID>Ünite 1</roID></mos>");
    const QDateTime before = QDateTime::currentDateTime();
    ASSERT_TRUE(TProYardimci::LogMos("::1", "roCreate", xml));
    ASSERT_TRUE(TProYardimci::LogInews("inews.local", "story text"));
    const QStringList mos = filesBelow("Mos");
    const QStringList ftp = filesBelow("Ftp");
    ASSERT_EQ(mos.size(), 1);
    ASSERT_EQ(ftp.size(), 1);
    EXPECT_EQ(testsupport::TempDir::read(logFolder() + mos[0]), "\xEF\xBB\xBF" + xml.toUtf8());
    EXPECT_EQ(testsupport::TempDir::read(logFolder() + ftp[0]),
              "\xEF\xBB\xBF"
              "story text");
    const QDateTime after = QDateTime::currentDateTime();
    EXPECT_TRUE(mos[0].startsWith("Mos/" + before.toString("yyyy-MM/dd/"))
                || mos[0].startsWith("Mos/" + after.toString("yyyy-MM/dd/")))
        << mos[0].toStdString();
}

TEST_F(LogWriter, DumpTitlesAreCleanedAndCapped)
{
    struct Case
    {
        const char *what;
        QString title;
        QString namePart;
    };
    const QString longTitle(300, u'a');
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units
    // The limits apply to whole characters. After 63 letters the emoji's two units would make 65,
    // over the limit of 64, so it is dropped entirely. Each of the 60 wide characters takes 3
    // bytes in UTF-8, 180 in all, and 96 bytes leave room for 32.
    const Case cases[] = {
        {"a plain message type stays", "roStoryAppend", "roStoryAppend"},
        {"only the part after the last slash or backslash", "a/b\\roCreate", "roCreate"},
        {"unsafe characters become _", "x\"*+,;<=>?[]^|y", "x_____________y"},
        {"control characters become _", QString("a\tb") + QChar(1) + QChar(0x7F) + QChar(0x85),
         "a_b___"},
        {"a long title is cut to 64 characters", longTitle, QString(64, u'a')},
        {"a cut never splits a character", QString(63, u'b') + emoji, QString(63, u'b')},
        {"many wide characters are cut to 96 bytes", QString(60, QChar(0x4E2D)),
         QString(32, QChar(0x4E2D))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case logs into a folder of its own, so the single file found there belongs to this
        // title.
        testsupport::TempDir own;
        configure(true, TAyar::TProgram::Studio, own.filePath("Logs/"));
        ASSERT_TRUE(TProYardimci::LogMos("127.0.0.1", c.title, "<mos/>"));
        QDirIterator it(own.path(), QDir::Files, QDirIterator::Subdirectories);
        ASSERT_TRUE(it.hasNext());
        const QString name = QFileInfo(it.next()).fileName();
        EXPECT_FALSE(it.hasNext());
        // The dot also matches line breaks here, so a control character left in the name would
        // show up in the comparison of the title instead of as a failed match.
        const QRegularExpression shape("^\\d{6} - 127\\.0\\.0\\.1 - \\d{5,} (.*)\\.xml$",
                                       QRegularExpression::DotMatchesEverythingOption);
        const auto match = shape.match(name);
        ASSERT_TRUE(match.hasMatch()) << name.toStdString();
        EXPECT_EQ(match.captured(1), c.namePart);
    }
}

TEST_F(LogWriter, AnUnwritableFolderIsReportedOnceAndDoesNotStopTheCaller)
{
    dir.write("blocked", "a file where the log folder should be");
    configure(true, TAyar::TProgram::Studio, dir.filePath("blocked/Logs/"));

    // Qt takes the handler as a plain function pointer, so the lambda cannot capture anything and
    // reaches the list as a static. A static outlives the test, hence the clearing.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &, const QString &message) {
            if (type == QtWarningMsg)
                warnings.append(message);
        });
    const auto line = TProYardimci::GunlukYaz("lost");
    const auto mos = TProYardimci::LogMos("127.0.0.1", "roCreate", "<mos/>");
    const auto ftp = TProYardimci::LogInews("127.0.0.1", "story");
    configure(true, TAyar::TProgram::Studio);
    const auto recovered = TProYardimci::GunlukYaz("back");
    configure(true, TAyar::TProgram::Studio, dir.filePath("blocked/Logs/"));
    const auto again = TProYardimci::GunlukYaz("lost again");
    // The results are kept in variables and checked only after the old handler is back, so a
    // failing check cannot leave the test's handler installed.
    qInstallMessageHandler(previous);

    EXPECT_FALSE(line);
    EXPECT_FALSE(mos);
    EXPECT_FALSE(ftp);
    EXPECT_TRUE(recovered);
    EXPECT_FALSE(again);
    // The three failures in a row give one warning. After the working folder and a successful
    // line, the next failure warns again, which makes two for four failed calls.
    ASSERT_EQ(warnings.size(), 2) << warnings.join('\n').toStdString();
    EXPECT_TRUE(warnings[0].contains("blocked")) << warnings[0].toStdString();
}
