/*
 * Hands local paths and web addresses to the desktop's own programs. Showing a file goes over
 * D-Bus first and falls back to opening its folder, both when there is no bus and when the call
 * later fails.
 */
#include "shell.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

constexpr int kFileManagerTimeoutMs = 5000;

void openFolderOf(const QString &path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

} // namespace

void OpenWithShell(const QString &Path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(Path).absoluteFilePath()));
}

void ShowFileInExplorer(const QString &Path)
{
    tessaris::showFileInFileManager(Path, QDBusConnection::sessionBus());
}

namespace tessaris {

void showFileInFileManager(const QString &path, const QDBusConnection &bus)
{
    // Made absolute because the file manager does not share this process's working folder.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!bus.isConnected()) {
        openFolderOf(absolute);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes a list of URIs and a startup id, which is left empty here.
    call << QStringList {QString::fromUtf8(QUrl::fromLocalFile(absolute).toEncoded())} << QString();
    // The watcher has no parent, so it lives until its own finished handler deletes it; an error
    // reply or a timeout lands there too.
    auto *watcher
        = new QDBusPendingCallWatcher(bus.asyncCall(call, kFileManagerTimeoutMs), nullptr);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [absolute](QDBusPendingCallWatcher *finished) {
                         if (finished->isError())
                             openFolderOf(absolute);
                         finished->deleteLater();
                     });
}

bool openWebAddress(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace tessaris
