/*
 * Shows a device list in a QTableWidget and paints some of its cells as small drawings.
 * setupDeviceGrid prepares the columns and installs DeviceCellPainter, and fillDeviceGrid then
 * stores each device's fields as plain item texts. The painter reads those texts back and turns
 * them into a lamp, distance bars or a battery, so the item text is the only link between filling
 * and painting. A row whose CihazListe_Pil text is empty gets neither bars nor battery.
 */
#include "devicegrid.h"

#include <common/TProYardimci_Dil.h>

#include <QHeaderView>
#include <QPainter>
#include <QTableWidget>

namespace panel {

namespace {

const QColor kSkyBlue = QColor::fromRgba(0xFF87CEFA);
// Leaves room for the drawings, which reach from 5 pixels above the row's centre to 8 below it: 7
// to 20 in a 24 pixel row.
constexpr int kRowHeight = 24;
constexpr int kLampDiameter = 12; // the size of the lamp glyph at 16 points

// Goes through the sibling index, so painting one column can depend on the text of another in the
// same row.
QString cellText(const QModelIndex &index, int column)
{
    return index.sibling(index.row(), column).data(Qt::DisplayRole).toString();
}

// Leaves its opacity set on the painter; each call sets its own, and paint() restores the state at
// the end.
void fill(QPainter *painter, const QRectF &rect, double opacity)
{
    painter->setOpacity(opacity);
    painter->fillRect(rect, kSkyBlue);
}

} // namespace

// Gives an invalid colour for a value outside -1 to 2, which paint() replaces with the palette's
// text colour.
QColor lampColour(int durum)
{
    switch (durum) {
    case -1:
        return QColor::fromRgba(0xFF808080);
    case 0:
        return QColor::fromRgba(0xFFC0C0C0);
    case 1:
        return QColor::fromRgba(0xFFFFD700);
    case 2:
        return QColor::fromRgba(0xFF7FFFD4);
    default:
        return {};
    }
}

// Draws the style's item background first, then the content chosen by column. The painter's state
// is saved and restored around the content, so that pen, brush and opacity do not carry over into
// the next cell.
void DeviceCellPainter::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : nullptr;
    if (style)
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);

    const QRect r = option.rect;
    const double left = r.left();
    // Integer division on purpose of the pixel grid: a 23 pixel row at top 0 has its centre at 11,
    // not 11.5.
    const double centre = r.top() + r.height() / 2; // whole pixels: the bars keep sharp edges
    const bool handset = !cellText(index, CihazListe_Pil).isEmpty();
    painter->save();
    switch (index.column()) {
    case CihazListe_Status: {
        painter->setRenderHint(QPainter::Antialiasing);
        QColor colour = lampColour(cellNumber(cellText(index, CihazListe_Status)));
        if (!colour.isValid())
            colour = option.palette.color(QPalette::Text);
        const QRectF area = QRectF(r).adjusted(2, 0, 0, 0);
        QRectF lamp(0, 0, kLampDiameter, kLampDiameter);
        lamp.moveCenter(area.center());
        painter->setPen(Qt::NoPen);
        painter->setBrush(colour);
        painter->drawEllipse(lamp);
        break;
    }
    case CihazListe_Mesafe:
        if (handset) {
            const int distance = cellNumber(cellText(index, CihazListe_Mesafe));
            const double bottom = centre + 8;
            const struct
            {
                double from, height;
            } bars[] = {{2, 6}, {7, 9}, {12, 12}};
            // Bar n is solid from distance n upwards: a distance of 2 gives two solid bars and a
            // faint third. The bars share a bottom edge and are 4 pixels wide with 1 pixel between
            // them.
            for (int n = 1; n <= 3; ++n) {
                const auto &bar = bars[n - 1];
                fill(painter, QRectF(left + bar.from, bottom - bar.height, 4, bar.height),
                     distance >= n ? 1.0 : 0.2);
            }
        }
        break;
    case CihazListe_Pil:
        if (handset) {
            int level = cellNumber(cellText(index, CihazListe_Pil));
            // A level outside 0 to 100 is drawn as an empty battery; unclamped, it would put the
            // fill outside the body.
            if (level < 0 || level > 100)
                level = 0;
            const QRectF body(QPointF(left + 4, centre - 4), QPointF(left + 11, centre + 8));
            fill(painter, body, 0.2);
            QRectF full = body;
            // The fill grows upwards from the bottom: level 50 is 5.5 pixels high and level 100 is
            // 11. The body is 12 high, so its top pixel stays faint even when full.
            full.setTop(centre + 8 - level * 11.0 / 100.0);
            fill(painter, full, 1.0);
            // The battery's cap lights up only at exactly 100.
            fill(painter, QRectF(QPointF(left + 6, centre - 5), QPointF(left + 9, centre - 3)),
                 level == 100 ? 0.9 : 0.2);
        }
        break;
    default:
        painter->setOpacity(1);
        painter->setPen(option.palette.color(
            option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(r.adjusted(2, 0, 0, 0),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
    }
    painter->restore();
}

void setupDeviceGrid(QTableWidget *grid)
{
    grid->setTabKeyNavigation(false); // Tab leaves the grid
    grid->setColumnCount(DeviceColumnCount);
    grid->setHorizontalHeaderLabels(
        {TProYardimci::Dil(QStringLiteral("General_Type"), QStringLiteral("Type")),
         TProYardimci::Dil(QStringLiteral("Studio.Main_DeviceListModel"), QStringLiteral("Model")),
         TProYardimci::Dil(QStringLiteral("Studio.Main_DeviceListStatus"),
                           QStringLiteral("Status")),
         QString(), QString()});
    const int widths[DeviceColumnCount] = {65, 120, 48, 24, 24};
    for (int column = 0; column < DeviceColumnCount; ++column)
        grid->setColumnWidth(column, widths[column]);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    grid->horizontalHeader()->show();
    grid->setShowGrid(true);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view does not take ownership of a delegate, so the grid is made its parent and deletes
    // it.
    grid->setItemDelegate(new DeviceCellPainter(grid));
}

namespace {

// A cell without an item reads as empty text, so it counts as equal to an empty field.
QString cellText(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
}

// Whether the grid shows exactly these rows.
bool showsRows(const QTableWidget *grid, const QList<DeviceRow> &rows)
{
    // Besides settling the common case early, this keeps the row numbers below valid for both the
    // grid and the list.
    if (grid->rowCount() != rows.size())
        return false;
    for (int row = 0; row < rows.size(); ++row) {
        const DeviceRow &device = rows.at(row);
        if (cellText(grid, row, CihazListe_Device) != device.tip
            || cellText(grid, row, CihazListe_Model) != device.model
            || cellText(grid, row, CihazListe_Status) != device.durum
            || cellText(grid, row, CihazListe_Mesafe) != device.mesafe
            || cellText(grid, row, CihazListe_Pil) != device.pil)
            return false;
    }
    return true;
}

} // namespace

// Brings the grid in line with the list, reusing the items already there. Surplus rows are removed
// with their items by setRowCount, and new rows start without items, which the inner loop creates.
void fillDeviceGrid(QTableWidget *grid, const QList<DeviceRow> &rows)
{
    // The status repeats every 500 ms and mostly unchanged: the grid is drawn again only when a
    // row changed.
    if (showsRows(grid, rows))
        return;
    // Held back until all cells are written, so the changes are painted together.
    grid->setUpdatesEnabled(false);
    grid->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        const DeviceRow &device = rows.at(row);
        // The order must agree with the CihazListe_ column numbers that showsRows and the painter
        // use. If it did not, fields would land in the wrong columns, and the comparison would
        // report a change on nearly every call.
        const QString texts[DeviceColumnCount]
            = {device.tip, device.model, device.durum, device.mesafe, device.pil};
        for (int column = 0; column < DeviceColumnCount; ++column) {
            QTableWidgetItem *item = grid->item(row, column);
            if (!item) {
                item = new QTableWidgetItem;
                // The table owns the item from here on.
                grid->setItem(row, column, item);
            }
            item->setText(texts[column]);
        }
    }
    grid->setUpdatesEnabled(true);
}

} // namespace panel
