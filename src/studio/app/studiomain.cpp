#include "studiomain.h"

#include "TAnaEkran.h"

#include <common/TAyarStudio.h>
#include <tessaris/display.h>
#include <tessaris/localipc.h>
#include <tessaris/termination.h>

#include <common/accessiblecombo.h>

#include <QApplication>
#include <QFileInfo>

#include <cstdio>

QString StudioKanalAdi()
{
    const QString ad = qEnvironmentVariable("QUILLON_STUDIO_CHANNEL");
    return ad.isEmpty() ? tessaris::StudioChannel::defaultName() : ad;
}

void StudioKanalBagla(tessaris::StudioChannel &Kanal, TAnaEkran &Pencere)
{
    QObject::connect(&Kanal, &tessaris::StudioChannel::noticeReceived, &Pencere,
                     &TAnaEkran::StudioNotifyMessage);
    QObject::connect(&Kanal, &tessaris::StudioChannel::handOverReceived, &Pencere,
                     [&Pencere](const QString &Dosya) {
                         if (Dosya.isEmpty()) {
                             if (Pencere.isMinimized())
                                 Pencere.showNormal();
                             Pencere.raise();
                             Pencere.activateWindow();
                         } else {
                             Pencere.EditorDosyaAc_Harici(Dosya);
                         }
                     });
}

int QuillonStudioMain(int argc, char **argv)
{
    tessaris::preferXcbPlatform();
    QApplication app(argc, argv);
    quillon::installNamedComboAccessibility();
    QApplication::setApplicationName(QStringLiteral("QuillonStudio"));

    // The first argument is the document to open; further arguments are ignored. A relative
    // path is made absolute here, as a running studio may work in another folder.
    QString ilkDosya = QCoreApplication::arguments().value(1);
    if (!ilkDosya.isEmpty())
        ilkDosya = QFileInfo(ilkDosya).absoluteFilePath();

    tessaris::StudioChannel kanal;
    const auto devir = kanal.listenOrHandOver(ilkDosya, StudioKanalAdi());
    if (!devir)
        std::fprintf(stderr, "QuillonStudio: %s\n", qPrintable(devir.error()));
    else if (*devir)
        return 0; // the running studio has the file and comes forward

    TAyarStudio ayar;
    TAyar::SetGlobal(&ayar);
    if (const auto init = ayar.Init(); !init) {
        std::fprintf(stderr, "QuillonStudio: %s\n", qPrintable(init.error()));
        return 1;
    }

    bool kayitHatali = false;
    {
        TAnaEkran pencere(ayar, ilkDosya);
        StudioKanalBagla(kanal, pencere);
        tessaris::onTerminationSignal(&pencere, [&pencere] { pencere.SinyalleKapat(); });
        pencere.show();
        app.exec();
        kayitHatali = pencere.KapanisKayitHatali();
    }
    // What could not be written at close is on stderr and in the log; the code tells a session
    // or a script that closed the studio without a window to show it.
    return kayitHatali ? 1 : 0;
}
