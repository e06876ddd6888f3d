/*
 * Probes for a running engine by the mutex named after its instance and launches the program
 * detached when none is found. An override of the name changes only which instance is looked for,
 * not which program starts.
 */
#include "TProYardimci_Studio.h"

#include <common/TAyar.h>
#include <common/TProYardimci_Gunluk.h>
#include <tessaris/localipc.h>

#include <QProcess>

namespace TProYardimci {

QString EngineInstanceName()
{
    const QString ad = qEnvironmentVariable("QUILLON_ENGINE_INSTANCE");
    return ad.isEmpty() ? QString::fromLatin1(tessaris::kEngineInstanceName) : ad;
}

void EngineAc()
{
    if (tessaris::MutexExists(EngineInstanceName()))
        return;
    const QString klasor = TAyar::Global().DizinProgram;
    // DizinProgram must end with a separator, as the program name is appended directly.
    if (!QProcess::startDetached(klasor + QStringLiteral("QuillonEngine"), {}, klasor))
        GunlukYaz(QStringLiteral("Engine start failed: ") + klasor
                  + QStringLiteral("QuillonEngine"));
}

bool EngineAcikKontrol(bool OtomatikAc)
{
    const bool acik = tessaris::MutexExists(EngineInstanceName());
    if (!acik && OtomatikAc)
        EngineAc();
    return acik;
}

} // namespace TProYardimci
