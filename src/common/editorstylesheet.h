#pragma once

// The prompter style sheet: the CSS text the studio installs in its editor and sends to the
// engine with the script. Pure text building; installing it into an editor belongs to the studio.

#include <QString>

// The editor settings that shape the style, as plain values (the studio fills them from its
// settings record and its switches).
struct EditorStyleArgs
{
    quint32 Background = 0xFFFFFFFF; // alpha, red, green, blue; alpha is ignored
    quint32 TextColor = 0xFF000000;
    QString FontFamily; // empty: "Arial, Helvetica, Sans-serif"
    int FontSize = 0; // px; below 1: DefaultFontSize
    int HeaderScale = 100; // percent; outside 40..120: 100
    QString TextAlign; // empty: no declaration
    QString LineHeight; // factor as text; empty or "1.0": no declaration
    bool Rtl = false;
    bool Uppercase = false;
    bool Margins = false;
    bool WordWrap = false;
    bool CcColoured = false;
    int Margin = 0; // side margin in px when Margins is on
    int DefaultFontSize = 140; // the editor's default text size
};

// The style text, lines ended by CR LF, byte for byte as the engine expects it.
QString EditorStyleSheetText(const EditorStyleArgs &args);
