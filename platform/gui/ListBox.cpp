#include "platform/gui/ListBox.h"

#include "platform/gui/Cp1252.h"
#include "platform/gui/TextOrder.h"

#include <QEvent>

namespace platform::gui {

int ListItems::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant ListItems::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count() || (role != Qt::DisplayRole && role != Qt::EditRole)) {
        return QVariant();
    }
    return items_[static_cast<std::size_t>(index.row())]->text;
}

Qt::ItemFlags ListItems::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
}

int ListItems::sortedPlace(std::string_view text) const {
    int lo = 0;
    int hi = count();
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (compareText(bytes(mid), text) <= 0) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo;
}

void ListItems::insert(int row, std::string_view text, bool startBatch) {
    if (startBatch && !batch_) {
        beginResetModel();
        batch_ = true;
    }
    auto item = std::make_unique<Item>(Item{std::string(text), fromCp1252(text)});
    if (batch_) {
        items_.insert(items_.begin() + row, std::move(item));
        return;
    }
    beginInsertRows(QModelIndex(), row, row);
    items_.insert(items_.begin() + row, std::move(item));
    endInsertRows();
}

void ListItems::remove(int row) {
    takeBatch();
    beginRemoveRows(QModelIndex(), row, row);
    items_.erase(items_.begin() + row);
    endRemoveRows();
}

void ListItems::clear() {
    takeBatch();
    beginResetModel();
    items_.clear();
    endResetModel();
}

void ListItems::takeBatch() {
    if (batch_) {
        batch_ = false;
        endResetModel();
    }
}

ListBox::ListBox(QWidget* parent) : QListView(parent), items_(new ListItems(this)) {
    setModel(items_);
}

// The model goes with the list: a batch still open is closed while the view is whole.
ListBox::~ListBox() { items_->takeBatch(); }

void ListBox::insertItem(int row, std::string_view text) {
    // Nothing shown and nothing chosen: the view loses nothing when it takes the items in later.
    const bool later = !isVisible() && !selectionModel()->hasSelection() && !currentIndex().isValid();
    items_->insert(row, text, later);
}

bool ListBox::event(QEvent* event) {
    // Polish comes before the list is first shown, Show every time it is shown.
    if (event->type() == QEvent::Polish || event->type() == QEvent::Show) {
        items_->takeBatch();
    }
    return QListView::event(event);
}

void ListBox::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QListView::selectionChanged(selected, deselected);
    if (!signalsBlocked() && onSelectionChanged) {
        onSelectionChanged();
    }
}

} // namespace platform::gui
