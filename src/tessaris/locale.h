#pragma once

#include <QLocale>
#include <QString>

namespace tessaris {

// The ISO 639 language code and the ISO 3166 country code of a locale, upper case ("TR", "KOK",
// "IN"); empty for the "C" and "POSIX" locales, which name no language.
QString languageCodeOf(const QLocale &locale);
QString countryCodeOf(const QLocale &locale);

} // namespace tessaris

// The user's locale as the system reports it (LANG, LC_ALL and friends).
QString GetUserLanguageCode();
QString GetUserCountryCode();
