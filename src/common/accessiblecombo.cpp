/*
 * Replaces Qt's accessible object for drop-down lists with one that reports the purpose as the
 * name and the shown entry as the value. installNamedComboAccessibility registers Factory, which
 * Qt then asks for an interface when an object needs one. The interface keeps no state of its own
 * and reads the combo box at each call.
 */
#include "accessiblecombo.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>

namespace quillon {

namespace {

class NamedComboAccessible : public QAccessibleWidget
{
public:
    explicit NamedComboAccessible(QComboBox *combo)
        : QAccessibleWidget(combo, QAccessible::ComboBox)
    { }

    // The cast holds because the constructor accepts nothing but a QComboBox.
    QComboBox *combo() const { return static_cast<QComboBox *>(widget()); }

    // The list of entries, then the line edit of an editable list.
    int childCount() const override { return combo()->lineEdit() ? 2 : 1; }

    // The indexes must agree with childCount: 0 is the list, 1 the line edit if there is one.
    QAccessibleInterface *child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(combo()->view());
        if (index == 1 && combo()->lineEdit())
            return QAccessible::queryAccessibleInterface(combo()->lineEdit());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Comparing pointers works because Qt caches one interface per object, so child() returns
        // the same one each time.
        for (int i = 0; i < childCount(); ++i)
            if (this->child(i) == child)
                return i;
        return -1;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return combo()->lineEdit() ? combo()->lineEdit()->text() : combo()->currentText();
        if (t == QAccessible::Name) {
            // The accessible name, else the buddy label's text; only a list with neither is
            // named by what it shows.
            const QString name = QAccessibleWidget::text(t);
            // Asking for Value cannot lead back to this branch, so the recursion ends after one
            // step.
            return name.isEmpty() ? text(QAccessible::Value) : name;
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = combo()->view()->isVisible();
        s.editable = combo()->isEditable();
        return s;
    }

    QStringList actionNames() const override
    {
        return QStringList {showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &actionName) override
    {
        if (actionName == showMenuAction() || actionName == pressAction()) {
            // Both action names toggle the list, so pressing an open list closes it.
            if (combo()->view()->isVisible())
                combo()->hidePopup();
            else
                combo()->showPopup();
            return;
        }
        QAccessibleWidget::doAction(actionName);
    }
};

QAccessibleInterface *Factory(const QString &, QObject *object)
{
    // Every kind of drop-down list (the font list too), by its type, not its class name.
    if (auto *combo = qobject_cast<QComboBox *>(object))
        return new NamedComboAccessible(combo);
    // Null makes Qt go on to the factories installed earlier.
    return nullptr;
}

} // namespace

void installNamedComboAccessibility()
{
    // The static initialiser runs once, so repeated calls do not register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

} // namespace quillon
