#pragma once

// A studio's side of the command protocol for the engine's end-to-end tests: a TCP client that
// sends command lines and reads frames, the status it parses, and a script of eight stories.

#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

namespace studioclient {

inline constexpr int kWaitMs = 20000;

struct Status
{
    int speed = 0;
    int percent = 0;
    QString story;
    int blockHeight = 0;
    int offset = 0;
};

class Studio
{
public:
    explicit Studio(quint16 port)
    {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        m_connected = m_socket.waitForConnected(kWaitMs);
    }
    bool connected() const { return m_connected; }

    void send(const QByteArray &line)
    {
        m_socket.write(line + "\r\n");
        m_socket.flush();
    }

    // The body of the next frame of group and sub-command, waiting for it.
    QByteArray frame(const QByteArray &komut, const QByteArray &param)
    {
        const QByteArray head = "<quillon komut=\"" + komut + "\" param=\"" + param + "\">";
        static const QByteArray kEnd = "</quillon>\r\n";
        (void)QTest::qWaitFor(
            [&] {
                m_received += m_socket.readAll();
                return m_received.contains(kEnd);
            },
            kWaitMs);
        const qsizetype end = m_received.indexOf(kEnd);
        if (end < 0)
            return {};
        const QByteArray whole = m_received.left(end);
        m_received.remove(0, end + kEnd.size());
        EXPECT_TRUE(whole.startsWith(head)) << whole.left(80).toStdString();
        return whole.mid(head.size());
    }

    // Asks for the status and reads the DURUM element of the answer.
    Status status()
    {
        send("DURUM BILGI");
        const QString body = QString::fromUtf8(frame("DURUM", "BILGI"));
        const auto value = [&body](const char *name) {
            const QRegularExpression pattern(QStringLiteral(" %1=\"([^\"]*)\"").arg(name));
            return pattern.match(body).captured(1);
        };
        return {value("PrompterHiz").toInt(), value("PrompterKonumOran").toInt(),
                value("PrompterAktifHaber"), value("YayinKayanYuk").toInt(),
                value("YayinKayanKonum").toInt()};
    }

private:
    QTcpSocket m_socket;
    QByteArray m_received;
    bool m_connected = false;
};

inline QByteArray Script()
{
    QString html;
    for (int story = 0; story < 8; ++story) {
        html += QStringLiteral("<h1 id=\"story%1xxxxxx\" name=\"%1\">Story %1</h1>")
                    .arg(story, 6, 10, QLatin1Char('0'));
        for (int p = 0; p < 12; ++p)
            html += QStringLiteral("<p>Paragraph %1 of story %2, read on air.</p>")
                        .arg(p)
                        .arg(story);
    }
    return html.toUtf8().toBase64();
}

} // namespace studioclient
