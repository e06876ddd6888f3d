#pragma once

// A colour picker of three rows of six cells on a tool button: seventeen fixed colours and an
// eighteenth, empty cell that takes any colour not in the list. Choosing a cell closes the grid
// and reports the colour. Colours are alpha, red, green, blue (00000000 is no colour).

#include <QList>
#include <QToolButton>

class QMenu;

namespace studio {

class ColorGridPicker : public QToolButton
{
    Q_OBJECT

public:
    // Colours: the seventeen fixed cells; Selected: the colour the picker starts on.
    ColorGridPicker(const QList<quint32> &colours, quint32 selected, QWidget *parent = nullptr);

    // The selection colours (white, black, then fifteen) and the page colours (black, white, ...).
    static QList<quint32> textColours();
    static QList<quint32> pageColours();

    quint32 selectedColour() const { return m_selected; }
    // Selects the colour without reporting it; a colour no fixed cell holds goes into the last
    // cell. Nothing happens when the selected cell already holds it.
    void selectColour(quint32 colour);
    // The colour of the last cell.
    quint32 customColour() const { return m_custom; }
    // Chooses the cell at Index (0..17) as a person would: selects it and reports its colour.
    void chooseCell(int index);

Q_SIGNALS:
    void colourSelected(quint32 colour);

private:
    void rebuild();

    QList<quint32> m_colours;
    quint32 m_custom = 0;
    quint32 m_selected = 0;
    int m_selectedCell = 17;
    QMenu *m_menu = nullptr;
};

} // namespace studio
