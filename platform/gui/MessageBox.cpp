// SPDX-License-Identifier: GPL-3.0-or-later
// The message box: a real QMessageBox run by a loop of ours on the one queue (never its own exec),
// blocking its owner's input while it is up. As on the classic platform, Escape and the window
// manager's close answer OK in an OK box and Cancel in an OK/Cancel box; a Yes/No box has neither
// an Escape answer nor a close box.
#include "platform/gui/MessageBoxes.h"

#include "platform/gui/AutomationHooks.h"
#include "platform/gui/Cp1252.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/FontWarmUp.h"
#include "platform/gui/FrameExtents.h"
#include "platform/gui/FrameHints.h"
#include "platform/gui/ModalStack.h"
#include "platform/gui/Host.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>

#include <cmath>

namespace platform::gui {
namespace {

// The answer that Escape and a close give; 0 when the box has none.
int escapeAnswer(UINT type) {
    switch (type) {
    case MB_OK:
        return IDOK;
    case MB_OKCANCEL:
        return IDCANCEL;
    default:
        return 0;
    }
}

QMessageBox::Icon boxIcon(UINT flags) {
    switch (flags & MB_ICONMASK) {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONASTERISK:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

struct Answer {
    QMessageBox::StandardButton button;
    int id;
};

std::vector<Answer> answersOf(UINT type) {
    switch (type) {
    case MB_OKCANCEL:
        return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    default:
        return {{QMessageBox::Ok, IDOK}};
    }
}

// Takes Escape and the close request away from QMessageBox, which would pick an answer by itself.
class EscapeRules : public QObject {
public:
    EscapeRules(MessageBoxRun& run) : QObject(run.box), run_(run) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            answer();
            return true;
        }
        if (event->type() == QEvent::Close) {
            event->ignore();
            answer();
            return true;
        }
        return false;
    }

private:
    void answer() {
        if (int id = escapeAnswer(run_.flags & MB_TYPEMASK)) {
            run_.finish(id);
        }
    }
    MessageBoxRun& run_;
};

// Room for three title-bar buttons when the window manager says nothing of its frame.
constexpr int kButtonRoomUnreported = 100;

// The width in which the window manager shows the whole caption: the caption in the title font (bold,
// as title bars show it), the frame's left and right borders, and room for three title-bar buttons as
// high as the title on either side, since a title bar centres its caption in its whole width, buttons
// and icon included. The frame is measured in the screen's pixels, the box in its own.
int captionRoom(QMessageBox& box, const QString& caption) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const int text = QFontMetrics(font).horizontalAdvance(caption);
    const std::optional<FrameExtents> frame = frameExtentsOf(&box);
    if (!frame) {
        return text + 2 * kButtonRoomUnreported;
    }
    const double ratio = box.devicePixelRatioF() > 0 ? box.devicePixelRatioF() : 1.0;
    return text + static_cast<int>(std::ceil((frame->left + frame->right + 2 * 3 * frame->top) / ratio));
}

// QMessageBox sizes itself to its layout's minimum width each time it is shown, so the room goes
// into the layout: a blank row as wide as the caption needs, less the margins around it.
void makeRoomForCaption(QMessageBox& box, const QString& caption) {
    const int room = captionRoom(box, caption);
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) {
        box.setMinimumWidth(room);
        return;
    }
    const QMargins inner = grid->contentsMargins();
    const QMargins outer = box.contentsMargins();
    const int width = room - inner.left() - inner.right() - outer.left() - outer.right();
    grid->addItem(new QSpacerItem(std::max(width, 0), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

void MessageBoxRun::finish(int id) {
    if (answer != 0) {
        return;
    }
    answer = id;
    if (box) {
        box->hide();
    }
    wakeLoop();
}

int runMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags) {
    finishFontWarmUp();
    Host* ownerHost = topHost(owner);
    UINT type = flags & MB_TYPEMASK;
    if (type != MB_OKCANCEL && type != MB_YESNO) {
        type = MB_OK;
    }
    // On the heap and watched: the owner's widget may go away while the box is up, taking the box.
    QPointer<QMessageBox> owned = new QMessageBox(ownerHost ? ownerHost->topWidget() : nullptr);
    QMessageBox& box = *owned;
    box.setWindowFlags(dialogFrameFlags(escapeAnswer(type) != 0));
    setFrameBoxes(&box, FrameBoxes{escapeAnswer(type) != 0});
    box.setWindowTitle(fromCp1252(caption));
    box.setTextFormat(Qt::PlainText);
    box.setText(fromCp1252(text));
    box.setIcon(boxIcon(flags));

    MessageBoxRun run;
    run.box = &box;
    run.owner = owner;
    run.flags = static_cast<UINT>((flags & ~MB_TYPEMASK) | type);
    run.text = text;
    run.caption = caption;
    for (const Answer& a : answersOf(type)) {
        QPushButton* button = box.addButton(a.button);
        run.buttons.emplace_back(button, a.id);
        QObject::connect(button, &QPushButton::clicked, &box, [&run, id = a.id] { run.finish(id); });
    }
    box.setDefaultButton(static_cast<QPushButton*>(run.buttons.front().first));
    box.installEventFilter(new EscapeRules(run));
    makeRoomForCaption(box, box.windowTitle());

    if (ownerHost != nullptr) {
        blockOwner(owner);
    }
    box.show();
    box.activateWindow();
    showFocusMark(&box);
    modalOpened(&box);
    if (const auto& hook = automationHooks().messageBoxOpened) {
        hook(run);
    }
    runModalLoop([&run] { return run.answer != 0 || !run.box; });
    if (ownerHost != nullptr && host(ownerHost->hwnd) != nullptr) {
        unblockOwner(owner);
    }
    modalClosed(owned.data());
    if (owned) {
        owned->hide();
    }
    if (const auto& hook = automationHooks().messageBoxClosed) {
        hook(run);
    }
    delete owned.data();
    if (Host* o = topHost(owner); o && o->topWidget() && o->topWidget()->isVisible()) {
        o->topWidget()->activateWindow();
    }
    return run.answer == 0 ? (escapeAnswer(type) ? escapeAnswer(type) : IDNO) : run.answer;
}

} // namespace platform::gui
