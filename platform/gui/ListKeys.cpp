// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/ListKeys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyledItemDelegate>

#include <algorithm>

namespace platform::gui {
namespace {

// The item that has the keyboard is drawn chosen only while it is selected. Unselected (nothing is
// chosen yet) it shows a dotted frame only, as a list box marks where the keyboard is, not the
// style's lightly filled focus panel that looks like a choice.
class SelectionFocusDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if ((option.state & QStyle::State_HasFocus) == 0 || (option.state & QStyle::State_Selected) != 0) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem plain = option;
        plain.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, plain, index);
        painter->save();
        painter->setPen(QPen(option.palette.color(QPalette::Text), 1, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
};

// Up or Down in a list with nothing selected selects the keyboard's item (the first when none has it).
class FirstArrowSelects : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* view = qobject_cast<QAbstractItemView*>(watched);
        if (view == nullptr || event->type() != QEvent::KeyPress) {
            return false;
        }
        auto* key = static_cast<QKeyEvent*>(event);
        Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        bool arrow = key->key() == Qt::Key_Down || key->key() == Qt::Key_Up;
        QItemSelectionModel* selection = view->selectionModel();
        if (!arrow || mods != Qt::NoModifier || selection == nullptr || selection->hasSelection() ||
            view->model() == nullptr || view->model()->rowCount(view->rootIndex()) == 0) {
            return false;
        }
        QModelIndex item = view->currentIndex();
        if (!item.isValid()) {
            item = view->model()->index(0, 0, view->rootIndex());
        }
        selection->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect);
        view->scrollTo(item);
        return true;
    }
};

// The application's style, except that a drop-down box opens its list below itself, of the height
// the box asks for, rather than a list of every item placed over the box.
class DropDownStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ComboBox_Popup) {
            return 0;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QStyle* dropDownStyle() {
    static QPointer<DropDownStyle> style;
    if (style.isNull()) {
        style = new DropDownStyle;
        style->setParent(qApp);
    }
    return style;
}

} // namespace

void keepClassicListKeys(QAbstractItemView* list) {
    list->setItemDelegate(new SelectionFocusDelegate(list));
    list->installEventFilter(new FirstArrowSelects(list));
}

DropDownBox::DropDownBox(QWidget* parent) : QComboBox(parent) {
    setStyle(dropDownStyle());
}

void DropDownBox::showPopup() {
    if (listHeight_ > 0 && count() > 0) {
        int row = std::max(1, view()->sizeHintForRow(0));
        setMaxVisibleItems(std::max(1, listHeight_ / row));
    }
    QComboBox::showPopup();
}

} // namespace platform::gui
