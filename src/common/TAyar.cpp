#include "TAyar.h"

#include "TProYardimci_Dil.h"

#include <tessaris/inifile.h>
#include <tessaris/locale.h>

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {

TAyar *g_global = nullptr;

QString WithSlash(const QString &path)
{
    return path.endsWith(u'/') ? path : path + u'/';
}

QString GlobalFilePath(const QString &dataFolder)
{
    return dataFolder + QStringLiteral("QN Global Settings.ini");
}

} // namespace

tessaris::Result<QString> TAyar::DataRootFolder()
{
    QString root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (root.isEmpty())
        root = QDir::homePath();
    if (root.isEmpty() || QDir(root).isRoot())
        return tessaris::failure(QStringLiteral(
            "No data folder: the user has neither a data location nor a home folder."));
    return WithSlash(root);
}

tessaris::Result<QString> TAyar::DataFolder()
{
    const QString overridden = qEnvironmentVariable("QUILLON_DATA_DIR");
    if (!overridden.isEmpty())
        return WithSlash(QDir(overridden).absolutePath());
    return DataRootFolder().map(
        [](const QString &root) { return root + QStringLiteral("Quillon Studio/"); });
}

QString TAyar::LogFolder()
{
    QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        cache = QDir::tempPath();
    return WithSlash(cache) + QStringLiteral("Quillon Studio/Logs/");
}

TAyar &TAyar::Global()
{
    Q_ASSERT(g_global != nullptr);
    return *g_global;
}

void TAyar::SetGlobal(TAyar *record)
{
    g_global = record;
}

tessaris::Result<> TAyar::InitFolders(TProgram program, bool createDataFolder)
{
    Program = program;
    DizinProgram = WithSlash(QCoreApplication::applicationDirPath());
    auto data = DataFolder();
    if (!data)
        return tessaris::failure(data.error());
    DizinCalisma = *data;
    if (createDataFolder)
        QDir().mkpath(DizinCalisma);
    DizinLog = LogFolder();
    return {};
}

void TAyar::AyarlariGetir_Global()
{
    AyarDosyaGlobal = GlobalFilePath(DizinCalisma);
    SistemDil = GetUserLanguageCode();
    AktifDil = tessaris::IniFile::load(AyarDosyaGlobal)
                   .readString(QStringLiteral("Global"), QStringLiteral("Language"));
    if (AktifDil.isEmpty())
        AktifDil = TProYardimci::DilVarsayilanGetir();
}

tessaris::Result<> TAyar::AyarlariKaydet_Global()
{
    // A folder that cannot be created shows as the save error below, which names the file.
    QDir().mkpath(DizinCalisma);
    AyarDosyaGlobal = GlobalFilePath(DizinCalisma);
    tessaris::IniFile file = tessaris::IniFile::load(AyarDosyaGlobal);
    file.writeString(QStringLiteral("Global"), QStringLiteral("Language"), AktifDil);
    return file.save(AyarDosyaGlobal);
}

void TAyar::Free()
{
    AktifDilVeri.reset();
}
