/*
 * Tests for the text, file and random-id helpers, mostly as tables of input and expected outcome.
 * Positions in the search helpers count from 1, with 0 for "not found", and several helpers return
 * results through arguments, so the tests also check what happens to the former contents. The file
 * tests build their own temporary folders, and the last test draws ids on several threads at once.
 */
#include <tessaris/GenelYardimci.h>

#include <support/tempdir.h>

#include <QFile>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

TEST(TextBefore, CutsAtFirstDelimiter)
{
    // With cut set, the source loses everything through the first delimiter: "abc" cut at "b"
    // returns "a" and leaves "c". A delimiter that is missing or empty returns the whole text and
    // leaves the source empty.
    const struct
    {
        const char *source, *delimiter;
        bool cut;
        const char *result, *rest;
    } cases[] = {
        {"abc", "x", true, "abc", ""},    {"abc", "b", true, "a", "c"},
        {"abc", "b", false, "a", "abc"},  {"abc", "", true, "abc", ""},
        {"a b c", " ", true, "a", "b c"}, {"", "x", true, "", ""},
        {"abab", "ab", true, "", "ab"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 / %2").arg(c.source, c.delimiter).toStdString());
        QString source = QString::fromUtf8(c.source);
        EXPECT_EQ(TextBefore(source, QString::fromUtf8(c.delimiter), c.cut), c.result);
        // The source is changed in place, so it is checked as well as the result.
        EXPECT_EQ(source, c.rest);
    }
}

TEST(TextSearch, CountsAndLastPositions)
{
    // Matches do not overlap: "aaa" holds "aa" once, because the search goes on after the match.
    EXPECT_EQ(CountOccurrences("aaaa", "aa"), 2);
    EXPECT_EQ(CountOccurrences("aaa", "aa"), 1);
    EXPECT_EQ(CountOccurrences("", "a"), 0);
    EXPECT_EQ(CountOccurrences("abc", ""), 0);
    // The searched text comes first. The last "ab" begins at index 3, so its position is 4.
    EXPECT_EQ(LastPos("ab", "abcab"), 4);
    EXPECT_EQ(LastPos("x", "abc"), 0);
    EXPECT_EQ(LastPos("", "abc"), 0);
    EXPECT_EQ(LastPos("</mos>", QString::fromUtf8("<mos>\xC3\xA7</mos>")), 7); // UTF-16 units
}

TEST(SplitText, KeepsInnerAndLeadingEmptyParts)
{
    // One delimiter at the end opens no further part, so ";" gives a single empty part and "a;b;"
    // just two. An empty delimiter never splits, and an empty text has no parts.
    const struct
    {
        const char *text, *delimiter;
        QStringList parts;
    } cases[] = {
        {"a;;b", ";", {"a", "", "b"}},
        {";a;", ";", {"", "a"}},
        {"a;b;", ";", {"a", "b"}},
        {"", ";", {}},
        {"a;b", "", {"a;b"}},
        {"abc", ";", {"abc"}},
        {";", ";", {""}},
        {"a::b", "::", {"a", "b"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // The stale entry must go in every row, also for the empty text, where the array ends up
        // empty.
        TMetinDizi parts {"stale"};
        EXPECT_EQ(SplitText(c.text, c.delimiter, parts), c.parts.size());
        EXPECT_EQ(parts, c.parts);
    }
}

TEST(JoinTexts, EndsEveryItemWithSeparator)
{
    // The separator follows the last item too, which suits SplitText: it drops the part after a
    // final delimiter, so "a,b," splits back into "a" and "b".
    EXPECT_EQ(JoinTexts({"a", "b"}, ","), "a,b,");
    EXPECT_EQ(JoinTexts({"a", "b"}, ""), "ab");
    EXPECT_EQ(JoinTexts({}, ","), "");
}

TEST(CollapseWhitespace, OneBlankPerRunNoneAtEnds)
{
    // A run inside the text shrinks to one blank but never to none, so the blank before ">" stays.
    // Only the ends of the whole text lose theirs.
    EXPECT_EQ(CollapseWhitespace("<font \r\n\t size=\"3\"  >"), "<font size=\"3\" >");
    EXPECT_EQ(CollapseWhitespace("  a  b  "), "a b");
    EXPECT_EQ(CollapseWhitespace(" \t "), "");
}

TEST(FindDelimited, FindsBlocksByItsRules)
{
    // startPos is the first character of the start delimiter and endPos the last one of the end
    // delimiter: in "x<b>y</b>z" the block covers 2 to 9. With an empty start, the position is 1
    // whatever the offset, while the end is still searched from the offset: in "a>b>" from 3 it is
    // the second ">".
    const struct
    {
        const char *what, *text;
        int offset;
        const char *start, *end;
        bool found;
        int startPos, endPos;
    } cases[] = {
        {"whole block", "x<b>y</b>z", 1, "<b>", "</b>", true, 2, 9},
        {"from an offset past the first", "<b>1</b><b>2</b>", 2, "<b>", "</b>", true, 9, 16},
        {"empty end gives the length", "ab<c", 1, "<", "", true, 3, 4},
        {"empty start is position 1", "abc>", 1, "", ">", true, 1, 4},
        {"empty start searches the end from the offset", "a>b>", 3, "", ">", true, 1, 4},
        {"missing end", "<b>x", 1, "<b>", "</b>", false, 1, 0},
        {"offset below 1 finds nothing", "<b>x</b>", 0, "<b>", "</b>", false, -1, -1},
        {"missing start leaves the end untouched", "abc", 1, "<", ">", false, -1, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // No real result is -1, so a value still at -1 shows an argument that was not written.
        // Without a start both stay untouched; when only the end is missing, the start is reported
        // and the end becomes 0.
        int startPos = -1;
        int endPos = -1;
        EXPECT_EQ(FindDelimited(c.text, c.offset, c.start, c.end, startPos, endPos), c.found);
        EXPECT_EQ(startPos, c.startPos);
        EXPECT_EQ(endPos, c.endPos);
    }
}

TEST(TextBetween, InnerOrWholeBlock)
{
    EXPECT_EQ(TextBetween("a<b>x</b>c", 1, "<b>", "</b>", true), "x");
    EXPECT_EQ(TextBetween("a<b>x</b>c", 1, "<b>", "</b>", false), "<b>x</b>");
    // An unclosed block gives an empty text, the same as the closed but empty block on the next
    // line, so a caller cannot tell them apart by the result.
    EXPECT_EQ(TextBetween("a<b>x", 1, "<b>", "</b>", true), "");
    EXPECT_EQ(TextBetween("<b></b>", 1, "<b>", "</b>", true), "");
    // Offset 2 lies inside the first start delimiter, so the second block is the first one found.
    EXPECT_EQ(TextBetween("<b>1</b><b>2</b>", 2, "<b>", "</b>", true), "2");
    // An empty end delimiter takes everything up to the end of the text.
    EXPECT_EQ(TextBetween("k=v;", 1, "k=", "", true), "v;");
}

TEST(AllDelimited, AppendsAfterWhatTheArrayHolds)
{
    TMetinDizi blocks;
    const QString text = "<a>1</a><b>2</b><a>3</a>";
    // The return value counts the blocks this call found, not the size of the array: the second
    // call returns 1 while the array grows to three.
    EXPECT_EQ(AllDelimited(text, "<a>", "</a>", blocks, true), 2);
    EXPECT_EQ(AllDelimited(text, "<b>", "</b>", blocks, false), 1);
    EXPECT_EQ(blocks, (QStringList {"1", "3", "<b>2</b>"}));
    EXPECT_EQ(AllDelimited("x", "", "", blocks, true), 1); // two empty delimiters end at once
}

TEST(ReplaceDelimited, RemovesAdjacentBlocks)
{
    // The second block begins right where the first one ended, so the search must not skip a
    // character after a removal.
    EXPECT_EQ(
        ReplaceDelimited("<font size=\"3\" size=\"4\">", "", " size=\"", "\"", "", true, true),
        "<font>");
    // With the sixth argument false, only the first block is replaced.
    EXPECT_EQ(ReplaceDelimited("a[1]b[2]c", "", "[", "]", "", false, true), "ab[2]c");
    // With the last argument false, the delimiters stay and only the text between them changes.
    EXPECT_EQ(ReplaceDelimited("a[1]b", "", "[", "]", "x", true, false), "a[x]b");
    // The replacement holds the delimiters itself. It must not be searched again, or the replacing
    // would never end.
    EXPECT_EQ(ReplaceDelimited("a[1]b[2]", "", "[", "]", "[y]", true, true), "a[y]b[y]");
    EXPECT_EQ(ReplaceDelimited("", "", "[", "]", "", true, true), "");
    // A block without its end is left as it was.
    EXPECT_EQ(ReplaceDelimited("a[1", "", "[", "]", "", true, true), "a[1");
}

TEST(HtmlEscape, EscapesAndUnescapesInOrder)
{
    EXPECT_EQ(HtmlEscape("a<b>&c"), "a&lt;b&gt;&amp;c");
    // "&amp;" must be undone last: done first, it would turn this into "&lt;" and then into "<".
    EXPECT_EQ(HtmlUnescape("&amp;lt;"), "&lt;");
    // The round trip must also hold for texts that already look escaped, such as "&lt;", which is
    // why escaping has to treat "&" first.
    for (const char *text : {"&lt;", "<&>", "&amp;amp;", "a & b < c", ""}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(HtmlUnescape(HtmlEscape(text)), text);
    }
}

TEST(FileNames, NamesFromPaths)
{
    // Only the last extension goes, so "run.down.xml" keeps its inner dot.
    EXPECT_EQ(FileNameWithoutExt("/a/b/run.down.xml"), "run.down");
    EXPECT_EQ(FileNameWithoutExt("/a/b/name"), "name");
    // The only dot is the first character, so the whole name counts as extension.
    EXPECT_EQ(FileNameWithoutExt("/a/.hidden"), "");
    // Backslashes separate folders as well, also on Linux.
    EXPECT_EQ(FileNameWithoutExt("C:\\x\\y.txt"), "y");
    EXPECT_EQ(FileNameFromPath("a/b\\c"), "c");
    EXPECT_EQ(FileNameFromPath("roCreate"), "roCreate");
    // Slashes and backslashes are replaced too, so the result cannot name a subfolder; the colon
    // is kept.
    EXPECT_EQ(ReplaceUnsafeFileChars("a\"*+,/;<=>?[\\]^|b:c", u'_'), "a_______________b:c");
    // A letter outside ASCII passes unchanged, and "<" after it becomes one underscore.
    EXPECT_EQ(ReplaceUnsafeFileChars(QString::fromUtf8("\xC3\xA7<"), u'_'),
              QString::fromUtf8("\xC3\xA7_"));
}

TEST(FindFiles, ListsByMaskAndAttributes)
{
    testsupport::TempDir dir;
    dir.write("Lang/TR.lang", "x");
    dir.write("Lang/de.LANG", "x");
    dir.write("Lang/.hidden.lang", "x");
    dir.write("Lang/readme.txt", "x");
    // Editor backups and kept copies are not languages: the mask matches whole names.
    dir.write("Lang/TR.lang~", "x");
    dir.write("Lang/TR.lang.bak", "x");
    dir.write("Lang/old-TR.lang.orig", "x");
    const QString readOnly = dir.write("Lang/RO.lang", "x");
    // Leaving the owner only the right to read is what makes the file read-only for the search.
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner);
    // A folder whose name fits the mask must not be listed as a file.
    QDir(dir.path()).mkpath("Lang/folder.lang");

    TMetinDizi plain;
    FindFiles(dir.filePath("Lang/*.lang"), plain, faArchive);
    // Sorted because the order of the search is not part of the test; capitals come before small
    // letters, hence TR before de.
    plain.sort();
    // The mask ignores case, which lets de.LANG in, and the results are bare names. Hidden and
    // read-only files need attributes of their own: RO.lang appears only once faReadOnly is added
    // below.
    EXPECT_EQ(plain, (QStringList {"TR.lang", "de.LANG"}));

    TMetinDizi withReadOnly;
    FindFiles(dir.filePath("Lang/*.lang"), withReadOnly, faArchive | faReadOnly);
    withReadOnly.sort();
    EXPECT_EQ(withReadOnly, (QStringList {"RO.lang", "TR.lang", "de.LANG"}));

    TMetinDizi none;
    // A missing folder gives an empty list, not an error.
    FindFiles(dir.filePath("Missing/*.lang"), none, faArchive);
    EXPECT_TRUE(none.isEmpty());
}

TEST(FindFiles, RecursiveListSkipsHiddenFolders)
{
    testsupport::TempDir dir;
    dir.write("1.xml", "x");
    dir.write("sub/2.xml", "x");
    dir.write(".hid/3.xml", "x");
    dir.write("sub/note.txt", "x");
    dir.write("sub/2.xml~", "x");
    dir.write("sub/2.xml.kept", "x");
    TMetinDizi list;
    // With both flags true, subfolders are searched and full paths returned; with both false, as
    // below, only the folder itself is searched and bare names come back.
    FindFilesRecursive(dir.path() + "/", "*.xml", list, true, true);
    list.sort();
    EXPECT_EQ(list, (QStringList {dir.path() + "/1.xml", dir.path() + "/sub/2.xml"}));
    TMetinDizi flat;
    FindFilesRecursive(dir.path() + "/", "*.xml", flat, false, false);
    EXPECT_EQ(flat, QStringList {"1.xml"});
}

TEST(FileSizeOf, SizeOrErrorNamingThePath)
{
    testsupport::TempDir dir;
    EXPECT_EQ(FileSizeOf(dir.write("f", QByteArray(1234, 'x'))).value(), 1234);
    const auto missing = FileSizeOf(dir.filePath("missing"));
    // ASSERT rather than EXPECT: error() may only be read when there is no value, so the test must
    // stop here otherwise.
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().contains(dir.filePath("missing")));
}

TEST(RandomText, DrawsExactlyCountFromThePool)
{
    // These flags allow digits and small letters, as the loop below checks for each character.
    const QString id = RandomText(12, true, false, true, false);
    ASSERT_EQ(id.size(), 12);
    for (QChar c : id)
        EXPECT_TRUE(c.isDigit() || (c >= u'a' && c <= u'z')) << int(c.unicode());
    // With no characters to draw from, the text is empty, whatever the count.
    EXPECT_EQ(RandomText(5, false, false, false, false), "");
    // The last argument adds characters of the caller's own; with "x" alone the result is fully
    // determined.
    EXPECT_EQ(RandomText(4, false, false, false, false, "x"), "xxxx");
    EXPECT_EQ(RandomText(30, false, false, false, true).size(), 30);
}

TEST(RandomText, ThreadsDrawIndependentIds)
{
    // Every thread has its own generator: ids drawn at the same moment on several threads differ.
    QList<QStringList> perThread(4);
    QList<QThread *> threads;
    for (int t = 0; t < 4; ++t) {
        // The list has its four entries before any thread starts, and t is captured by value, so
        // each thread appends to its own entry and no lock is needed.
        threads.append(QThread::create([&perThread, t] {
            for (int i = 0; i < 500; ++i)
                perThread[t].append(RandomText(12, true, false, true, false));
        }));
        threads.last()->start();
    }
    for (QThread *thread : threads) {
        // A QThread must have finished before it is deleted, and the ids are read only after every
        // thread has been waited for.
        thread->wait();
        delete thread;
    }
    QSet<QString> all;
    for (const QStringList &ids : perThread)
        for (const QString &id : ids)
            all.insert(id);
    // The set drops duplicates, so 4 threads with 500 ids each reach 2000 only if no id came
    // twice, on one thread or across them.
    EXPECT_EQ(all.size(), 2000);
}
