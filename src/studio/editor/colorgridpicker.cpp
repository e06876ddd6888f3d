/*
 * Keeps one selected cell and its colour, and shows them as the button's icon and a popup grid. A
 * choice in the grid and a caller's selectColour both set this state first and then rebuild the
 * whole menu from it. Only chooseCell emits colourSelected, so a caller can set the colour without
 * hearing it back.
 */
#include "colorgridpicker.h"

#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QWidgetAction>

namespace studio {

namespace {

const QList<quint32> kFifteen {0xFFC3C3C3, 0xFF585858, 0xFF88001B, 0xFFEC1C24, 0xFFFF7F27,
                               0xFFFFCA18, 0xFFFDECA6, 0xFFFFF200, 0xFFC4FF0E, 0xFF0ED145,
                               0xFF8CFFFB, 0xFF00A8F3, 0xFF3F48CC, 0xFFB83DBA, 0xFFFFAEC8};

// The top byte is alpha: when it is zero the square stays unfilled and gets a diagonal, whatever
// the other three bytes hold.
QIcon swatch(quint32 colour, bool selected)
{
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(selected ? QPen(Qt::darkBlue, 2) : QPen(Qt::gray, 1));
    if (colour >> 24)
        p.setBrush(QColor::fromRgba(colour));
    p.drawRect(QRectF(1, 1, 18, 18));
    if (!(colour >> 24))
        p.drawLine(4, 16, 16, 4); // no colour
    return QIcon(pixmap);
}

QString colourName(quint32 colour)
{
    return colour >> 24 ? QColor::fromRgba(colour).name().toUpper()
                        : ColorGridPicker::tr("No colour");
}

} // namespace

ColorGridPicker::ColorGridPicker(const QList<quint32> &colours, quint32 selected, QWidget *parent)
    : QToolButton(parent)
    , m_colours(colours)
    , m_menu(new QMenu(this))
{
    setPopupMode(QToolButton::InstantPopup);
    setMenu(m_menu);
    selectColour(selected);
}

QList<quint32> ColorGridPicker::textColours()
{
    return QList<quint32> {0xFFFFFFFF, 0xFF000000} + kFifteen;
}

QList<quint32> ColorGridPicker::pageColours()
{
    return QList<quint32> {0xFF000000, 0xFFFFFFFF} + kFifteen;
}

void ColorGridPicker::selectColour(quint32 colour)
{
    const quint32 cellColour
        = m_selectedCell < m_colours.size() ? m_colours[m_selectedCell] : m_custom;
    // The menu is empty only on the constructor's call. Without that test, starting on colour 0
    // would match the initial cell 17 and m_custom 0, and the grid would never be built.
    if (m_menu->actions().size() > 0 && cellColour == colour)
        return;
    const int fixed = int(m_colours.indexOf(colour));
    if (fixed >= 0) {
        m_selectedCell = fixed;
    } else {
        m_custom = colour;
        // Index 17 lies past the seventeen fixed colours, so lookups there fall back to m_custom.
        // With textColours, 0xFF123456 is not found and lands here; choosing a fixed colour later
        // leaves m_custom as it was.
        m_selectedCell = 17;
    }
    m_selected = colour;
    rebuild();
}

void ColorGridPicker::chooseCell(int index)
{
    if (index < 0 || index > 17)
        return;
    m_selectedCell = index;
    m_selected = index < m_colours.size() ? m_colours[index] : m_custom;
    rebuild();
    m_menu->close();
    Q_EMIT colourSelected(m_selected);
}

void ColorGridPicker::rebuild()
{
    setIcon(swatch(m_selected, false));
    m_menu->clear();
    auto *grid = new QWidget;
    auto *layout = new QGridLayout(grid);
    layout->setSpacing(2);
    layout->setContentsMargins(4, 4, 4, 4);
    for (int i = 0; i < 18; ++i) {
        const quint32 colour = i < m_colours.size() ? m_colours[i] : m_custom;
        auto *cell = new QToolButton(grid);
        cell->setAutoRaise(true);
        cell->setIcon(swatch(colour, i == m_selectedCell));
        cell->setToolTip(colourName(colour));
        cell->setAccessibleName(colourName(colour));
        connect(cell, &QToolButton::clicked, this, [this, i] { chooseCell(i); });
        // Cell 13, for example, goes to row 2, column 1.
        layout->addWidget(cell, i / 6, i % 6);
    }
    auto *action = new QWidgetAction(m_menu);
    action->setDefaultWidget(grid);
    m_menu->addAction(action);
}

} // namespace studio
