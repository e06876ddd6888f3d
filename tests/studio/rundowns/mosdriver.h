#pragma once

// The newsroom system of the rundown tests: mosdriver.js over the real MOS connector library,
// connected to a studio's MOS ports and driven one step per call.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

class MosDriver
{
public:
    // Starts the driver; true once it is connected to both ports.
    bool Start(quint16 Lower, quint16 Upper)
    {
        const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
        if (node.isEmpty() || !QDir(QStringLiteral(MOS_PEER_MODULES "/@mos-connection")).exists())
            return false;
        QProcessEnvironment ortam = QProcessEnvironment::systemEnvironment();
        ortam.insert(QStringLiteral("NODE_PATH"), QStringLiteral(MOS_PEER_MODULES));
        m_node.setProcessEnvironment(ortam);
        m_node.start(node,
                     {QStringLiteral(MOS_DRIVER), QString::number(Lower), QString::number(Upper),
                      QStringLiteral("PROMPTER")});
        return m_node.waitForStarted() && NextLine() == "ready";
    }
    // Sends one step; true once the studio acknowledged it.
    bool Step(const char *Name)
    {
        m_node.write(QByteArray(Name) + '\n');
        const QJsonObject cevap = QJsonDocument::fromJson(NextLine()).object();
        return cevap.value("step").toString() == QLatin1String(Name);
    }
    QByteArray Errors() { return m_node.readAllStandardError(); }
    ~MosDriver()
    {
        m_node.closeWriteChannel();
        if (!m_node.waitForFinished(10000))
            m_node.kill();
    }

private:
    // The driver's next line, while the event loop runs (a studio in this process answers);
    // empty after 20 s.
    QByteArray NextLine()
    {
        QDeadlineTimer son(20000);
        while (!m_node.canReadLine() && m_node.state() == QProcess::Running && !son.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return m_node.readLine().trimmed();
    }
    QProcess m_node;
};
