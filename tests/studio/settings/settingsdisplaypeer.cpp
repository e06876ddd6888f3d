// A helper of the settings screenshot test: on the X server of $DISPLAY (the test's own Xvfb),
// with the language code of its second argument, it shows the studio's main window, the settings
// window on each tab and the about box, and saves a picture of each into the folder of its first
// argument (main.png, settings-<tab>.png, about.png, story.png for the story edit dialog, save.png
// for the unsaved-changes question, open.png for the open-file dialog). It prints one line per
// control a person can act on (and that has a name) that is not wholly inside its window: "cut
// <picture> <class> <name>".
#include <common/TAyarStudio.h>
#include <studio/app/TAnaEkran.h>
#include <studio/settings/TAyarEkran.h>
#include <studio/settings/THakkindaEkran.h>
#include <studio/stories/storylist.h>
#include <studio/stories/storypanel.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "../../support/settle.h"

#include <cstdio>
#include <functional>

namespace {

void Report(QWidget *window, const QString &picture)
{
    const QRect inside = window->rect();
    for (QWidget *control : window->findChildren<QWidget *>()) {
        const bool actionable = qobject_cast<QAbstractButton *>(control)
            || qobject_cast<QComboBox *>(control) || qobject_cast<QLineEdit *>(control);
        if (!actionable || control->objectName().isEmpty() || !control->isVisibleTo(window))
            continue;
        const QRect at(control->mapTo(window, QPoint(0, 0)), control->size());
        if (at.isEmpty() || !inside.contains(at))
            std::printf("cut %s %s %s\n", qPrintable(picture), control->metaObject()->className(),
                        qPrintable(control->objectName()));
    }
}

bool Save(QWidget *window, const QString &folder, const QString &name)
{
    if (!testsupport::settle(window))
        return false;
    Report(window, name);
    return window->grab().save(QDir(folder).filePath(name));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 4)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    TAyarStudio ayar;
    TAyar::SetGlobal(&ayar);
    if (!ayar.Init())
        return 3;
    ayar.DizinProgram = QString::fromLocal8Bit(argv[3]);
    ayar.AktifDil = QString::fromLocal8Bit(argv[2]);
    if (!ayar.AyarlariKaydet_Global())
        return 3;
    TAnaEkran window(ayar, QString());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, 20000))
        return 4;
    bool ok = Save(&window, folder, QStringLiteral("main.png"));

    QTimer::singleShot(0, [&] {
        TAyarEkran *settings = TAyarEkran::AyarEkran();
        if (!settings || !QTest::qWaitForWindowExposed(settings, 20000)) {
            ok = false;
            return;
        }
        for (int tab = 0; tab < settings->Sayfalar->count(); ++tab) {
            settings->Sayfalar->setCurrentIndex(tab);
            ok = Save(settings, folder, QStringLiteral("settings-%1.png").arg(tab)) && ok;
        }
        settings->KomutVazgec->click();
    });
    window.OpenSettingsDialog(0);

    QTimer::singleShot(0, [&] {
        THakkindaEkran *about = THakkindaEkran::HakkindaEkran();
        if (!about || !QTest::qWaitForWindowExposed(about, 20000)) {
            ok = false;
            return;
        }
        ok = Save(about, folder, QStringLiteral("about.png")) && ok;
        about->close();
    });
    window.MenuHakkindaClick();

    // The story edit dialog, the unsaved-changes question and the open-file dialog (Qt's own):
    // each saved as it shows, then closed without acting.
    const auto shootModal = [&](const QString &name, const std::function<void()> &open) {
        QTimer::singleShot(0, [&] {
            QWidget *modal = nullptr;
            for (int tries = 0; tries < 200 && !modal; ++tries) {
                QTest::qWait(50);
                modal = QApplication::activeModalWidget();
            }
            if (!modal || !QTest::qWaitForWindowExposed(modal, 20000)) {
                ok = false;
                return;
            }
            ok = Save(modal, folder, name) && ok;
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        });
        open();
    };
    window.HaberPanel->HaberListe->selectRow(0);
    shootModal(QStringLiteral("story.png"), [&] { window.HaberPanel->HaberListeDuzenleClick(); });
    window.EditorDegistiYaz(true);
    shootModal(QStringLiteral("save.png"), [&] { window.EditorDosyaDegistiKontrol(); });
    window.EditorDegistiYaz(false);
    shootModal(QStringLiteral("open.png"), [&] { window.MenuDosyaAcClick(); });
    std::fflush(stdout);
    return ok ? 0 : 5;
}
