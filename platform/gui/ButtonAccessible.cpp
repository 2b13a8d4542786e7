// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own interface for buttons takes a checkable button that is not auto-exclusive for a check
// box, and its action on a checkable button toggles the check without a click, so that the dialog
// procedure never hears of it; on a push button its action clicks a moment later, after a timer.
// This one clicks at once, as the mouse does.
#include "platform/gui/ButtonAccessible.h"

#include "platform/gui/ControlWidgets.h"
#include "platform/gui/Host.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QKeySequence>
#include <QPushButton>
#include <QRadioButton>

namespace platform::gui {
namespace {

QAccessible::Role roleOf(const QAbstractButton* button) {
    if (qobject_cast<const QRadioButton*>(button) != nullptr) {
        return QAccessible::RadioButton;
    }
    if (qobject_cast<const QCheckBox*>(button) != nullptr || button->isCheckable()) {
        return QAccessible::CheckBox;
    }
    return QAccessible::Button;
}

// The button's text as it reads: "&Save" is "Save", "&&" one ampersand.
QString withoutMnemonic(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
        }
        out += text[i];
    }
    return out;
}

class ButtonAccessible : public QAccessibleWidget {
  public:
    explicit ButtonAccessible(QAbstractButton* button) : QAccessibleWidget(button, roleOf(button)) {}

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name:
            return button()->accessibleName().isEmpty() ? withoutMnemonic(button()->text())
                                                        : button()->accessibleName();
        case QAccessible::Accelerator:
            return QKeySequence::mnemonic(button()->text()).toString(QKeySequence::NativeText);
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QRect rect() const override {
        if (const auto* radio = dynamic_cast<const ManualRadioButton*>(button());
            radio != nullptr && radio->isVisible()) {
            return radio->clickArea().translated(radio->mapToGlobal(QPoint(0, 0)));
        }
        return QAccessibleWidget::rect();
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        const QAbstractButton* b = button();
        s.checkable = b->isCheckable() || role() != QAccessible::Button;
        s.checked = b->isChecked();
        s.pressed = b->isDown();
        if (const auto* push = qobject_cast<const QPushButton*>(b)) {
            s.defaultButton = push->isDefault();
        }
        return s;
    }

    QStringList actionNames() const override {
        QStringList names;
        if (button()->isEnabled()) {
            names << pressAction();
        }
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        if (action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        QAbstractButton* b = button();
        if (!b->isEnabled() || !b->isVisible()) {
            return;
        }
        // A window that a modal dialog or box blocks takes no click, so it takes no action either.
        if (Host* h = hostOfWidget(b->window()); h != nullptr && h->blocked()) {
            return;
        }
        b->click();
    }

    QStringList keyBindingsForAction(const QString& action) const override {
        if (action == pressAction()) {
            const QString key = text(QAccessible::Accelerator);
            return key.isEmpty() ? QStringList() : QStringList{key};
        }
        return QAccessibleWidget::keyBindingsForAction(action);
    }

  private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

} // namespace

QAccessibleInterface* buttonAccessible(QAbstractButton* button) {
    return new ButtonAccessible(button);
}

} // namespace platform::gui
