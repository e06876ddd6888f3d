/*
 * Turns a QLocale into upper-case language and country codes. The two user-level getters go
 * through GetLocaleString, which queries the system locale on each call, so nothing is cached
 * here.
 */
#include "locale.h"

namespace tessaris {

QString languageCodeOf(const QLocale &locale)
{
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return {};
    return QLocale::languageToCode(locale.language()).toUpper();
}

QString countryCodeOf(const QLocale &locale)
{
    // The language is tested as well, so the C locale yields no country whatever its territory.
    if (locale.language() == QLocale::C || locale.territory() == QLocale::AnyTerritory)
        return {};
    return QLocale::territoryToCode(locale.territory()).toUpper();
}

} // namespace tessaris

QString GetLocaleString(tessaris::LocaleInfo LocaleType)
{
    const QLocale locale = QLocale::system();
    switch (LocaleType) {
    case tessaris::LocaleInfo::Iso639LanguageName:
        return tessaris::languageCodeOf(locale).trimmed();
    case tessaris::LocaleInfo::Iso3166CountryName:
        return tessaris::countryCodeOf(locale).trimmed();
    }
    // Reached only by a value outside the enumerators.
    return {};
}

QString GetUserLanguageCode()
{
    return GetLocaleString(tessaris::LocaleInfo::Iso639LanguageName).toUpper();
}

QString GetUserCountryCode()
{
    return GetLocaleString(tessaris::LocaleInfo::Iso3166CountryName).toUpper();
}
