#pragma once

#include "TINewsDosya.h"

#include <QList>
#include <QString>

namespace newsroom {

// What the story conversion takes from the studio settings; the studio fills it from its
// settings record and hands the manager a new copy whenever those change.
struct InewsSettings
{
    QString serverAddress; // the iNews server, named in the story dumps
    bool logging = false; // dump every loaded story text
    bool hideClosedCaptions = false;
    bool hideMarkedParagraphs = false;
    QString hiddenParagraphMarker; // paragraphs that begin with it get the class "hidden"
    bool pageInHeading = true; // "<pagenum>[page]</pagenum>" at the start of each heading
};

// One line of a detailed folder listing, as the rundown picker shows it.
struct FtpListItem
{
    QString name;
    bool folder = false;
    QString line;
};

// Parses the raw reply of LIST "-l --full-time" in a rundown folder, one entry per line in order.
TINewsDosyaListe parseRundownListing(const QString &reply);
// Parses a Unix-style detailed listing into names and kinds (folders start with "d").
QList<FtpListItem> parseFolderListing(const QString &reply);

// Parses an NSML story as text (NSML is not well-formed XML) into the download fields of an
// entry, Veri_Body included. The hidden-paragraph marking is not part of it (markHiddenParagraphs).
TINewsDosya parseStory(const QString &text, const InewsSettings &settings);
// Removes closed-caption elements: a paragraph holding nothing but one caption goes whole, other
// captions go alone; no removal ever reaches across a paragraph boundary.
QString removeClosedCaptions(const QString &body);
// Gives every paragraph that begins with the marker the class "hidden"; an empty marker changes
// nothing.
QString markHiddenParagraphs(const QString &body, const QString &marker);

} // namespace newsroom
