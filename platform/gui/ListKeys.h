// SPDX-License-Identifier: GPL-3.0-or-later
// Keyboard and highlight of list boxes and the dropped list of drop-down boxes, where Qt's item views
// differ from the dialog controls. Internal to the window system.
#pragma once

#include <QComboBox>

class QAbstractItemView;

namespace platform::gui {

// A list box with nothing selected draws no item as chosen (Qt makes the first item current, and the
// style would draw it lightly filled; it gets a dotted frame instead), and its first Up or Down
// selects that item, the first one, instead of moving past it.
void keepClassicListKeys(QAbstractItemView* list);

// A drop-down box whose dropped list, opened, is at most `listHeight` pixels high and scrolls, as the
// template's height asks (some styles otherwise open a list of every item over the whole screen).
class DropDownBox : public QComboBox {
public:
    explicit DropDownBox(QWidget* parent);
    void setListHeight(int pixels) { listHeight_ = pixels; }
    void showPopup() override;

private:
    int listHeight_ = 0;
};

} // namespace platform::gui
