#pragma once

// Text and file helpers on which the newsroom parsers, the engine protocol, the rundown files, the
// editor helpers and the log writers are built. The system cuts its XML-like texts with these
// delimiter routines, so their exact rules (first or last match, where a search resumes, whether
// the delimiters stay, what an empty delimiter does) are part of every format that uses them.
// Positions count UTF-16 code units from 1; 0 means "not found". Comparisons are exact.
// Every routine is re-entrant; RandomText keeps one generator per thread.

#include <tessaris/result.h>

#include <QString>
#include <QStringList>

using TMetinDizi = QStringList;

// File attribute bits, as the file lists test them. On Linux: a folder carries faDirectory, a name
// starting with "." faHidden, anything that is neither a regular file nor a folder faSysFile, a
// file the user cannot write faReadOnly, and a regular file faArchive.
enum : int {
    faReadOnly = 1,
    faHidden = 2,
    faSysFile = 4,
    faDirectory = 16,
    faArchive = 32,
};

QString TextBefore(QString &Source, const QString &Delimiter, bool Cut);
int CountOccurrences(const QString &Text, const QString &Sub);
int LastPos(const QString &Sub, const QString &Text);
int SplitText(const QString &Text, const QString &Delimiter, TMetinDizi &Parts);
QString JoinTexts(const TMetinDizi &Items, const QString &Separator);
QString CollapseWhitespace(const QString &Text);

bool FindDelimited(const QString &Text, int Offset, const QString &StartDelim,
                   const QString &EndDelim, int &StartPos, int &EndPos);
QString TextBetween(const QString &Text, int Offset, const QString &StartDelim,
                    const QString &EndDelim, bool Inner);
int AllDelimited(const QString &Text, const QString &StartDelim, const QString &EndDelim,
                 TMetinDizi &Blocks, bool Inner);
QString ReplaceDelimited(const QString &Text, const QString &Unused, const QString &StartDelim,
                         const QString &EndDelim, const QString &NewText, bool All, bool Bare);

QString HtmlEscape(const QString &Text);
QString HtmlUnescape(const QString &Text);

bool FloatInRange(double Value, double Lo, double Hi);

QString FileNameWithoutExt(const QString &Path);
QString FileNameFromPath(const QString &Text);
QString ReplaceUnsafeFileChars(const QString &Text, QChar Replacement);
// Mask is a folder and a wildcard pattern that must match the whole name (regardless of letter
// case): "*.lang" finds "TR.lang" but not "TR.lang~" or "TR.lang.bak".
void FindFiles(const QString &Mask, TMetinDizi &List, int Attr);
// Folder ends with "/". Symbolic links to folders are not followed, so a link loop ends.
void FindFilesRecursive(const QString &Folder, const QString &Mask, TMetinDizi &List, bool Recurse,
                        bool FullPath);
tessaris::Result<qint64> FileSizeOf(const QString &Path);

QString RandomText(int Count, bool Digits, bool Upper, bool Lower, bool Symbols,
                   const QString &Extra = {});
