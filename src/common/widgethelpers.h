#pragma once

#include <tessaris/result.h>

#include <QList>
#include <QString>

class QComboBox;
class QTableWidget;
class QWidget;

// A list of column numbers.
using TBaytDizi = QList<quint8>;

// The text of the selected item; empty when none is selected.
QString ComboSelectedText(const QComboBox *Combo);
// Selects the first item equal to Text regardless of letter case (only when it is not already
// the selected one); with no such item, no item stays selected.
void ComboSelectText(QComboBox *Combo, const QString &Text);

// Keeps the rows that have text (other than blanks) in at least one of the listed columns (all
// columns when Columns is empty), in their order, and drops the others.
void GridRemoveEmptyRows(QTableWidget *Grid, const TBaytDizi &Columns);
// Removes row Row when it exists; otherwise nothing.
void GridDeleteRow(QTableWidget *Grid, int Row);

// Every form row of Window whose label is a text label names its field: the label becomes the
// field's buddy, which is how screen readers and Alt+letter reach a field by its label. A field
// with an accessible name of its own keeps that name.
void NameFieldsByLabels(QWidget *Window);

// Sets the window's bounds to the work area of display Index (counted from 0); an error naming
// the index when there is no such display, and the window stays where it was.
tessaris::Result<> PlaceFormOnDisplay(QWidget *Form, int Index);
