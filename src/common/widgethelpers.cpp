/*
 * Stand-alone helpers for Qt widgets that read or set a combo box's selection, remove table rows,
 * place a window and tie form labels to their fields, each working only on the widget passed in.
 */
#include "widgethelpers.h"

#include <tessaris/display.h>

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QTableWidget>
#include <QWidget>

QString ComboSelectedText(const QComboBox *Combo)
{
    return Combo->currentIndex() < 0 ? QString() : Combo->itemText(Combo->currentIndex());
}

void ComboSelectText(QComboBox *Combo, const QString &Text)
{
    // findText gives -1 when nothing matches, and setting index -1 is what clears the selection.
    const int index = Combo->findText(Text, Qt::MatchFixedString);
    if (index != Combo->currentIndex())
        Combo->setCurrentIndex(index);
}

void GridRemoveEmptyRows(QTableWidget *Grid, const TBaytDizi &Columns)
{
    auto hasText = [Grid](int row, int column) {
        const QTableWidgetItem *item = Grid->item(row, column);
        // A cell that was never given an item is null here and counts as empty.
        return item && !item->text().trimmed().isEmpty();
    };
    // Runs bottom up because a removal shifts the rows below it: going down, removing row 2 would
    // move row 3 into its place and the loop would step over it.
    for (int row = Grid->rowCount() - 1; row >= 0; --row) {
        bool keep = false;
        if (Columns.isEmpty()) {
            for (int column = 0; column < Grid->columnCount() && !keep; ++column)
                keep = hasText(row, column);
        } else {
            for (quint8 column : Columns)
                keep = keep || hasText(row, column);
        }
        if (!keep)
            Grid->removeRow(row);
    }
}

void GridDeleteRow(QTableWidget *Grid, int Row)
{
    if (Row >= 0 && Row < Grid->rowCount())
        Grid->removeRow(Row);
}

tessaris::Result<> PlaceFormOnDisplay(QWidget *Form, int Index)
{
    const auto area = tessaris::displayWorkArea(Index);
    if (!area)
        return tessaris::failure(area.error());
    Form->setGeometry(*area);
    return {};
}

void NameFieldsByLabels(QWidget *Window)
{
    for (QFormLayout *form : Window->findChildren<QFormLayout *>()) {
        for (int row = 0; row < form->rowCount(); ++row) {
            const QLayoutItem *label = form->itemAt(row, QFormLayout::LabelRole);
            const QLayoutItem *field = form->itemAt(row, QFormLayout::FieldRole);
            auto *text = label ? qobject_cast<QLabel *>(label->widget()) : nullptr;
            // A row spanning both columns has no label item, and a field that is a nested layout
            // has no widget; both are passed over. A buddy that is already set stays.
            if (text && field && field->widget() && !text->buddy())
                text->setBuddy(field->widget());
        }
    }
}
