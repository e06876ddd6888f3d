#pragma once

// The engine's status block, the body of the DURUM/BILGI frame that every connected studio
// receives: one QUILLON element holding the prompter's DURUM element and the device elements.
// Pure functions; any thread.

#include <QString>

namespace engine {

// The engine's state at one moment, as the window reports it. Numbers are written rounded to the
// nearest integer (halves to the even neighbour).
struct StatusSnapshot
{
    double speed = 0; // PrompterHiz, -15..15
    double positionPercent = 0; // PrompterKonumOran, 0..100
    QString activeStory; // id of the story heading in view; empty without headings
    double frameHeight = 0; // output frame height in pixels
    double blockHeight = 0; // scrolled block height in pixels
    double scrollOffset = 0; // minus the block's top, in pixels
    // The device elements (KUMANDA, KUMANDAELCIK, KUMANDAUSB), each with its CR, in list order,
    // their values already escaped.
    QString deviceElements;
};

// A value as it stands inside a double-quoted attribute: & < " CR and LF as character
// references, so that no value can end its element or the frame around it.
QString escapeAttribute(const QString &value);

// "<QUILLON>" CR, the DURUM element (a blank before "/>", no line end), the device elements,
// "</QUILLON>".
QString statusBlock(const StatusSnapshot &status);

} // namespace engine
