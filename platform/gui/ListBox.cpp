// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/ListBox.h"

#include "platform/gui/Cp1252.h"
#include "platform/gui/TextOrder.h"

#include <QEvent>

namespace platform::gui {

int ListItems::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QModelIndex ListItems::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || column != 0 || row < 0 || row >= count()) {
        return QModelIndex();
    }
    return createIndex(row, 0);
}

QVariant ListItems::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count() || (role != Qt::DisplayRole && role != Qt::EditRole)) {
        return QVariant();
    }
    return fromCp1252(bytes(index.row()));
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
    if (!batch_) {
        beginInsertRows(QModelIndex(), row, row);
    }
    rows_.insert(rows_.begin() + row, Span{text_.size(), text.size()});
    text_.append(text);
    if (!batch_) {
        endInsertRows();
    }
}

void ListItems::remove(int row) {
    takeBatch();
    beginRemoveRows(QModelIndex(), row, row);
    unused_ += rows_[static_cast<std::size_t>(row)].length;
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
    // A list whose items come and go does not keep the bytes of every item it ever had.
    if (unused_ > text_.size() / 2) {
        compact();
    }
}

void ListItems::compact() {
    std::string kept;
    kept.reserve(text_.size() - unused_);
    for (Span& s : rows_) {
        const std::size_t offset = kept.size();
        kept.append(text_, s.offset, s.length);
        s.offset = offset;
    }
    text_ = std::move(kept);
    unused_ = 0;
}

void ListItems::clear() {
    takeBatch();
    beginResetModel();
    rows_.clear();
    text_.clear();
    unused_ = 0;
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
ListBox::~ListBox() {
    items_->takeBatch();
}

void ListBox::insertItem(int row, std::string_view text) {
    // Nothing shown and nothing chosen: the view loses nothing when it takes the items in later.
    const bool later =
        items_->inBatch() || (!isVisible() && !selectionModel()->hasSelection() && !currentIndex().isValid());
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
