#pragma once

// A row of controls that wraps: the controls keep their preferred sizes and go left to right,
// and what does not fit the width goes on to a further line, so every control stays visible and
// within reach at any width. The row is as high as its lines need. Main thread.

#include <QLayout>
#include <QList>

namespace studio {

class FlowRow : public QLayout
{
public:
    explicit FlowRow(QWidget *parent = nullptr, int spacing = 2);
    ~FlowRow() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Places the items in Rect (only measures when Place is false); returns the height used.
    int arrange(const QRect &rect, bool place) const;

    QList<QLayoutItem *> m_items;
};

} // namespace studio
