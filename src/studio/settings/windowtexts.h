#pragma once

// The studio windows' texts in the loaded language: one table per window (main window, about
// box, settings window) and one routine that writes a table's texts into a window's controls,
// found by their object names (an action and the buttons that stand for it all receive the text).
// A control the window does not have is skipped.
//
// A row's default is the control's current text (the design text at first, later the previous
// language's), or, for a fixed row, its English text; a row with a mark appends it to the
// looked-up text (the mark never doubles); a row with a copy writes the text into that control's
// hint as well. Main thread.

#include <QList>
#include <QString>

class QObject;
class QWidget;

namespace studio {

enum class MetinOzellik {
    Metin, // the control's text (label, button, check box, action)
    Ipucu, // the control's hint
    Baslik, // the window's caption (the row names no control)
    Sekme, // the text of the tab whose page is the control
    Sutun, // a grid's column header (Sutun holds the column)
    IlkOge, // a list's first entry
    YerTutucu, // a text box's prompt text
};

struct MetinSatir
{
    const char *Anahtar; // "Section_Name"
    const char *Kontrol; // object name; empty for the window itself
    MetinOzellik Ozellik;
    int Sutun; // the column of a Sutun row
    const char *Ingilizce; // the English (design) text
    bool Sabit; // the default is always Ingilizce, not the current text
    const char *Ek; // mark appended to the text, or nullptr
    const char *Kopya; // control whose hint receives the text too, or nullptr
    const char *YerineKoy; // every "%s" in the text becomes this, or nullptr
};

// A control that stands for an editor action ("HtFileOpen") names it in this property, so the
// action's rows reach it.
inline constexpr char kMetinEylem[] = "metinEylem";

QList<MetinSatir> StudioAnaMetinler();
QList<MetinSatir> StudioHakkindaMetinler();
QList<MetinSatir> StudioAyarlarMetinler();

// Writes the table's texts into Pencere's controls; while no language is loaded, their English
// texts (so choosing English brings the English texts back). A hint row gives a control that has
// no hint its English one.
void MetinleriUygula(QWidget *Pencere, const QList<MetinSatir> &Tablo);

// The controls of Pencere that a row writes to: the control of that name, the actions of that
// name and the controls that stand for such an action.
QList<QObject *> MetinKontrolleri(QWidget *Pencere, const MetinSatir &Satir);

} // namespace studio
