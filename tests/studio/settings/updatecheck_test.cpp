// The release check against a real HTTPS feed on the loopback address (python3, with a test CA
// made by openssl for each run): the request as the feed sees it, the answers the check gives,
// a missing server and a certificate the check must not trust.

#include <common/TAyarStudio.h>
#include <studio/settings/THakkindaEkran.h>
#include <studio/settings/updatecheck.h>

#include <support/tempdir.h>

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QTcpServer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace studio;

namespace {

// True only if the program started, ended within 60 seconds without crashing and returned 0. A
// program that is not installed gives false, because waitForFinished fails when nothing was
// started.
bool Run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A test CA, a server certificate it signed for 127.0.0.1, and a self-signed one it did not.
struct Certificates
{
    explicit Certificates(const testsupport::TempDir &dir)
    {
        auto f = [&](const char *n) { return dir.filePath(QLatin1String(n)); };
        ca = f("ca.crt");
        cert = f("server.crt");
        key = f("server.key");
        strangerCert = f("stranger.crt");
        strangerKey = f("stranger.key");
        // Must exist before the signing command below reads it with -extfile. The client connects
        // to an IP address, so the certificate has to name that address as an alternative name.
        dir.write(QStringLiteral("san.ext"), "subjectAltName=IP:127.0.0.1,DNS:localhost\n");
        const QString o = QStringLiteral("openssl");
        // The order matters: the CA comes first, then the server's key and request, then the CA's
        // signature on that request. The stranger is made last, with the same subject and address
        // as the server, so only the missing CA signature sets it apart. The first command that
        // fails stops the chain and leaves ok false.
        ok = Run(o,
                 {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", f("ca.key"), "-out",
                  ca, "-subj", "/CN=Quillon Test CA", "-days", "2"})
            && Run(o,
                   {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", f("server.csr"),
                    "-subj", "/CN=127.0.0.1"})
            && Run(o,
                   {"x509", "-req", "-in", f("server.csr"), "-CA", ca, "-CAkey", f("ca.key"),
                    "-CAcreateserial", "-out", cert, "-days", "2", "-extfile", f("san.ext")})
            && Run(o,
                   {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", strangerKey, "-out",
                    strangerCert, "-subj", "/CN=127.0.0.1", "-days", "2", "-addext",
                    "subjectAltName=IP:127.0.0.1"});
    }
    bool ok = false;
    QString ca, cert, key, strangerCert, strangerKey;
};

class Feed
{
public:
    // Starts the feed script as a child process. Its first output line is the port it listens on;
    // after that it prints one JSON object per request. It is given the path of the reply file,
    // not the reply, so a test can change the answer while the feed runs.
    Feed(const QString &cert, const QString &key, const QString &replyFile)
    {
        m_process.start(QStringLiteral("python3"),
                        {QStringLiteral(SOURCE_ROOT "/tests/studio/settings/releasefeed.py"), cert,
                         key, replyFile});
        // waitForReadyRead may return with part of a line, so the loop goes on until a whole one
        // is there. It also ends when 30 seconds pass without output or the script exits; port
        // then stays 0, which the tests check before they go on.
        while (!m_process.canReadLine() && m_process.waitForReadyRead(30000)) { }
        if (m_process.canReadLine())
            port = m_process.readLine().trimmed().toInt();
    }
    ~Feed()
    {
        m_process.kill();
        // Waits for the killed process to end, since a QProcess should not be destroyed while its
        // program runs.
        m_process.waitForFinished(5000);
    }
    // The requests the feed has seen so far.
    QList<QJsonObject> Requests()
    {
        // Gives the script's output up to 200 ms to arrive. The requests are added to m_requests,
        // so a later call returns the earlier ones too.
        m_process.waitForReadyRead(200);
        while (m_process.canReadLine()) {
            const QByteArray line = m_process.readLine().trimmed();
            if (!line.isEmpty())
                m_requests << QJsonDocument::fromJson(line).object();
        }
        return m_requests;
    }
    int port = 0;

private:
    QProcess m_process;
    QList<QJsonObject> m_requests;
};

// Writes down what the interactive check shows and opens; answers the question with Answer.
class Recorder : public SurumArayuz
{
public:
    bool answer = true;
    QStringList infos, errors, questions, opened;
    // Goes up when a wait begins and down when it ends. After a check it must be 0: 1 would mean a
    // wait left open, -1 one that ended twice.
    int waiting = 0;
    void Bilgi(QWidget *, const QString &m) override { infos << m; }
    void Hata(QWidget *, const QString &m) override { errors << m; }
    bool Sor(QWidget *, const QString &q) override
    {
        questions << q;
        return answer;
    }
    void AdresAc(const QString &a) override { opened << a; }
    void BeklemeBasla() override { ++waiting; }
    void BeklemeBitti() override { --waiting; }
};

struct Outcome
{
    // Set by the callback alone. Without it, a check that gave no answer would look like one that
    // found no update, as both leave newer and failed false.
    bool done = false;
    bool newer = false;
    bool failed = false;
};

class UpdateCheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TAyar::SetGlobal(&ayar); // the texts are looked up (no language: English)
        certs = std::make_unique<Certificates>(dir);
        // Without working openssl there is nothing to serve, so the tests are skipped, not failed.
        if (!certs->ok)
            GTEST_SKIP() << "openssl could not make the test certificates";
        replyFile = dir.filePath(QStringLiteral("reply.xml"));
        // The file has to exist before a feed is started; each test then writes its own reply.
        Reply("");
        ssl = QSslConfiguration::defaultConfiguration();
        // Replaces the whole CA list of this copy, so the test CA is the only one accepted. The
        // process-wide default configuration is unchanged.
        ssl.setCaCertificates(QSslCertificate::fromPath(certs->ca));
    }
    void Reply(const QByteArray &text)
    {
        QFile f(replyFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Runs one check from start to answer and returns the answer. The check is asynchronous and
    // its callback writes into the local o, so the function must not return before done is set.
    Outcome Check(int port, Recorder &ui, bool silent = false)
    {
        SurumDenetleyici checker(QUrl(QStringLiteral("https://127.0.0.1:%1").arg(port)));
        checker.SetSslConfiguration(ssl);
        Outcome o;
        SonSurumDenetle(
            checker, silent, nullptr, QStringLiteral("EN"), QStringLiteral("T&R"),
            [&o](bool newer, bool failed) {
                o = {true, newer, failed};
            },
            ui);
        // EXPECT, because ASSERT cannot be used in a function that returns a value. After a
        // timeout the caller gets an Outcome with done still false.
        EXPECT_TRUE(QTest::qWaitFor([&] { return o.done; }, 40000));
        return o;
    }

    void TearDown() override { TAyar::SetGlobal(nullptr); }

    TAyarStudio ayar;
    testsupport::TempDir dir;
    std::unique_ptr<Certificates> certs;
    QString replyFile;
    QSslConfiguration ssl;
};

// Puts the values into the markup as they are, so they must not contain quotes or angle brackets.
QByteArray Release(const char *version, const char *date,
                   const char *home = "https://example.org/quillon")
{
    return QByteArray("<?xml version=\"1.0\"?><Feed><Release Version=\"") + version + "\" Date=\""
        + date + "\"><HomePage>" + home + "</HomePage></Release></Feed>";
}

} // namespace

TEST_F(UpdateCheck, TheFeedSeesAPostWithARandomQueryAndAnEncodedForm)
{
    Feed feed(certs->cert, certs->key, replyFile);
    ASSERT_GT(feed.port, 0);
    Reply(Release("2.4", "2024-01-01"));
    Recorder ui;
    // Two identical checks, so that the only expected difference between the requests is the
    // random query.
    Check(feed.port, ui);
    Check(feed.port, ui);
    const QList<QJsonObject> requests = feed.Requests();
    ASSERT_EQ(requests.size(), 2) << QJsonDocument(QJsonArray::fromVariantList([&] {
                                         QVariantList l;
                                         for (const auto &r : requests)
                                             l << r.toVariantMap();
                                         return l;
                                     }()))
                                         .toJson()
                                         .toStdString();
    // The query is exactly eight digits or lower-case letters; the anchors rule out anything
    // before the path or after the query.
    static const QRegularExpression path(
        QStringLiteral("^/download/quillon/release\\.xml\\?[0-9a-z]{8}$"));
    for (const QJsonObject &r : requests) {
        EXPECT_EQ(r[QStringLiteral("method")].toString(), QStringLiteral("POST"));
        EXPECT_TRUE(path.match(r[QStringLiteral("path")].toString()).hasMatch())
            << r[QStringLiteral("path")].toString().toStdString();
        // The user's "T&R" must arrive as T%26R. A bare ampersand would end the sd field and start
        // another one.
        EXPECT_EQ(r[QStringLiteral("body")].toString(), QStringLiteral("fv=2.4&fd=EN&sd=T%26R"));
        EXPECT_EQ(r[QStringLiteral("type")].toString(),
                  QStringLiteral("application/x-www-form-urlencoded"));
    }
    EXPECT_NE(requests[0][QStringLiteral("path")], requests[1][QStringLiteral("path")]);
    EXPECT_EQ(ui.waiting, 0);
}

TEST_F(UpdateCheck, ReleaseVariantsGiveTheirAnswers)
{
    Feed feed(certs->cert, certs->key, replyFile);
    ASSERT_GT(feed.port, 0);
    struct Case
    {
        QByteArray reply;
        bool newer;
        const char *info; // message shown, or empty when the question is asked
    };
    // The first four cases pin down the rule. The same version, 2.4, is not an update even with a
    // later date. Version 2.5 dated 2020-01-01 is not one either, but a day later it is. 2.3 with
    // a later date counts as well, so versions are compared for being different, not for being
    // higher. The last two hold no complete release block: one lacks its closing tag, the other
    // has no release at all.
    const Case cases[] = {
        {Release("2.4", "2030-01-01"), false, "No new updates."},
        {Release("2.5", "2020-01-01"), false, "No new updates."},
        {Release("2.5", "2020-01-02"), true, ""},
        {Release("2.3", "2021-05-01"), true, ""},
        {"<Release Version=\"2.5\" Date=\"2021-01-01\">", false, "The server could not be read!"},
        {"<html>Not here</html>", false, "The server could not be read!"},
    };
    for (const Case &c : cases) {
        Reply(c.reply);
        Recorder ui;
        // The user says no, so no page may be opened even where the question is asked.
        ui.answer = false;
        const Outcome o = Check(feed.port, ui);
        EXPECT_EQ(o.newer, c.newer) << c.reply.constData();
        // A reply that arrived but could not be read is shown as information and is not a failure;
        // that flag is for a check that got no reply.
        EXPECT_FALSE(o.failed);
        if (*c.info)
            EXPECT_EQ(ui.infos, QStringList {QString::fromLatin1(c.info)}) << c.reply.constData();
        else
            EXPECT_EQ(ui.questions.size(), 1) << c.reply.constData();
        EXPECT_TRUE(ui.opened.isEmpty());

        // Silent: the same answer, nothing shown.
        Recorder quiet;
        // The silent run still has to report the update through the callback, since no message
        // will.
        EXPECT_EQ(Check(feed.port, quiet, true).newer, c.newer);
        EXPECT_TRUE(quiet.infos.isEmpty() && quiet.questions.isEmpty() && quiet.errors.isEmpty());
        EXPECT_EQ(quiet.waiting, 0);
    }
}

TEST_F(UpdateCheck, OnlyAWebHomePageIsOpened)
{
    Feed feed(certs->cert, certs->key, replyFile);
    ASSERT_GT(feed.port, 0);
    // Only http and https addresses may be opened. The recorder answers yes by default, so nothing
    // but the check of the address itself keeps the other three closed.
    const std::pair<const char *, bool> cases[] = {
        {"https://example.org/quillon", true},
        {"http://example.org/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
    };
    for (const auto &[home, opened] : cases) {
        Reply(Release("2.5", "2022-02-02", home));
        Recorder ui;
        const Outcome o = Check(feed.port, ui);
        // A home page that cannot be opened does not hide the update: it is still reported and the
        // question still asked.
        EXPECT_TRUE(o.newer);
        ASSERT_EQ(ui.questions.size(), 1);
        EXPECT_TRUE(ui.questions[0].startsWith(
            QStringLiteral("New version released: 2.5\r\n\r\nYou are using: 2.4")));
        EXPECT_EQ(ui.opened.size(), opened ? 1 : 0) << home;
    }
}

TEST_F(UpdateCheck, NoServerAndAStrangeCertificateFail)
{
    // A port nobody listens on.
    int port = 0;
    {
        // The probe finds a free port and closes at the end of the scope, so a connection to that
        // port is refused.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    Recorder none;
    Outcome o = Check(port, none);
    EXPECT_TRUE(o.failed);
    EXPECT_FALSE(o.newer);
    EXPECT_EQ(none.errors.size(), 1);
    EXPECT_EQ(none.waiting, 0);

    // A feed whose certificate no trusted CA signed.
    Feed stranger(certs->strangerCert, certs->strangerKey, replyFile);
    ASSERT_GT(stranger.port, 0);
    // The reply would count as an update. If the certificate were accepted, newer would be true
    // and a question would appear, so the checks below cannot pass by accident.
    Reply(Release("2.5", "2022-02-02"));
    Recorder ui;
    o = Check(stranger.port, ui);
    EXPECT_TRUE(o.failed);
    EXPECT_FALSE(o.newer);
    EXPECT_EQ(ui.errors.size(), 1);
    EXPECT_TRUE(ui.questions.isEmpty());
}

TEST_F(UpdateCheck, ACheckerThatGoesAwayBeforeItsAnswerEndsTheWait)
{
    // A feed that takes the connection and never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    Recorder ui;
    bool answered = false;
    {
        SurumDenetleyici checker(
            QUrl(QStringLiteral("https://127.0.0.1:%1").arg(silent.serverPort())));
        SonSurumDenetle(
            checker, false, nullptr, QStringLiteral("EN"), QStringLiteral("TR"),
            [&answered](bool, bool) { answered = true; }, ui);
        // The wait begins within the call itself, before the event loop runs.
        EXPECT_EQ(ui.waiting, 1);
        // Makes sure the request is under way, so the end of the scope destroys the checker in the
        // middle of a check and not before it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return silent.hasPendingConnections(); }, 20000));
    }
    // Destroying the checker ends the wait but gives no answer: the callback is not called and no
    // error is shown. Callers cannot count on the callback if they drop the checker early.
    EXPECT_EQ(ui.waiting, 0);
    EXPECT_FALSE(answered);
    EXPECT_TRUE(ui.errors.isEmpty());
}

// The about box closed while its check runs: the whole studio gets its cursor back.
TEST(AboutBox, ClosingItWhileItChecksGivesTheCursorBack)
{
    TAyarStudio ayar;
    TAyar::SetGlobal(&ayar);
    // The override cursor belongs to the whole application, so one left by an earlier test would
    // make the checks below meaningless.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        THakkindaEkran box;
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        // The click goes to the window at the button's centre, converted to the box's coordinates,
        // and so takes the path of a real mouse click.
        QTest::mouseClick(box.windowHandle(), Qt::LeftButton, {},
                          box.SonSurumDenetle->mapTo(&box, box.SonSurumDenetle->rect().center()));
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        box.close();
    }
    // Read after the box is closed and destroyed, with its check not waited for.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    TAyar::SetGlobal(nullptr);
}

TEST(UpdateCheckRules, ReleaseBlockAndFields)
{
    // Text before the first block and a second, later release after it: only the first block may
    // be taken, without the leading "x".
    const QString reply = QStringLiteral(
        "x<Release Version=\"2.5\" Date=\"2021-03-01\"><HomePage>https://a/b</HomePage></Release>"
        "<Release Version=\"9\" Date=\"2030-01-01\"></Release>");
    const QString block = ReleaseBlok(reply);
    EXPECT_TRUE(block.startsWith(QStringLiteral("<Release Version=\"2.5\"")));
    EXPECT_TRUE(block.endsWith(QStringLiteral("</Release>")));
    const SurumBilgi b = SurumOku(block);
    EXPECT_EQ(b.Version, QStringLiteral("2.5"));
    EXPECT_EQ(b.Date, QStringLiteral("2021-03-01"));
    EXPECT_EQ(b.HomePage, QStringLiteral("https://a/b"));
    // A space becomes %20, not a plus sign, and "=" becomes %3D, so "a b=c" stays one value in the
    // form.
    EXPECT_EQ(SurumGovde(QStringLiteral("TR"), QStringLiteral("a b=c")),
              QByteArray("fv=2.4&fd=TR&sd=a%20b%3Dc"));
}
