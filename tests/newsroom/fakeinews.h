#pragma once

#include <common/TAyar.h>

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

// The fake newsroom FTP server (fake_inews.py on python3-pyftpdlib), started on an ephemeral
// loopback port with its state and command log in the given folder. The server ends when this
// object is destroyed.
class FakeInews
{
public:
    struct Story
    {
        QString line; // the LIST line as the newsroom writes it
        QString code; // the name RETR asks for
        QString text; // the NSML story
        bool drop = false; // the server closes the connection in the middle of its RETR
        double delay = 0; // seconds before the story is sent
        qint64 filler = 0; // bytes of text added to the story
    };

    // certFile: certificate chain and key (PEM) to require explicit TLS; empty for plain FTP.
    FakeInews(const QString &folder, const QString &certFile = {});
    ~FakeInews();

    // Starts the server; an empty text on success, else what went wrong.
    QString start();
    int port() const { return m_port; }

    void setLogin(const QString &user, const QString &password);
    void setQueue(const QString &name, const QList<Story> &stories);
    // A folder (as CWD names it) whose listing shows these sub-folders, as the rundown picker
    // walks them: the root "/" lists the top folders, "SHOW" lists ".0900" for "SHOW.0900".
    void setFolder(const QString &name, const QStringList &children);
    // Bytes of junk lines added to every rundown listing (0: none).
    void setListingFiller(qint64 bytes);
    // Every CWD fails with a reply line of this many bytes (0: CWD works).
    void setLongReply(qint64 bytes);

    // The commands received so far, one per line ("PASS ***" for the password).
    QStringList commands() const;
    int count(const QString &command) const;
    void clearCommands();

private:
    void writeState();

    QString m_folder;
    QString m_certFile;
    QProcess m_process;
    int m_port = 0;
    QString m_user = QStringLiteral("user");
    QString m_password = QStringLiteral("secret");
    QList<QPair<QString, QList<Story>>> m_queues;
    QList<QPair<QString, QStringList>> m_folders;
    qint64 m_listingFiller = 0;
    qint64 m_longReply = 0;
};

// A test certificate authority and server certificates signed by it, made with the openssl command.
class TestPki
{
public:
    explicit TestPki(const QString &folder);
    // Makes the CA and a server certificate for 127.0.0.1 and one for another host name, and an
    // unrelated CA; an empty text on success.
    QString make();

    QString caFile() const; // the CA that signed the server certificates
    QString otherCaFile() const; // a CA that signed nothing here
    QString serverFile() const; // chain and key for 127.0.0.1
    QString wrongHostFile() const; // chain and key for another host name, signed by the CA

private:
    QString run(const QStringList &arguments);
    QString m_folder;
};

// A settings record registered as the program's one record while the object lives (the
// language lookup reads it).
class GlobalRecord
{
public:
    GlobalRecord() { TAyar::SetGlobal(&m_record); }
    ~GlobalRecord() { TAyar::SetGlobal(nullptr); }
    GlobalRecord(const GlobalRecord &) = delete;
    GlobalRecord &operator=(const GlobalRecord &) = delete;

private:
    TAyar m_record;
};

// The program log and the dumps sent to a private folder while the object lives.
class TestLog
{
public:
    explicit TestLog(const QString &folder);
    ~TestLog();
    // Every file below the log folder's sub-folder (Studio, Ftp), by path relative to it.
    QStringList files(const QString &sub) const;
    QByteArray read(const QString &file) const;

private:
    QString m_folder;
};

// A LIST line as the newsroom writes it for a story.
QString inewsLine(const QString &locator, const QString &slug);
// A small NSML story.
QString nsmlStory(const QString &title, const QString &page, const QString &text);

} // namespace testsupport
