#pragma once

// The window side for the panel (PanelHost) that sends through a TCP client as the studio's link
// does, to the shared fake engine.

#include <studio/panel/enginepanel.h>
#include <support/fakeengine.h>

#include <QTcpSocket>

#include <gtest/gtest.h>

#include <functional>

namespace paneltest {

inline constexpr int kWaitMs = 20000;

// The main window's side as the tests need it: a TCP client writing command lines as the
// link does, the engine choice, a connect that starts the local engine and waits, the content.
class TestHost : public panel::PanelHost
{
public:
    bool IstemciKomutGonder(const QString &Komut, const QString &Par1, const QString &Par2) override
    {
        if (m_socket.state() != QAbstractSocket::ConnectedState)
            return false;
        m_socket.write((Komut + u' ' + Par1 + u' ' + Par2 + QLatin1String("\r\n")).toUtf8());
        return m_socket.flush() || m_socket.bytesToWrite() == 0;
    }
    bool engineConnected() const override
    {
        return m_socket.state() == QAbstractSocket::ConnectedState;
    }
    bool localEngineChosen() override { return local; }
    void connectEngine() override
    {
        ++connects;
        if (startsEngine) {
            // The local engine did not run: the window started it and waits for it.
            startsEngine = false;
            starting = true;
            return;
        }
        if (connectFails > 0) {
            --connectFails;
            if (whileConnectFails)
                whileConnectFails(); // as if "Can not connected!" were shown meanwhile
            return;
        }
        connectNow();
    }
    bool engineStarting() const override { return starting; }
    panel::PushContent pushContent() override { return content; }
    panel::MarkerState markerState() override { return content.marker; }
    void insertCursorMarker() override
    {
        content.html.replace(QLatin1String("<promptercursor/>"), QString());
        content.html.insert(cursorAt, QLatin1String("<promptercursor/>"));
    }
    void previewFollowsButton() override { ++previews; }
    void speedStep(int step) override
    {
        if (const auto value = panel::acceptedSpeed(speed, speed + step)) {
            speed = *value;
            if (onSpeed)
                onSpeed(speed);
        }
    }
    void toggleBlankScreen() override
    {
        blank = !blank;
        if (onBlank)
            onBlank(blank);
    }
    void reloadRundown() override { ++rundownReloads; }

    void connectNow()
    {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        EXPECT_TRUE(m_socket.waitForConnected(kWaitMs));
    }
    void disconnect() { m_socket.disconnectFromHost(); }
    // The wait for the started engine is over, as the window ends it: connected when the
    // engine listens.
    void engineStarted(bool listening)
    {
        starting = false;
        if (listening)
            connectNow();
    }
    // A line that marks the end of what a trigger sent.
    void sendEndMark() { IstemciKomutGonder(QStringLiteral("END"), QStringLiteral("MARK"), {}); }

    quint16 port = 0;
    bool local = true;
    bool startsEngine = false; // the next connect starts the local engine
    bool starting = false;
    int connectFails = 0;
    std::function<void()> whileConnectFails;
    std::function<void(int)> onSpeed;
    std::function<void(bool)> onBlank;
    int connects = 0, previews = 0, rundownReloads = 0;
    int speed = 0;
    bool blank = false;
    int cursorAt = 0;
    panel::PushContent content;

private:
    QTcpSocket m_socket;
};

inline const QByteArray kEndMark = "END MARK \r\n";

} // namespace paneltest
