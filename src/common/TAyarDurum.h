#pragma once

// The studio's run-time state that is never stored. The studio holds one instance for its life,
// owned and used by the main thread.

// How the next paste into the script editor is treated; reset to Normal after every paste.
enum class TYapistirBicim {
    Normal, // the clipboard HTML after the editor's import cleaning
    Orjinal, // the clipboard HTML unchanged
    Temiz, // plain text: the clipboard HTML as text, every CR LF replaced by "<br>"
};

struct TAyarDurum
{
    // The settings window page shown when the window was last closed.
    int AyarSayfaSira = 0;
    TYapistirBicim YapistirBicim = TYapistirBicim::Normal;
};
