#pragma once

// The user-interface language. Every text the programs show can come from a language file
// "<program folder>Lang/<CODE>.lang" (UTF-8 ini text, byte-order mark optional); the built-in texts
// are English. The loaded texts live in TAyar::Global().AktifDilVeri, keyed "Section_Name".
//
// Threads: DilYukle runs on the main thread; Dil may run on any thread, also while the main thread
// loads another language: the dictionary is swapped whole, so a lookup sees the complete old or
// the complete new texts.

#include "TAyar.h"
#include "languagedictionary.h"

#include <tessaris/result.h>

#include <QLocale>
#include <QString>
#include <QStringList>

namespace TProYardimci {

// The code of the built-in English texts: always offered, and chosen without a file.
inline constexpr char kIngilizce[] = "EN";

// Loads the language file of code Dil into the dictionary of the global record, reading the
// sections of the running program (TAyar::Program). Nothing changes when Dil is empty or names no
// file, except for the built-in English (kIngilizce, any letter case), which empties the
// dictionary when no file of that code exists. The code finds its file regardless of letter case
// ("TR" finds Lang/tr.lang; an exact match wins). A file that exists but cannot be read is
// reported as an error and leaves the dictionary as it was. Does not change TAyar::AktifDil.
// Qt's own texts (the buttons of message boxes, the file dialog) follow: see QtDiliYukle.
tessaris::Result<> DilYukle(const QString &Dil);

// The code (upper case) of the language DilYukle last loaded or chose as the built-in English;
// empty while none was. Any thread.
QString YukluDil();

// Qt's own translations for language code Dil (Debian's qt6-translations-l10n, in Qt's
// translations folder) take the place of the ones loaded before; without them (English, or none
// installed) Qt's texts are English. Main thread, once the application exists.
void QtDiliYukle(const QString &Dil);

// The texts of a language file's bytes that program Program reads, keyed "Section_Name" (the
// section spelled as the program spells it). The file is ini text: each line is trimmed; "[Name]"
// opens a section (names match regardless of case; a section seen before opens nothing and its
// entries are ignored); any other line is split at its first "=" into a name and a value, both
// trimmed (no "=": no entry); blank lines, ";" comments and lines before the first section are
// skipped. Bytes that are not UTF-8 read as replacement characters.
common::LanguageDictionary::Table DilTablosu(const QByteArray &Metin, TAyar::TProgram Program);

// The text of key Ozellik ("Section_Name", letter case matters), else Varsayilan: the default also
// when no language is loaded or the loaded one holds no text; an empty value in the file gives an
// empty text. In the result every "\n" (backslash, n) becomes CR LF.
QString Dil(const QString &Ozellik, const QString &Varsayilan);

// The default language code for this user (possibly empty: the built-in English): the user's own
// language when a file for it is installed, else TR for a set of Turkic languages, HI for a set of
// Indian languages, else by country (India HI, Turkey TR). The "C" and "POSIX" locales name no
// language. The first form asks the system locale.
QString DilVarsayilanGetir();
QString DilVarsayilanGetir(const QLocale &Locale);

// The installed language codes, upper case, in file-name order: every regular, non-hidden ".lang"
// file in the program's Lang folder, whether or not it is writable (installed files are not).
QStringList DilDosyalarGetir();

} // namespace TProYardimci
