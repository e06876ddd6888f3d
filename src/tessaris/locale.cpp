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
    if (locale.language() == QLocale::C || locale.territory() == QLocale::AnyTerritory)
        return {};
    return QLocale::territoryToCode(locale.territory()).toUpper();
}

} // namespace tessaris

QString GetUserLanguageCode()
{
    return tessaris::languageCodeOf(QLocale::system());
}

QString GetUserCountryCode()
{
    return tessaris::countryCodeOf(QLocale::system());
}
