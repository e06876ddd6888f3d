/*
 * Checks an INI reader and writer that follow the Windows profile rules. Text enters through parse
 * or load, values are read and written by section and key, and toText or save gives the text back,
 * so several tests write and then read again. A missing file, section or key, or a value that is
 * no number, reads as the caller's default, while a failed save returns an error.
 */
#include <tessaris/inifile.h>

#include <support/tempdir.h>

#include <QFile>

#include <gtest/gtest.h>

using tessaris::IniFile;

namespace {

// Each text is read for the key Speed in section Prompt. It is kept as bytes because line ends,
// the byte-order mark and the encoding are part of what is tested.
struct ReadCase
{
    const char *what;
    QByteArray text;
    QString expected;
};

// In the lone-CR row the value ends at the first CR, which leaves 4" with a quote that has no
// partner and stays. The next line is a single quote without a key and is passed over.
const ReadCase kReadCases[] = {
    {"section and key ignore letter case", "[prompt]\nSPEED=4\n", "4"},
    {"CR LF line ends", "[Prompt]\r\nSpeed=4\r\nOther=5\r\n", "4"},
    {"a lone CR ends a line", "[Prompt]\rSpeed=4\"\r\"\rOther=5\r", "4\""},
    {"a comma stays inside the value", "[Prompt]\nSpeed=Arial, Helvetica\n", "Arial, Helvetica"},
    {"blanks around key and value go", "[Prompt]\n  Speed   =   4 5  \n", "4 5"},
    {"one pair of enclosing quotes goes", "[Prompt]\nSpeed=\"a b\"\n", "a b"},
    {"a lone quote stays", "[Prompt]\nSpeed=\"a b\n", "\"a b"},
    {"a missing key gives the default", "[Prompt]\n", "default"},
    {"a key of another section is not found", "[Other]\nSpeed=4\n", "default"},
    {"keys before any section belong to none", "Speed=4\n[Prompt]\n", "default"},
    {"an empty value is a value", "[Prompt]\nSpeed=\n", ""},
    {"the first of two equal keys counts", "[Prompt]\nSpeed=1\nspeed=2\n", "1"},
    {"a repeated section continues the first", "[Prompt]\nA=1\n[Prompt]\nSpeed=2\n", "2"},
    {"a byte-order mark is skipped", "\xEF\xBB\xBF[Prompt]\nSpeed=4\n", "4"},
    {"a comment line is skipped", "[Prompt]\n;Speed=3\nSpeed=4\n", "4"},
    {"a value is cut at 2047 characters", "[Prompt]\nSpeed=" + QByteArray(3000, 'x'),
     QString(2047, u'x')},
    {"UTF-8 text", "[Prompt]\nSpeed=\xC3\xA7\xC4\x9F\n", QString::fromUtf8("\xC3\xA7\xC4\x9F")},
};

} // namespace

TEST(IniFile, ReadsValuesByProfileRules)
{
    for (const ReadCase &c : kReadCases) {
        SCOPED_TRACE(c.what);
        const IniFile file = IniFile::parse(c.text);
        // A default that differs from the empty string tells a missing key from a key with an
        // empty value.
        EXPECT_EQ(file.readString("Prompt", "Speed", "default"), c.expected);
    }
}

// The whole value must be a number that fits, apart from blanks around it; "12abc", "1.5" and
// 99999999999 give the default 99. The word "true" is no number either, so its boolean comes from
// the default true, not from the word.
TEST(IniFile, ReadsIntegersStrictlyAndBooleansAsNonZero)
{
    const struct
    {
        const char *value;
        int integer;
        bool boolean;
    } cases[] = {
        {"12", 12, true},          {"-7", -7, true},   {"+3", 3, true},  {"0", 0, false},
        {"12abc", 99, true},       {"abc", 99, true},  {"", 99, true},   {"1.5", 99, true},
        {"99999999999", 99, true}, {"true", 99, true}, {" 8 ", 8, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        const IniFile file = IniFile::parse(QByteArray("[S]\nK=") + c.value + "\n");
        EXPECT_EQ(file.readInteger("S", "K", 99), c.integer);
        EXPECT_EQ(file.readBool("S", "K", true), c.boolean);
    }
}

TEST(IniFile, WrittenFileReadsBackAndKeepsOtherKeys)
{
    testsupport::TempDir dir;
    // Speed is found in spite of the different letter case and keeps its place and spelling. Flip
    // is new and goes to the end of its section, and a new section follows after a blank line.
    const QString path = dir.write("a.ini", "[Prompt]\r\nKeep=yes\r\nSpeed=1\r\n");
    IniFile file = IniFile::load(path);
    file.writeInteger("PROMPT", "speed", 5);
    file.writeBool("Prompt", "Flip", true);
    file.writeString("Network", "Allowed", "10.0.0.1, 10.0.0.2");
    ASSERT_TRUE(file.save(path));

    const QByteArray text = testsupport::TempDir::read(path);
    EXPECT_EQ(text,
              "[Prompt]\r\nKeep=yes\r\nSpeed=5\r\nFlip=1\r\n\r\n[Network]\r\n"
              "Allowed=10.0.0.1, 10.0.0.2\r\n");
    const IniFile back = IniFile::load(path);
    EXPECT_EQ(back.readString("prompt", "keep"), "yes");
    EXPECT_EQ(back.readInteger("Prompt", "Speed", 0), 5);
    EXPECT_TRUE(back.readBool("Prompt", "Flip", false));
}

TEST(IniFile, LineBreakInValueCannotAddKeys)
{
    IniFile file;
    // The value is cut at its first line break. Written whole, the rest would read back as a
    // section Other with a key of its own.
    file.writeString("S", "Name", "x\r\n[Other]\nInjected=1");
    const IniFile back = IniFile::parse(file.toText());
    EXPECT_EQ(back.readString("S", "Name"), "x");
    EXPECT_FALSE(back.hasKey("Other", "Injected"));
}

TEST(IniFile, MissingFileReadsAsDefaults)
{
    const IniFile file = IniFile::load("/nonexistent/folder/x.ini");
    EXPECT_EQ(file.readInteger("S", "K", 42), 42);
}

TEST(IniFile, WriteErrorNamesTheFile)
{
    IniFile file;
    file.writeString("S", "K", "v");
    const auto result = file.save("/nonexistent/folder/x.ini");
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().contains("/nonexistent/folder/x.ini"));
}

TEST(IniFile, SaveSetsPermissions)
{
    testsupport::TempDir dir;
    IniFile file;
    file.writeString("S", "K", "v");
    for (const char *name : {"new.ini", "existing.ini"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(name);
        if (QByteArray(name) == "existing.ini") {
            dir.write(name, "[S]\r\nK=old\r\n");
            // Qt's flags use one hex digit each for owner, user, group and others, so 0x6644 lets
            // group and others read. Saving over this file must take that away, not just create
            // new files closed.
            QFile::setPermissions(path, QFileDevice::Permissions(0x6644));
        }
        ASSERT_TRUE(file.save(path, 0600));
        // 0x0077 selects the group and other digits of Qt's flags. The mode given to save is an
        // octal Unix mode, so the two numbers are not in the same form.
        EXPECT_EQ(QFile::permissions(path) & 0x0077, QFileDevice::Permissions());
        EXPECT_EQ(IniFile::load(path).readString("S", "K"), "v");
    }
}
