#include "base/ui/accessible_names.hpp"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextEdit>

namespace kelvo {

namespace {

bool isNamedKind(const QWidget* w)
{
    return qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QLineEdit*>(w)
        || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w);
}

QString cleaned(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>"))); // rich-text labels
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    text = text.simplified();
    while (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

// Qt reads a buddy label for a line edit, but not for a list, a table or a combo box.
QString buddyText(const QWidget* w)
{
    const QWidget* window = w->window();
    for (const QLabel* l : window->findChildren<QLabel*>())
        if (l->buddy() == w)
            return l->text();
    return {};
}

// The label standing just before `w` in its box layout: a list's heading, say.
QString labelBefore(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    if (!parent || !parent->layout())
        return {};
    const QList<QLayout*> layouts = parent->layout()->findChildren<QLayout*>() << parent->layout();
    for (const QLayout* layout : layouts) {
        if (const auto* form = qobject_cast<const QFormLayout*>(layout)) {
            if (const auto* label = qobject_cast<const QLabel*>(form->labelForField(const_cast<QWidget*>(w))))
                return label->text();
            continue;
        }
        if (!qobject_cast<const QBoxLayout*>(layout))
            continue;
        const int at = layout->indexOf(const_cast<QWidget*>(w));
        if (at <= 0)
            continue;
        const auto* label = qobject_cast<const QLabel*>(layout->itemAt(at - 1)->widget());
        // Only a short heading: a long note before a list is no name for it.
        if (label && label->isVisibleTo(parent) && !label->wordWrap() && label->text().size() <= 60)
            return label->text();
    }
    return {};
}

QString groupTitle(const QWidget* w)
{
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (const auto* box = qobject_cast<const QGroupBox*>(p))
            if (!cleaned(box->title()).isEmpty())
                return box->title();
    return {};
}

void nameControlsOf(QWidget* root)
{
    QList<QWidget*> all = root->findChildren<QWidget*>();
    all.prepend(root);
    for (QWidget* w : all) {
        const QString name = derivedAccessibleName(w);
        if (!name.isEmpty())
            w->setAccessibleName(name);
        // A read-only result (no focus, not editable) is read through its description.
        auto* view = qobject_cast<QAbstractItemView*>(w);
        if (view && view->focusPolicy() == Qt::NoFocus && view->accessibleDescription().isEmpty()
            && view->editTriggers() == QAbstractItemView::NoEditTriggers)
            view->setAccessibleDescription(QStringLiteral("Vain luettava: %1").arg(view->accessibleName()));
    }
}

class CNamer : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            if (w->isWindow())
                nameControlsOf(w);
            else if (isNamedKind(w) && w->accessibleName().isEmpty())
                nameControlsOf(w); // shown later than its window: a page switched to, say
        }
        return false;
    }
};

} // namespace

QString derivedAccessibleName(const QWidget* w)
{
    if (!w || !isNamedKind(w) || !w->accessibleName().isEmpty())
        return {};
    // The text field inside an editable combo box or a spin box is the box itself.
    if (qobject_cast<const QLineEdit*>(w)) {
        if (const QWidget* box = w->parentWidget();
            box && (qobject_cast<const QComboBox*>(box) || qobject_cast<const QAbstractSpinBox*>(box))) {
            const QString own = box->accessibleName();
            return own.isEmpty() ? derivedAccessibleName(box) : own;
        }
    }
    for (const QString& found : {buddyText(w), labelBefore(w), groupTitle(w), w->window()->windowTitle()}) {
        const QString name = cleaned(found);
        if (!name.isEmpty())
            return name;
    }
    return {};
}

void installAccessibleNames(QApplication& app) { app.installEventFilter(new CNamer(&app)); }

} // namespace kelvo
