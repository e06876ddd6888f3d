#include "TAyar.h"

#include "TProYardimci_Dil.h"

#include <tessaris/inifile.h>
#include <tessaris/locale.h>
#include <tessaris/wholefile.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

#include <vector>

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

// An absolute path other than the file-system root.
bool UsableBase(const QString &path)
{
    return QDir::isAbsolutePath(path) && QDir::cleanPath(path) != QLatin1String("/");
}

// The account's home folder: $HOME when usable, else the one the password database gives the
// account; empty when neither is usable.
QString HomeFolder()
{
    QString home = qEnvironmentVariable("HOME");
    if (!UsableBase(home)) {
        home.clear();
        const long hint = ::sysconf(_SC_GETPW_R_SIZE_MAX);
        std::vector<char> buffer(hint > 0 ? size_t(hint) : size_t(16384));
        passwd entry {};
        passwd *found = nullptr;
        if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found
            && found->pw_dir)
            home = QFile::decodeName(found->pw_dir);
    }
    return UsableBase(home) ? QDir::cleanPath(home) : QString();
}

// A base folder of the user: the environment variable when it holds an absolute path, else the
// home folder and the usual place below it; empty without a usable home.
QString UserBaseFolder(const char *variable, const QString &belowHome)
{
    const QString set = qEnvironmentVariable(variable);
    if (UsableBase(set))
        return QDir::cleanPath(set);
    const QString home = HomeFolder();
    return home.isEmpty() ? QString() : home + belowHome;
}

} // namespace

tessaris::Result<QString> TAyar::DataRootFolder()
{
    const QString root = UserBaseFolder("XDG_DATA_HOME", QStringLiteral("/.local/share"));
    if (root.isEmpty())
        return tessaris::failure(QStringLiteral(
            "No data folder: HOME is not set and the account has no home folder in the password "
            "database. Set HOME (or QUILLON_DATA_DIR) and start again."));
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
    QString cache = UserBaseFolder("XDG_CACHE_HOME", QStringLiteral("/.cache"));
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
    DizinNotlari.clear();
    if (createDataFolder)
        (void)DizinCalismaYap(); // a failure shows as the check below
    // Scripts and newsroom stories are often under embargo: a data folder that others may enter
    // (made by hand or under a loose umask) is closed to them.
    if (const auto kapali = tessaris::keepFolderPrivate(DizinCalisma); !kapali)
        DizinNotlari << QStringLiteral("The data folder stays open to other users: ")
                + kapali.error();
    else if (*kapali)
        DizinNotlari << QStringLiteral("The data folder %1 was open to other users; it is now "
                                       "private to its user.")
                            .arg(QDir::toNativeSeparators(DizinCalisma));
    const QFileInfo folder(QDir::cleanPath(DizinCalisma));
    if ((folder.exists() || createDataFolder) && !folder.isDir())
        return tessaris::failure(
            QStringLiteral("The data folder %1 cannot be used: it is not a folder and cannot be "
                           "made one. Set QUILLON_DATA_DIR to another folder and start again.")
                .arg(DizinCalisma));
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

tessaris::Result<> TAyar::DizinCalismaYap() const
{
    return tessaris::makePrivateFolder(DizinCalisma);
}

tessaris::Result<> TAyar::AyarlariKaydet_Global()
{
    // A folder that cannot be created shows as the save error below, which names the file.
    (void)DizinCalismaYap();
    AyarDosyaGlobal = GlobalFilePath(DizinCalisma);
    tessaris::IniFile file = tessaris::IniFile::load(AyarDosyaGlobal);
    file.writeString(QStringLiteral("Global"), QStringLiteral("Language"), AktifDil);
    return file.save(AyarDosyaGlobal);
}

void TAyar::Free()
{
    AktifDilVeri.reset();
}
