#pragma once

// The studio's main window in the test process: its own data and log folders, settings files
// written before the window reads them, and a helper that answers the window's dialogs.

#include <common/TAyarStudio.h>
#include <studio/app/TAnaEkran.h>

#include <support/tempdir.h>

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace studiotest {

inline constexpr int kWaitMs = 30000;

// Every program log below a cache folder, as one text.
inline QString ReadLogs(const QString &cacheFolder)
{
    QString text;
    QDirIterator it(cacheFolder, {QStringLiteral("*.log")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    return text;
}

class StudioTestBed
{
public:
    StudioTestBed()
    {
        qputenv("QUILLON_DATA_DIR", dir.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toUtf8());
        TAyar::SetGlobal(&ayar);
    }
    ~StudioTestBed()
    {
        window.reset();
        qunsetenv("QUILLON_DATA_DIR");
        qunsetenv("XDG_CACHE_HOME");
    }

    // Lines of "QN Studio Settings.ini" ("[Section]", "Key=Value"); logging is always on.
    void Settings(const QStringList &lines)
    {
        dir.write(QStringLiteral("data/QN Studio Settings.ini"),
                  (QStringLiteral("[Prompt]\r\nLogging=1\r\n") + lines.join(QStringLiteral("\r\n"))
                   + QStringLiteral("\r\n"))
                      .toUtf8());
    }

    TAnaEkran &Open(const QString &startFile = {})
    {
        if (const auto init = ayar.Init(); !init)
            qFatal("%s", qPrintable(init.error()));
        window = std::make_unique<TAnaEkran>(ayar, startFile);
        return *window;
    }

    QString Log() const { return ReadLogs(dir.filePath(QStringLiteral("cache"))); }

    testsupport::TempDir dir;
    TAyarStudio ayar;
    std::unique_ptr<TAnaEkran> window;
};

// Runs Answer on the next modal dialog that opens (checked every 20 ms while the event loop
// runs), once. Count tells how many dialogs were answered.
class DialogAnswerer
{
public:
    explicit DialogAnswerer(std::function<void(QWidget *)> answer)
        : m_answer(std::move(answer))
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog || dialog->property("studiotestAnswered").toBool())
                return;
            dialog->setProperty("studiotestAnswered", true);
            ++count;
            m_answer(dialog);
        });
        m_timer.start();
    }

    int count = 0;

private:
    std::function<void(QWidget *)> m_answer;
    QTimer m_timer;
};

} // namespace studiotest
