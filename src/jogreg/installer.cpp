#include "installer.h"

#include <remote/JogContourYardimci.h>
#include <remote/jogmessage.h>

#include <QApplication>
#include <QDir>
#include <QProcess>

#include <memory>
#include <unistd.h>

namespace jogreg {

QString installerText(const InstallerSteps &steps)
{
    bool registered = steps.isRegistered();
    if (!registered) {
        steps.registerClients();
        registered = steps.isRegistered();
    }
    return registered ? InstalledText : FailedText;
}

bool runElevated(const QString &pkexec, const QString &program)
{
    // A bare name would be looked up along PATH, which the caller's environment decides.
    if (!QDir::isAbsolutePath(pkexec) || !QDir::isAbsolutePath(program)) {
        qWarning("%s %s is not run: both must be absolute paths", qPrintable(pkexec),
                 qPrintable(program));
        return false;
    }
    QProcess process;
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The elevated run prints its own report; this run reports after testing again itself.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(pkexec, {program});
    if (!process.waitForStarted()) {
        qWarning("%s cannot be started: %s", qPrintable(pkexec), qPrintable(process.errorString()));
        return false;
    }
    // No time limit: the user may be typing a password.
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning("%s ended with exit code %d (126: not authorised)", qPrintable(pkexec),
                 process.exitCode());
        return false;
    }
    return true;
}

InstallerSteps systemSteps()
{
    InstallerSteps steps;
    steps.isRegistered = [] { return IsContourClientRegistered(); };
    if (::geteuid() == 0)
        steps.registerClients = [] { RegisterContourClients(); };
    else
        steps.registerClients
            = [] { runElevated(PkexecPath, QCoreApplication::applicationFilePath()); };
    return steps;
}

} // namespace jogreg

void ShowInstallerMessage(const QString &Text)
{
    remote::showJogMessage(jogreg::InstallerCaption, Text);
}

int InstallerMain(int argc, char **argv)
{
    // pkexec hands the elevated run no display: it prints its text instead.
    std::unique_ptr<QCoreApplication> app;
    if (remote::displayAvailable())
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    ShowInstallerMessage(jogreg::installerText(jogreg::systemSteps()));
    return 0;
}
