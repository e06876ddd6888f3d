/*
 * Loads one language's interface texts into the dictionary of the global settings record and
 * answers lookups from it. DilYukle finds the file, reads it whole, has DilTablosu build a table,
 * then stores the table, notes the code and switches Qt's translator; a failed read returns before
 * any of these steps. Dil reads whatever table is in place and falls back to the caller's default.
 * The DilVarsayilanGetir functions pick a code from the installed files and the locale but load
 * nothing, so the result must still be passed to DilYukle.
 */
#include "TProYardimci_Dil.h"

#include "TAyar.h"

#include <tessaris/GenelYardimci.h>
#include <tessaris/locale.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QList>
#include <QPair>
#include <QTranslator>

#include <memory>
#include <mutex>
#include <optional>

namespace {

using Entries = QList<QPair<QString, QString>>;

// The sections each program reads, spelled as the dictionary keys spell them.
QStringList SectionsOf(TAyar::TProgram program)
{
    // DilTablosu drops a section that is not listed here, and lookups of its keys then give their
    // defaults.
    if (program == TAyar::TProgram::Engine)
        return {QStringLiteral("Language"), QStringLiteral("General"), QStringLiteral("Quillon"),
                QStringLiteral("Engine.Main"), QStringLiteral("Engine.Settings")};
    return {QStringLiteral("Language"),     QStringLiteral("General"),
            QStringLiteral("Quillon"),      QStringLiteral("Studio.Main"),
            QStringLiteral("Studio.About"), QStringLiteral("Studio.Settings")};
}

// A language file's sections (see DilTablosu), keyed by lower-case name.
QHash<QString, Entries> ParseLanguageText(const QByteArray &bytes)
{
    QString text = QString::fromUtf8(bytes);
    // A mark left in front of the first header would keep that line from starting with "[", and
    // its section would not open.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QHash<QString, Entries> sections;
    Entries *current = nullptr;
    for (QStringView rawLine : QStringView(text).split(u'\n')) {
        const QStringView line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.size() >= 2 && line.startsWith(u'[') && line.endsWith(u']')) {
            const QString name = line.mid(1, line.size() - 2).trimmed().toString().toLower();
            // Inserting may move the hash's values, but current is replaced at the same moment, so
            // no stale pointer is used. A repeated header sets it to null, which makes the lines
            // below it be skipped.
            current = sections.contains(name) ? nullptr : &sections[name];
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (current == nullptr || equals < 0)
            continue;
        // Only the first "=" splits: "Title = a=b" gives the name "Title" and the value "a=b".
        current->append(
            {line.left(equals).trimmed().toString(), line.mid(equals + 1).trimmed().toString()});
    }
    return sections;
}

// The file of a language code in the Lang folder: the exact name first, else a name that differs
// only in letter case. Only names inside the folder are considered, so a code never leads
// elsewhere. Empty when there is none.
QString LanguageFilePath(const QString &programFolder, const QString &code)
{
    const QString wanted = code + QStringLiteral(".lang");
    // "Lang" is joined straight on, so programFolder must end with its separator. A missing folder
    // gives an empty list and so an empty path.
    const QFileInfoList files
        = QDir(programFolder + QStringLiteral("Lang")).entryInfoList(QDir::Files, QDir::Name);
    // The exact pass covers the whole list before the loose one starts, so for "tr" the file
    // "tr.lang" beats "TR.lang" wherever the two stand in the list.
    for (Qt::CaseSensitivity sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        for (const QFileInfo &info : files) {
            if (info.fileName().compare(wanted, sensitivity) == 0)
                return info.filePath();
        }
    }
    return {};
}

// The code of the language last loaded or chosen as the built-in English; empty before. Read on
// any thread.
QString LoadedLanguage(const std::optional<QString> &code = std::nullopt)
{
    static std::mutex mutex;
    static QString loaded;
    const std::lock_guard<std::mutex> lock(mutex);
    // Without an argument the function only reads. Codes are kept in upper case, so loading "tr"
    // makes YukluDil return "TR".
    if (code)
        loaded = code->toUpper();
    return loaded;
}

bool IsOneOf(const QString &code, std::initializer_list<const char *> codes)
{
    for (const char *c : codes) {
        if (code == QLatin1String(c))
            return true;
    }
    return false;
}

} // namespace

namespace TProYardimci {

tessaris::Result<> DilYukle(const QString &Dil)
{
    if (Dil.isEmpty())
        return {};
    TAyar &ayar = TAyar::Global();
    const QString path = LanguageFilePath(ayar.DizinProgram, Dil);
    // A code without a file still returns success; YukluDil shows whether the choice took effect.
    if (path.isEmpty()) {
        // The built-in English needs no file: choosing it drops the loaded texts.
        if (Dil.compare(QLatin1String(kIngilizce), Qt::CaseInsensitive) == 0) {
            ayar.AktifDilVeri.reset();
            LoadedLanguage(Dil);
            QtDiliYukle(Dil);
        }
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return tessaris::failure(
            QStringLiteral("Cannot read language file \"%1\". %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return tessaris::failure(
            QStringLiteral("Cannot read language file \"%1\". %2").arg(path, file.errorString()));

    // Reached only after a complete read, so an error above leaves the old texts, code and Qt
    // translation in place.
    ayar.AktifDilVeri.setTable(DilTablosu(bytes, ayar.Program));
    LoadedLanguage(Dil);
    QtDiliYukle(Dil);
    return {};
}

QString YukluDil()
{
    return LoadedLanguage();
}

void QtDiliYukle(const QString &Dil)
{
    static std::unique_ptr<QTranslator> translator;
    if (!QCoreApplication::instance())
        return;
    // The old translator goes first even if the new one fails to load; otherwise Qt's texts would
    // stay in the previous language.
    if (translator) {
        QCoreApplication::removeTranslator(translator.get());
        translator.reset();
    }
    auto next = std::make_unique<QTranslator>();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Installing does not pass ownership to Qt, so the static pointer must keep the translator
    // alive. When loading fails, next is destroyed here and Qt shows its own English texts.
    if (next->load(QLocale(Dil.toLower()), QStringLiteral("qtbase"), QStringLiteral("_"), folder)
        && QCoreApplication::installTranslator(next.get()))
        translator = std::move(next);
}

common::LanguageDictionary::Table DilTablosu(const QByteArray &Metin, TAyar::TProgram Program)
{
    const QHash<QString, Entries> sections = ParseLanguageText(Metin);
    common::LanguageDictionary::Table table;
    for (const QString &section : SectionsOf(Program)) {
        const auto found = sections.constFind(section.toLower());
        if (found == sections.constEnd())
            continue;
        // The key takes the program's spelling of the section and the file's spelling of the name:
        // "[studio.main]" with "Title=x" gives "Studio.Main_Title".
        for (const auto &[name, value] : *found)
            table.insert(section + u'_' + name, value);
    }
    return table;
}

QString Dil(const QString &Ozellik, const QString &Varsayilan)
{
    // The shared pointer keeps this table alive through the lookup, even if DilYukle swaps in
    // another one meanwhile.
    const auto table = TAyar::Global().AktifDilVeri.table();
    QString text = (table && !table->isEmpty()) ? table->value(Ozellik, Varsayilan) : Varsayilan;
    return text.replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
}

QString DilVarsayilanGetir()
{
    return DilVarsayilanGetir(QLocale::system());
}

QString DilVarsayilanGetir(const QLocale &Locale)
{
    const QString user = tessaris::languageCodeOf(Locale);
    // Tested before the groups below, so an installed AZ file wins over the fallback to TR.
    if (!user.isEmpty() && DilDosyalarGetir().contains(user))
        return user;
    // The fallbacks do not check that their file is installed; if it is missing, DilYukle simply
    // changes nothing.
    if (IsOneOf(user, {"AZ", "KY", "TT", "UZ", "KK", "BS", "MK", "TK", "UG", "BA", "CV"}))
        return QStringLiteral("TR");
    if (IsOneOf(user, {"GU", "MR", "PA", "TA", "TE", "KN", "KOK", "SA", "OR", "AS"}))
        return QStringLiteral("HI");
    const QString country = tessaris::countryCodeOf(Locale);
    // The country counts only when the language has neither a file nor a group.
    if (country == QLatin1String("IN"))
        return QStringLiteral("HI");
    if (country == QLatin1String("TR"))
        return QStringLiteral("TR");
    return {};
}

QStringList DilDosyalarGetir()
{
    TMetinDizi names;
    FindFiles(TAyar::Global().DizinProgram + QStringLiteral("Lang/*.lang"), names,
              faArchive | faReadOnly);
    QStringList codes;
    // Cuts the five characters of ".lang", so "tr.lang" becomes "TR", the form that
    // DilVarsayilanGetir compares with.
    for (const QString &name : names)
        codes.append(name.left(name.size() - 5).toUpper());
    return codes;
}

} // namespace TProYardimci
