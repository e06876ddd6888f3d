#pragma once

// The device list CihazListe: a table of five columns (type, model, status lamp, distance bars,
// battery gauge) filled from the engine's status block and drawn by its own cell painter.
// Main thread.

#include "devicerows.h"

#include <QStyledItemDelegate>

class QTableWidget;

namespace panel {

enum DeviceColumn {
    CihazListe_Device,
    CihazListe_Model,
    CihazListe_Status,
    CihazListe_Mesafe,
    CihazListe_Pil,
    DeviceColumnCount
};

// The colour of the status lamp for an activity class; invalid for a class without one (the
// painter's colour stays).
QColor lampColour(int durum);

// Draws every cell of the device list (CihazListeDrawColumnCell): the status lamp, the three
// distance bars and the battery gauge of a handset, the type and model texts.
class DeviceCellPainter : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};

// Columns, headers (from the language), widths, 24-pixel rows, whole-row selection, no editing,
// the cell painter.
void setupDeviceGrid(QTableWidget *grid);
// Replaces the rows in one update; nothing happens when the grid shows these rows already.
void fillDeviceGrid(QTableWidget *grid, const QList<DeviceRow> &rows);

} // namespace panel
