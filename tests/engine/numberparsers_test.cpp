/*
 * Runs one table of texts through the three integer parsers, which differ in what they accept and
 * in how they report an error. strictInt returns an empty optional, while trimmedInt and
 * untrimmedInt64 return the caller's fallback. Each row holds the three expected answers side by
 * side.
 */
#include <engine/numberparsers.h>

#include <gtest/gtest.h>

#include <optional>

namespace {

struct IntCase
{
    const char *text;
    std::optional<qint64> strict; // strictInt; nullopt: an error
    int trimmed; // trimmedInt with fallback -99
    qint64 untrimmed; // untrimmedInt64 with fallback -99
};

// The fallback -99 is no row's real value, so a fallback can't pass for a parsed number.
// 2147483648 is one above the 32-bit maximum: only the 64-bit parser takes it.
const IntCase kCases[] = {
    {"0", 0, 0, 0},
    {"15", 15, 15, 15},
    {"-7", -7, -7, -7},
    {"+7", 7, 7, 7},
    {"abc", std::nullopt, -99, -99},
    {"", std::nullopt, -99, -99},
    {"-", std::nullopt, -99, -99},
    {"5x", std::nullopt, -99, -99},
    {" 5", std::nullopt, 5, -99},
    {"5 ", std::nullopt, 5, -99},
    {"\t750 \r", std::nullopt, 750, -99},
    {"1.5", std::nullopt, -99, -99},
    {"0x10", std::nullopt, -99, -99},
    {"2147483647", 2147483647, 2147483647, 2147483647},
    {"-2147483648", -2147483648LL, -2147483647 - 1, -2147483648LL},
    {"2147483648", std::nullopt, -99, 2147483648LL},
    {"4278190080", std::nullopt, -99, 4278190080LL},
    {"9223372036854775807", std::nullopt, -99, 9223372036854775807LL},
    {"-9223372036854775808", std::nullopt, -99, -9223372036854775807LL - 1},
    {"9223372036854775808", std::nullopt, -99, -99},
    {"\xd9\xa3", std::nullopt, -99, -99}, // an Arabic-Indic digit is no decimal digit here
};

} // namespace

TEST(NumberParsers, ReadTheirTextsByTheirOwnRules)
{
    for (const IntCase &c : kCases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        const auto strict = engine::strictInt(text);
        EXPECT_EQ(strict.has_value(), c.strict.has_value());
        // Dereferencing needs a value on both sides; a mismatch has already failed above.
        if (strict && c.strict) {
            EXPECT_EQ(*strict, *c.strict);
        }
        EXPECT_EQ(engine::trimmedInt(text, -99), c.trimmed);
        EXPECT_EQ(engine::untrimmedInt64(text, -99), c.untrimmed);
    }
}
