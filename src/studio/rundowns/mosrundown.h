#pragma once

// What MOS messages do to the studio's rundowns, and a rundown as the editor's script. Pure
// model code on TAkis (main thread, like the rundowns); the main window applies the results to
// its lists and its editor.

#include <newsroom/TAkis.h>
#include <newsroom/TMosXml.h>
#include <newsroom/mossettings.h>

#include <QString>

#include <memory>

namespace studio {

// What the editor has to do after a message changed the rundown it follows.
enum class MosRefresh {
    None, // the editor stays as it is
    Later, // rebuild one second after the last such change
    Now, // rebuild at once
};

struct MosApplied
{
    MosRefresh refresh = MosRefresh::None;
    QString status; // the status-bar text, empty for none
};

// Fills Akis from a roCreate or roReplace: its identifiers and title and one story per story
// block of the message (code, page and title; no text). Stories it held before are freed.
void FillRundownFromMessage(TAkis &Akis, const TMosXml &MosXml);

// Applies a message about an existing rundown (roReplace, roStorySend, roStoryDelete,
// roStoryInsert, roStoryAppend, roStoryMove, roElementAction); other types change nothing.
// roCreate and roDelete change the rundown list and are the window's.
MosApplied ApplyMosMessage(TAkis &Akis, const TMosXml &MosXml, const newsroom::MosSettings &Ayar);

// Moves the story at From so that it lands just before the story at Target (Target at or past the
// end: to the end). From outside the list, or From equal to Target, changes nothing.
void MoveStoryBefore(TAkis &Akis, int From, int Target);

// The rundown's stories as script HTML (without "<body>"): per story a heading with an empty id,
// its page as name (and "[page]" in the heading when PageInHeading), then the text as a
// paragraph. Titles and texts go in as the newsroom sent them.
QString RundownScript(const TAkis &Akis, bool PageInHeading);

// The title as the lists and the status bar show it: the newsroom's XML text unescaped.
QString RundownTitle(const QString &Title);

} // namespace studio

// A new rundown from a roCreate or roReplace; none for any other type.
std::unique_ptr<TAkis> RundownFromMessage(const TMosXml &MosXml);
