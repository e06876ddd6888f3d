/*
 * Cuts, joins, escapes and replaces delimited text, and lists files by wildcard. FindDelimited
 * sets the block limits that TextBetween and AllDelimited rely on, while ReplaceDelimited searches
 * by itself and treats empty delimiters differently. The two file searches share the same folder
 * listing, name pattern and attribute bits, but use the bits for different ends: one to filter its
 * results, the other to choose the folders it enters.
 */
#include "GenelYardimci.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

// 1-based search from Offset, 0 when absent; an Offset below 1 or past the end finds nothing.
int PosFrom(const QString &Sub, const QString &Text, int Offset)
{
    if (Sub.isEmpty() || Offset < 1 || Offset > Text.size())
        return 0;
    // Converts to Qt's 0-based index and back; the added 1 also turns Qt's -1 into 0. Looking for
    // "b" in "abcb" from 3 searches from index 2, finds 3 and returns 4.
    return int(Text.indexOf(Sub, Offset - 1)) + 1;
}

// Just these four characters count, so a no-break space survives CollapseWhitespace, unlike
// QString::simplified.
bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

int AttributesOf(const QFileInfo &info)
{
    int attr = 0;
    if (info.fileName().startsWith(u'.'))
        attr |= faHidden;
    // These tests follow symbolic links: a link takes the kind of its target, and a broken link
    // ends up as faSysFile.
    if (info.isDir())
        attr |= faDirectory;
    else if (info.isFile())
        attr |= faArchive;
    else
        attr |= faSysFile;
    if (!(info.permissions() & QFileDevice::WriteOwner))
        attr |= faReadOnly;
    return attr;
}

QRegularExpression MaskPattern(const QString &mask)
{
    // The default conversion anchors the expression at both ends, which is what makes hasMatch()
    // mean a match of the whole name.
    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(
                                  mask, QRegularExpression::DefaultWildcardConversion),
                              QRegularExpression::CaseInsensitiveOption);
}

QFileInfoList EntriesOf(const QString &folder)
{
    return QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// With Cut, repeated calls consume Source piece by piece: "a=b=c" with "=" returns "a" and leaves
// "b=c". Without a delimiter in it the whole text is returned and Source is emptied, so a loop
// that runs until Source is empty ends.
QString TextBefore(QString &Source, const QString &Delimiter, bool Cut)
{
    const qsizetype at = Delimiter.isEmpty() ? -1 : Source.indexOf(Delimiter);
    if (at < 0) {
        const QString whole = Source;
        if (Cut)
            Source.clear();
        return whole;
    }
    const QString before = Source.left(at);
    if (Cut)
        Source.remove(0, at + Delimiter.size());
    return before;
}

int CountOccurrences(const QString &Text, const QString &Sub)
{
    if (Text.isEmpty() || Sub.isEmpty())
        return 0;
    int count = 0;
    // Matches do not overlap, because the search resumes behind each one: "aa" occurs twice in
    // "aaaa".
    for (qsizetype at = Text.indexOf(Sub); at >= 0; at = Text.indexOf(Sub, at + Sub.size()))
        ++count;
    return count;
}

int LastPos(const QString &Sub, const QString &Text)
{
    if (Sub.isEmpty() || Text.isEmpty())
        return 0;
    // A miss gives -1 + 1 = 0; the last "b" of "abcb" gives 4.
    return int(Text.lastIndexOf(Sub)) + 1;
}

int SplitText(const QString &Text, const QString &Delimiter, TMetinDizi &Parts)
{
    Parts.clear();
    if (Text.isEmpty())
        return 0;
    if (Delimiter.isEmpty()) {
        Parts.append(Text);
        return 1;
    }
    qsizetype from = 0;
    // A delimiter at the very end brings from up to the text's size and adds no empty last part:
    // "a,,b," gives "a", "" and "b".
    while (from < Text.size()) {
        const qsizetype at = Text.indexOf(Delimiter, from);
        if (at < 0) {
            Parts.append(Text.mid(from));
            break;
        }
        Parts.append(Text.mid(from, at - from));
        from = at + Delimiter.size();
    }
    return int(Parts.size());
}

QString JoinTexts(const TMetinDizi &Items, const QString &Separator)
{
    QString out;
    // The separator follows the last item too: "a" and "b" become "a,b,", which SplitText reads
    // back as the same two items.
    for (const QString &item : Items)
        out += item + Separator;
    return out;
}

QString CollapseWhitespace(const QString &Text)
{
    QString out;
    out.reserve(Text.size());
    bool pending = false;
    for (QChar c : Text) {
        if (IsBlank(c)) {
            // The blank is written when the next visible character arrives, so leading and
            // trailing blanks vanish: " a \t b " becomes "a b".
            pending = !out.isEmpty();
            continue;
        }
        if (pending)
            out += u' ';
        pending = false;
        out += c;
    }
    return out;
}

// StartPos is the first character of the start delimiter and EndPos the last one of the end
// delimiter: "x<b>y" gives 2 and 4. When the start is missing neither is changed; when the end is
// missing StartPos is already set and EndPos is 0.
bool FindDelimited(const QString &Text, int Offset, const QString &StartDelim,
                   const QString &EndDelim, int &StartPos, int &EndPos)
{
    if (!StartDelim.isEmpty()) {
        const int at = PosFrom(StartDelim, Text, Offset);
        if (at == 0)
            return false;
        StartPos = at;
    } else {
        // An empty start delimiter puts the block's start at the first character whatever Offset
        // is; Offset then still governs where the end is looked for.
        StartPos = 1;
    }
    if (EndDelim.isEmpty()) {
        EndPos = int(Text.size());
        return true;
    }
    // The end is looked for behind the start delimiter, so both may be the same text, such as a
    // quotation mark.
    const int from = StartPos >= Offset ? StartPos + int(StartDelim.size()) : Offset;
    const int at = PosFrom(EndDelim, Text, from);
    if (at == 0) {
        EndPos = 0;
        return false;
    }
    EndPos = at + int(EndDelim.size()) - 1;
    return true;
}

QString TextBetween(const QString &Text, int Offset, const QString &StartDelim,
                    const QString &EndDelim, bool Inner)
{
    int startPos = 0;
    int endPos = 0;
    if (!FindDelimited(Text, Offset, StartDelim, EndDelim, startPos, endPos))
        return {};
    if (!Inner)
        return Text.mid(startPos - 1, endPos - startPos + 1);
    const int from = startPos + int(StartDelim.size());
    // For "<b>" startPos is 1 and endPos 3, so from is 2 and length 3 - 2 - 1 + 1 = 1. For "<>"
    // the length is 0 and the result empty.
    const int length = endPos - from - int(EndDelim.size()) + 1;
    return length > 0 ? Text.mid(from - 1, length) : QString();
}

// Appends to Blocks without clearing it; the return value counts the blocks added by this call.
int AllDelimited(const QString &Text, const QString &StartDelim, const QString &EndDelim,
                 TMetinDizi &Blocks, bool Inner)
{
    QString rest = Text;
    int added = 0;
    while (!rest.isEmpty()) {
        int startPos = 0;
        int endPos = 0;
        if (!FindDelimited(rest, 1, StartDelim, EndDelim, startPos, endPos))
            break;
        Blocks.append(TextBetween(rest, 1, StartDelim, EndDelim, Inner));
        ++added;
        if (StartDelim.isEmpty() && EndDelim.isEmpty())
            break; // two empty delimiters would find the same empty block forever
        // Drops everything through the found block, so the next search can start at 1 again.
        rest.remove(0, endPos);
    }
    return added;
}

QString ReplaceDelimited(const QString &Text, const QString &Unused, const QString &StartDelim,
                         const QString &EndDelim, const QString &NewText, bool All, bool Bare)
{
    Q_UNUSED(Unused);
    // Empty delimiters leave the text unchanged here, whereas FindDelimited reads them as the
    // text's limits.
    if (Text.isEmpty() || StartDelim.isEmpty() || EndDelim.isEmpty())
        return Text;
    QString result = Text;
    const QString replacement = Bare ? NewText : StartDelim + NewText + EndDelim;
    // The search resumes where the replaced block began, so adjacent blocks all go. A replacement
    // that holds the start delimiter itself is stepped over, so that the loop always ends.
    const bool stepOver = replacement.contains(StartDelim);
    qsizetype from = 0;
    for (;;) {
        const qsizetype start = result.indexOf(StartDelim, from);
        if (start < 0)
            break;
        const qsizetype end = result.indexOf(EndDelim, start + StartDelim.size());
        if (end < 0)
            break;
        result.replace(start, end + EndDelim.size() - start, replacement);
        // Unless Bare is set, the replacement begins with the start delimiter and is therefore
        // stepped over.
        from = stepOver ? start + replacement.size() : start;
        if (!All)
            break;
    }
    return result;
}

QString HtmlEscape(const QString &Text)
{
    QString out = Text;
    // The ampersand must go first, or "<" would turn into "&lt;" and then into "&amp;lt;".
    out.replace(u'&', QStringLiteral("&amp;"));
    out.replace(u'<', QStringLiteral("&lt;"));
    out.replace(u'>', QStringLiteral("&gt;"));
    return out;
}

QString HtmlUnescape(const QString &Text)
{
    QString out = Text;
    out.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    out.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    // The ampersand must come last here: "&amp;lt;" has to give "&lt;" and not "<".
    out.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return out;
}

bool FloatInRange(double Value, double Lo, double Hi)
{
    // Both limits belong to the range; a NaN in any argument gives false.
    return Lo <= Value && Value <= Hi;
}

QString FileNameWithoutExt(const QString &Path)
{
    const qsizetype slash = std::max(Path.lastIndexOf(u'/'), Path.lastIndexOf(u'\\'));
    const QString name = Path.mid(slash + 1);
    // The last dot counts: "a.tar.gz" gives "a.tar", and a name whose one dot comes first, like
    // ".conf", gives an empty text.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

QString FileNameFromPath(const QString &Text)
{
    const qsizetype slash = std::max(Text.lastIndexOf(u'/'), Text.lastIndexOf(u'\\'));
    return Text.mid(slash + 1);
}

QString ReplaceUnsafeFileChars(const QString &Text, QChar Replacement)
{
    static constexpr char16_t kUnsafe[] = u"\"*+,/;<=>?[\\]^|";
    QString out = Text;
    for (QChar &c : out) {
        for (char16_t u : kUnsafe) {
            // The literal's closing zero is part of the array and must not count as an unsafe
            // character.
            if (u != 0 && c == QChar(u)) {
                c = Replacement;
                break;
            }
        }
    }
    return out;
}

void FindFiles(const QString &Mask, TMetinDizi &List, int Attr)
{
    const QFileInfo maskInfo(Mask);
    const QRegularExpression pattern = MaskPattern(maskInfo.fileName());
    for (const QFileInfo &info : EntriesOf(maskInfo.path())) {
        if (!pattern.match(info.fileName()).hasMatch())
            continue;
        // Every bit of the entry must be allowed by Attr. A read-only regular file has 32 + 1 =
        // 33; with Attr = 32 the bit 1 remains and the file is left out.
        if ((AttributesOf(info) & ~Attr) != 0)
            continue;
        List.append(info.fileName());
    }
}

void FindFilesRecursive(const QString &Folder, const QString &Mask, TMetinDizi &List, bool Recurse,
                        bool FullPath)
{
    const QRegularExpression pattern = MaskPattern(Mask);
    const QFileInfoList entries = EntriesOf(Folder);
    for (const QFileInfo &info : entries) {
        // Folders whose names match are listed as well, and no attribute filter applies here.
        if (pattern.match(info.fileName()).hasMatch())
            List.append(FullPath ? Folder + info.fileName() : info.fileName());
    }
    if (!Recurse)
        return;
    for (const QFileInfo &info : entries) {
        // Mask does not limit the folders entered; hidden ones are skipped even when their names
        // were listed above.
        if (!info.isDir() || info.isSymLink() || (AttributesOf(info) & (faHidden | faSysFile)))
            continue;
        FindFilesRecursive(Folder + info.fileName() + u'/', Mask, List, Recurse, FullPath);
    }
}

tessaris::Result<qint64> FileSizeOf(const QString &Path)
{
    QFile file(Path);
    // Opening the file first yields an error text, so that a missing file is not mistaken for an
    // empty one.
    if (!file.open(QIODevice::ReadOnly))
        return tessaris::failure(
            QStringLiteral("Cannot open file \"%1\". %2").arg(Path, file.errorString()));
    return file.size();
}

QString RandomText(int Count, bool Digits, bool Upper, bool Lower, bool Symbols,
                   const QString &Extra)
{
    QString pool = Extra;
    if (Digits)
        pool += QStringLiteral("0123456789");
    if (Upper)
        pool += QStringLiteral("ABCDEFGHIJKLMNOPRSTUVYZQWX");
    if (Lower)
        pool += QStringLiteral("abcdefghijklmnoprstuvyzqwx");
    if (Symbols)
        pool += QStringLiteral("@$?+-*/\\&#%~|^_;:.,()[]{}<=>");
    if (pool.isEmpty() || Count <= 0)
        return {};
    // One generator per thread, seeded once from the system's entropy.
    thread_local QRandomGenerator generator(QRandomGenerator::system()->generate());
    QString out(Count, Qt::Uninitialized);
    for (QChar &c : out)
        c = pool.at(generator.bounded(int(pool.size())));
    return out;
}
