#pragma once

#include <QDBusConnection>
#include <QString>

// Opens a local file or folder in the program the desktop associates with it (a folder in the
// file manager). Main thread.
void OpenWithShell(const QString &Path);

// Shows the file in the file manager with the file selected (org.freedesktop.FileManager1
// ShowItems over the session bus); when no file manager answers, opens the file's folder
// instead. Does not wait for the file manager. Main thread.
void ShowFileInExplorer(const QString &Path);

namespace tessaris {

// ShowFileInExplorer on a given bus.
void showFileInFileManager(const QString &path, const QDBusConnection &bus);

// Opens an address in the default browser; an address from outside (a release feed, a reply)
// is opened only when it is http or https. Returns whether it was handed to the desktop.
bool openWebAddress(const QString &address);

} // namespace tessaris
