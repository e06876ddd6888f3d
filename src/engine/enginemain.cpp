/*
 * Runs the engine as a straight sequence in which each stage can end the program with an exit code
 * before the next begins. Options come first, then the single-instance claim, the settings, the
 * log and the window. One settings object, also published globally, serves them all and outlives
 * the window.
 */
#include "enginemain.h"

#include "TAyarEngine.h"
#include "TQNEngine.h"

#include <common/TProYardimci_Gunluk.h>
#include <common/accessiblecombo.h>
#include <remote/regcontour.h>
#include <tessaris/display.h>
#include <tessaris/localipc.h>
#include <tessaris/termination.h>

#include <QApplication>
#include <QSurfaceFormat>

#include <cstdio>

namespace {

QString OrtamAdi(const char *Degisken, const QString &Varsayilan)
{
    // A variable that is set but empty counts as unset.
    const QString deger = qEnvironmentVariable(Degisken);
    return deger.isEmpty() ? Varsayilan : deger;
}

} // namespace

int QuillonEngineMain(int argc, char **argv)
{
    // Qt picks its platform plugin in the QApplication constructor, so the preference must come
    // before it.
    tessaris::preferXcbPlatform();
    // The window's frames wait for the display's refresh (the motion is timed by them).
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSwapInterval(1);
    QSurfaceFormat::setDefaultFormat(format);
    QApplication app(argc, argv);
    quillon::installNamedComboAccessibility();
    QApplication::setApplicationName(QStringLiteral("QuillonEngine"));

    // A returned value ends the run here, before the claim, so options are handled even while
    // another engine runs.
    if (const auto kod = ProcessCommandLineOptions(QCoreApplication::arguments().mid(1)))
        return *kod;

    tessaris::SingleInstanceGuard koruma;
    const auto sahip = koruma.claim(
        OrtamAdi("QUILLON_ENGINE_INSTANCE", QString::fromLatin1(tessaris::kEngineInstanceName)));
    if (!sahip) {
        std::fprintf(stderr, "QuillonEngine: %s\n", qPrintable(sahip.error()));
        return 1;
    }
    if (*sahip == tessaris::SingleInstanceGuard::Outcome::AnotherRuns)
        return 0;

    TAyarEngine ayar;
    TAyar::SetGlobal(&ayar);
    if (const auto init = ayar.Init(); !init) {
        std::fprintf(stderr, "QuillonEngine: %s\n", qPrintable(init.error()));
        return 1;
    }
    // Unlike a failed Init, this failure is only reported and the start continues.
    if (const auto getir = ayar.AyarlariGetir(); !getir)
        std::fprintf(stderr, "QuillonEngine: %s\n", qPrintable(getir.error()));
    TProYardimci::GunlukAyarla(ayar);
    for (const QString &satir : ayar.DizinNotlari + ayar.AyarNotlari)
        (void)TProYardimci::GunlukYaz(satir);

    // The inner block destroys the window, which was given ayar, before Kapat and Free run on it.
    int sonuc = 0;
    {
        TQNEngine pencere(ayar, {OrtamAdi("QUILLON_STUDIO_CHANNEL", QString())});
        QObject::connect(&koruma, &tessaris::SingleInstanceGuard::activationRequested, &pencere,
                         &TQNEngine::OneGetir);
        tessaris::onTerminationSignal(&pencere, [&pencere] { pencere.close(); });
        pencere.show();
        sonuc = app.exec();
    }
    ayar.Kapat();
    ayar.Free();
    return sonuc;
}
