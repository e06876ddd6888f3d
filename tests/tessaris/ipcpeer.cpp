// The other process of the local-IPC tests: an engine that claims the single-instance name, an
// engine that posts a notice, or a studio that starts with a file.
//   ipcpeer guard <name> <n>        prints "first" (then waits to be asked forward n times:
//                                   "activated" each time) or "another"
//   ipcpeer notice <name> <n>       posts notice n
//   ipcpeer studio <name> <path>    prints "handed", or "listening" and then "received <path>"
#include <tessaris/localipc.h>

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const QString mode = args.at(1);
    const QString name = args.at(2);
    QTextStream out(stdout);

    if (mode == QLatin1String("guard") && args.size() == 4) {
        int activations = args.at(3).toInt();
        tessaris::SingleInstanceGuard guard;
        const auto outcome = guard.claim(name);
        if (!outcome)
            return 3;
        if (*outcome == tessaris::SingleInstanceGuard::Outcome::AnotherRuns) {
            out << "another\n";
            return 0;
        }
        out << "first\n" << Qt::flush;
        QObject::connect(&guard, &tessaris::SingleInstanceGuard::activationRequested, &app, [&] {
            out << "activated\n" << Qt::flush;
            if (--activations == 0)
                app.quit();
        });
        return app.exec();
    }
    if (mode == QLatin1String("notice") && args.size() == 4) {
        tessaris::StudioChannel::postNotice(args.at(3).toInt(), name);
        return 0;
    }
    if (mode == QLatin1String("studio") && args.size() == 4) {
        tessaris::StudioChannel channel;
        const auto handed = channel.listenOrHandOver(args.at(3), name);
        if (!handed)
            return 3;
        if (*handed) {
            out << "handed\n";
            return 0;
        }
        out << "listening\n" << Qt::flush;
        QObject::connect(&channel, &tessaris::StudioChannel::handOverReceived, &app,
                         [&](const QString &path) {
                             out << "received " << path << "\n" << Qt::flush;
                             app.quit();
                         });
        return app.exec();
    }
    return 2;
}
