// SPDX-License-Identifier: GPL-3.0-or-later
// The list box control: its items are the program's Windows-1252 bytes, kept in a model of its own
// (which gives the view their Unicode text) and shown by a QListView. Internal to the window system.
//
// A list that is filled while it is hidden and nothing in it is chosen (a dialog filling its list in
// WM_INITDIALOG) takes its items in one batch: the view hears of them all at once when the list is
// shown, or at the next message that is not an insert, instead of laying out and updating itself for
// every item. A visible list, or one with a selection or a current item, hears of every insert at once.
#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QString>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::gui {

class ListItems final : public QAbstractListModel {
  public:
    explicit ListItems(QObject* parent) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex index(int row, int column = 0, const QModelIndex& parent = QModelIndex()) const override;
    // The Unicode text, made from the bytes when asked for: the view asks only for the items it draws
    // or searches, and a fill of hundreds of items converts none of them.
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    int count() const { return static_cast<int>(rows_.size()); }
    // The bytes of an item; row must be in range. Valid until the next change of the list.
    std::string_view bytes(int row) const {
        const Span s = rows_[static_cast<std::size_t>(row)];
        return std::string_view(text_).substr(s.offset, s.length);
    }
    // The row a sorted add puts the text at: after every item that sorts before it or equal to it.
    int sortedPlace(std::string_view text) const;

    // Inserts at row (0..count). In a batch the view is told nothing until takeBatch; `startBatch`
    // begins one when none is open.
    void insert(int row, std::string_view text, bool startBatch);
    void remove(int row);
    void clear();
    // Ends an open batch: the view takes in every item at once. Does nothing without one.
    void takeBatch();
    bool inBatch() const { return batch_; }

  private:
    // Where an item's bytes are in text_. Rows are spans, so an insert moves small plain values.
    struct Span {
        std::size_t offset;
        std::size_t length;
    };
    void compact();

    std::string text_;       // the bytes of every item, one after another
    std::vector<Span> rows_; // row -> its bytes
    std::size_t unused_ = 0; // bytes of removed items still in text_
    bool batch_ = false;
};

class ListBox final : public QListView {
  public:
    explicit ListBox(QWidget* parent);
    ~ListBox() override;

    ListItems& items() { return *items_; }
    // Inserts an item at row, in a batch when the list may take it in later (see above).
    void insertItem(int row, std::string_view text);
    // Called when the selection changes, unless the list's signals are blocked.
    std::function<void()> onSelectionChanged;

  protected:
    bool event(QEvent* event) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

  private:
    ListItems* items_;
};

} // namespace platform::gui
