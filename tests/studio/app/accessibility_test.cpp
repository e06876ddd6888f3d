// The studio and the engine as a screen reader and a keyboard-only user meet them: the real
// programs on their own X server and session bus with the accessibility bus, read through AT-SPI
// (tests/support/atspi.py, Debian's python3-pyatspi), keys and mouse moves sent by xdotool, the
// status bar read by OCR.

#include <support/ocr.h>
#include <support/processes.h>
#include <support/tempdir.h>
#include <support/xvfb.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");
const QString kLauncher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");
const QString kAtspi = QStringLiteral(TESTS_DIR "/support/atspi.py");
const QString kEditor = QStringLiteral("Script editor");

// An X server, a session bus and the accessibility bus on it, for the programs one test starts.
class ScreenReaderDesk
{
public:
    static std::unique_ptr<ScreenReaderDesk> open(const QString &screen, QString &whyNot)
    {
        for (const QString &tool : {kPython, kLauncher}) {
            if (!QFile::exists(tool)) {
                whyNot = tool + QStringLiteral(" is not installed");
                return nullptr;
            }
        }
        for (const char *tool : {"dbus-daemon", "xdotool", "import"}) {
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) {
                whyNot = QLatin1String(tool) + QStringLiteral(" is not installed");
                return nullptr;
            }
        }
        QProcess probe;
        probe.start(kPython, {QStringLiteral("-c"), QStringLiteral("import pyatspi")});
        if (!probe.waitForFinished(30000) || probe.exitCode() != 0) {
            whyNot = QStringLiteral("python3-pyatspi is not installed");
            return nullptr;
        }
        auto desk = std::unique_ptr<ScreenReaderDesk>(new ScreenReaderDesk);
        desk->m_x = testsupport::Xvfb::start({screen});
        if (!desk->m_x) {
            whyNot = QStringLiteral("Xvfb did not start");
            return nullptr;
        }
        desk->m_bus.start(QStringLiteral("dbus-daemon"),
                          {QStringLiteral("--session"), QStringLiteral("--nofork"),
                           QStringLiteral("--print-address=1")});
        if (!desk->m_bus.waitForReadyRead(20000)) {
            whyNot = QStringLiteral("the session bus did not start");
            return nullptr;
        }
        desk->m_address = QString::fromUtf8(desk->m_bus.readLine()).trimmed();
        desk->m_launcher.setProcessEnvironment(desk->environment());
        desk->m_launcher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        desk->m_launcher.start(kLauncher, {QStringLiteral("--launch-immediately")});
        if (!desk->m_launcher.waitForStarted(20000)) {
            whyNot = QStringLiteral("the accessibility bus did not start");
            return nullptr;
        }
        return desk;
    }

    ~ScreenReaderDesk()
    {
        for (QProcess *program : m_programs) {
            program->terminate();
            if (!program->waitForFinished(20000))
                program->kill();
            program->waitForFinished(5000);
            delete program;
        }
        for (QProcess *process : {&m_launcher, &m_bus}) {
            process->terminate();
            if (!process->waitForFinished(10000))
                process->kill();
        }
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = testsupport::programEnvironment(
            QStringLiteral("xcb"), m_dir.filePath(QStringLiteral("data")),
            m_dir.filePath(QStringLiteral("cache")), m_x->display());
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
        env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        return env;
    }

    const testsupport::TempDir &dir() const { return m_dir; }

    // Starts a program of the suite on this desk (stopped with the desk).
    void start(const QString &program, const QStringList &arguments = {})
    {
        auto *process = new QProcess;
        process->setProcessEnvironment(environment());
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(program, arguments);
        m_programs.append(process);
    }

    // The lines atspi.py prints for Arguments.
    QStringList atspi(const QStringList &arguments) const
    {
        QProcess reader;
        reader.setProcessEnvironment(environment());
        reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        reader.start(kPython, QStringList {kAtspi} + arguments);
        if (!reader.waitForFinished(300000))
            reader.kill();
        return QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }

    // The lines of a walk that name a control a screen reader cannot name; the names of the
    // window's tabs go to Tabs.
    QStringList unnamed(const QString &app, const QString &window = {},
                        QStringList *tabs = nullptr) const
    {
        QStringList arguments {QStringLiteral("walk"), app};
        if (!window.isEmpty())
            arguments << window;
        const QStringList walk = atspi(arguments);
        QStringList found;
        for (const QString &line : walk) {
            if (line.startsWith(QLatin1String("unnamed ")))
                found << line;
            if (tabs && line.startsWith(QLatin1String("control page tab|")))
                *tabs << line.section(u'|', 1, 1).trimmed();
        }
        if (walk.isEmpty())
            found << QStringLiteral("no controls at all");
        return found;
    }

    // The centre of the control named Name on the screen.
    std::optional<QPoint> centre(const QString &app, const QString &name) const
    {
        const QStringList lines = atspi({QStringLiteral("where"), app, name});
        const QStringList words = lines.value(0).split(u' ');
        if (words.size() != 5 || words[0] != u"where")
            return std::nullopt;
        return QPoint(words[1].toInt() + words[3].toInt() / 2,
                      words[2].toInt() + words[4].toInt() / 2);
    }

    static bool xdotool(const QStringList &arguments)
    {
        QProcess tool;
        tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        tool.start(QStringLiteral("xdotool"), arguments);
        return tool.waitForFinished(30000) && tool.exitCode() == 0;
    }

    // The status bar's words: the screen's bottom strip, enlarged and inverted (light text on
    // the dark bar), read by OCR.
    QString statusBar() const
    {
        const QString shot = m_dir.filePath(QStringLiteral("screen.png"));
        QProcess import;
        import.start(QStringLiteral("import"),
                     {QStringLiteral("-display"), QString::fromLatin1(m_x->display()),
                      QStringLiteral("-window"), QStringLiteral("root"), shot});
        if (!import.waitForFinished(30000))
            return {};
        QImage screen(shot);
        if (screen.isNull())
            return {};
        QImage strip = screen.copy(0, screen.height() - 26, screen.width() * 2 / 3, 26);
        strip = strip.scaled(strip.size() * 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        strip.invertPixels();
        return testsupport::readText(strip, m_dir.filePath(QStringLiteral("status.png")),
                                     {QStringLiteral("--psm"), QStringLiteral("7")})
            .simplified();
    }

private:
    ScreenReaderDesk() = default;

    testsupport::TempDir m_dir;
    std::unique_ptr<testsupport::Xvfb> m_x;
    QProcess m_bus;
    QProcess m_launcher;
    QString m_address;
    QList<QProcess *> m_programs;
};

// The studio on a desk of its own with a script whose first words are known.
std::unique_ptr<ScreenReaderDesk> StudioDesk(QString &whyNot)
{
    auto desk = ScreenReaderDesk::open(QStringLiteral("1280x800x24"), whyNot);
    if (!desk)
        return desk;
    const QString script = desk->dir().write(
        "script.txt", "Good evening and welcome\r\nto the late news\r\n\tIndented line\r\n");
    desk->start(QStringLiteral(STUDIO_PROGRAM), {script});
    return desk;
}

QString FocusName(const QString &line)
{
    return line.section(u'|', 1);
}

} // namespace

// The windows' every tab is walked: a walk sees only what shows.
static void WalkEveryTab(const ScreenReaderDesk &desk, const QString &app, const QString &window)
{
    QStringList tabs;
    EXPECT_EQ(desk.unnamed(app, window, &tabs), QStringList {});
    ASSERT_FALSE(tabs.isEmpty());
    for (const QString &tab : tabs.mid(1)) {
        SCOPED_TRACE(tab.toStdString());
        desk.atspi({QStringLiteral("press"), app, tab, window});
        EXPECT_EQ(desk.unnamed(app, window), QStringList {});
    }
}

TEST(StudioAccessibility, EveryStudioControlHasANameAndTheScriptReads)
{
    QString whyNot;
    auto desk = StudioDesk(whyNot);
    if (!desk)
        GTEST_SKIP() << whyNot.toStdString();
    const QString app = QStringLiteral("QuillonStudio");
    EXPECT_EQ(desk->unnamed(app), QStringList {});

    // The script as a screen reader reads it.
    const QStringList text = desk->atspi({QStringLiteral("text"), app, kEditor});
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(text.first().startsWith(QLatin1String("text Good evening and welcome")))
        << text.join(u'\n').toStdString();
    EXPECT_TRUE(text.join(u'\n').contains(QLatin1String("to the late news")));

    // The settings window.
    desk->atspi({QStringLiteral("press"), app, QStringLiteral("Settings")});
    WalkEveryTab(*desk, app, QStringLiteral("Settings"));
}

TEST(StudioAccessibility, EveryEngineControlHasAName)
{
    QString whyNot;
    auto desk = ScreenReaderDesk::open(QStringLiteral("1280x800x24"), whyNot);
    if (!desk)
        GTEST_SKIP() << whyNot.toStdString();
    const QString app = QStringLiteral("QuillonEngine");
    desk->start(QStringLiteral(PROGRAM_DIR "/QuillonEngine"));
    EXPECT_EQ(desk->unnamed(app), QStringList {});
    // The gear opens the settings window.
    desk->atspi({QStringLiteral("press"), app, QStringLiteral("Settings")});
    WalkEveryTab(*desk, app, QStringLiteral("Settings"));
}

TEST(StudioKeyboard, TabTypesInTheEditorAndWalksEveryAreaWithoutATrap)
{
    QString whyNot;
    auto desk = StudioDesk(whyNot);
    if (!desk)
        GTEST_SKIP() << whyNot.toStdString();
    const QString app = QStringLiteral("QuillonStudio");
    // A click into the editor gives it the focus. The window may still be taking its place on
    // a busy machine, so the editor is looked up and clicked again until the click lands.
    QString focused;
    QDeadlineTimer deadline(60000);
    do {
        const std::optional<QPoint> editor = desk->centre(app, kEditor);
        if (editor
            && ScreenReaderDesk::xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"),
                                          QString::number(editor->x()),
                                          QString::number(editor->y()), QStringLiteral("click"),
                                          QStringLiteral("1")}))
            focused = FocusName(desk->atspi({QStringLiteral("focus"), app}).value(0));
        if (focused != kEditor)
            QThread::msleep(500);
    } while (focused != kEditor && !deadline.hasExpired());
    ASSERT_EQ(focused, kEditor);

    // Tab in the editor is text: one more tab character, the focus stays.
    const auto tabs = [&] {
        const QString text = desk->atspi({QStringLiteral("text"), app, kEditor}).join(u'\n');
        return text.count(u'\t');
    };
    const qsizetype before = tabs();
    const QStringList typed
        = desk->atspi({QStringLiteral("keys"), app, QStringLiteral("Tab"), QStringLiteral("1")});
    EXPECT_EQ(FocusName(typed.value(0)), kEditor);
    EXPECT_EQ(tabs(), before + 1);

    // Ctrl+Tab leaves the editor; Tab then walks the window and comes back to the editor, past
    // every area: nothing on the way keeps the focus.
    const QStringList out = desk->atspi(
        {QStringLiteral("keys"), app, QStringLiteral("ctrl+Tab"), QStringLiteral("1")});
    ASSERT_NE(FocusName(out.value(0)), kEditor);
    const QStringList forward = desk->atspi(
        {QStringLiteral("keys"), app, QStringLiteral("Tab"), QStringLiteral("150"), kEditor});
    QStringList names;
    for (const QString &line : forward)
        names << FocusName(line);
    EXPECT_EQ(names.value(names.size() - 1), kEditor) << names.join(u',').toStdString();
    for (const char *control :
         {"Update", "Send and reset", "Start", "Stop", "Speed", "Blank", "Story List"})
        EXPECT_TRUE(names.contains(QLatin1String(control)))
            << control << " never took the focus: " << names.join(u',').toStdString();

    // Backwards: Ctrl+Shift+Tab leaves the editor, Shift+Tab walks back into the story list
    // and out of it again.
    const QStringList back = desk->atspi(
        {QStringLiteral("keys"), app, QStringLiteral("ctrl+shift+Tab"), QStringLiteral("1")});
    ASSERT_NE(FocusName(back.value(0)), kEditor);
    const QStringList toList
        = desk->atspi({QStringLiteral("keys"), app, QStringLiteral("shift+Tab"),
                       QStringLiteral("150"), QStringLiteral("Story List")});
    ASSERT_EQ(FocusName(toList.value(toList.size() - 1)), QStringLiteral("Story List"))
        << toList.join(u',').toStdString();
    const QStringList beyond = desk->atspi(
        {QStringLiteral("keys"), app, QStringLiteral("shift+Tab"), QStringLiteral("2")});
    EXPECT_NE(FocusName(beyond.value(1)), QStringLiteral("Story List"))
        << beyond.join(u',').toStdString();
}

TEST(StudioHints, TheStatusBarShowsTheHintOfTheControlUnderTheMouseOrNone)
{
    QString whyNot;
    auto desk = StudioDesk(whyNot);
    if (!desk)
        GTEST_SKIP() << whyNot.toStdString();
    const QString app = QStringLiteral("QuillonStudio");
    const auto moveOnto = [&](const QString &control) {
        const std::optional<QPoint> at = desk->centre(app, control);
        return at
            && ScreenReaderDesk::xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"),
                                          QString::number(at->x()), QString::number(at->y())});
    };
    // The status bar shows Words (nothing when empty) within a generous time.
    const auto shows = [&](const QString &words) {
        QString seen;
        QDeadlineTimer deadline(30000);
        do {
            seen = desk->statusBar();
            const bool match = words.isEmpty()
                ? !seen.contains(QRegularExpression(QStringLiteral("[A-Za-z]{3}")))
                : seen.contains(words, Qt::CaseInsensitive);
            if (match)
                return QString();
            QThread::msleep(200);
        } while (!deadline.hasExpired());
        return seen;
    };
    ASSERT_TRUE(moveOnto(QStringLiteral("Flip preview")));
    EXPECT_EQ(shows(QStringLiteral("Flip the preview")), QString());
    ASSERT_TRUE(moveOnto(QStringLiteral("Get Text")));
    EXPECT_EQ(shows(QStringLiteral("engine's text")), QString());
    // The editor has no hint: the previous control's does not stay.
    ASSERT_TRUE(moveOnto(kEditor));
    EXPECT_EQ(shows(QString()), QString());
    ASSERT_TRUE(moveOnto(QStringLiteral("Start")));
    EXPECT_EQ(shows(QStringLiteral("Play")), QString());
}
