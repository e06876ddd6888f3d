/*
 * Checks the upper-case language and country codes taken from a QLocale.
 */
#include <tessaris/locale.h>

#include <gtest/gtest.h>

TEST(Locale, CodesOfLocales)
{
    // A language without a two-letter code keeps three letters, as KOK; the C locale has neither
    // code and gives empty strings.
    const struct
    {
        const char *name;
        const char *language;
        const char *country;
    } cases[] = {
        {"tr_TR", "TR", "TR"},   {"en_GB", "EN", "GB"}, {"en_IN", "EN", "IN"},
        {"kok_IN", "KOK", "IN"}, {"kk_KZ", "KK", "KZ"}, {"C", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QLocale locale(QString::fromLatin1(c.name));
        EXPECT_EQ(tessaris::languageCodeOf(locale), QString::fromLatin1(c.language));
        EXPECT_EQ(tessaris::countryCodeOf(locale), QString::fromLatin1(c.country));
    }
}
