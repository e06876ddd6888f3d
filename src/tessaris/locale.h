#pragma once

#include <QLocale>
#include <QString>

namespace tessaris {

// The ISO 639 language code and the ISO 3166 country code of a locale, upper case ("TR", "KOK",
// "IN"); empty for the "C" and "POSIX" locales, which name no language.
QString languageCodeOf(const QLocale &locale);
QString countryCodeOf(const QLocale &locale);

enum class LocaleInfo {
    Iso639LanguageName,
    Iso3166CountryName,
};

} // namespace tessaris

// The user's locale as the system reports it (LANG, LC_ALL and friends): the asked value, trimmed;
// empty when the locale names none.
QString GetLocaleString(tessaris::LocaleInfo LocaleType);
// GetLocaleString of the ISO 639 language name and of the ISO 3166 country name, upper case.
QString GetUserLanguageCode();
QString GetUserCountryCode();
