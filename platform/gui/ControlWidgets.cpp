// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/ControlWidgets.h"

#include "platform/gui/Gui.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>

namespace platform::gui {

ManualRadioButton::ManualRadioButton(const QString& text, QWidget* parent) : QRadioButton(text, parent) {
    setAutoExclusive(false);
}

QRect ManualRadioButton::clickArea() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_RadioButtonClickRect, &option, this);
}

namespace {

// The focus mark of an arrow pair: a dotted frame drawn over the arrows, letting the mouse through.
class FocusMark : public QWidget {
public:
    explicit FocusMark(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QPen pen(palette().color(QPalette::WindowText), 1, Qt::DotLine);
        painter.setPen(pen);
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
};

bool isStepKey(const QKeyEvent* event) {
    return (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
           (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down);
}

} // namespace

ArrowPair::ArrowPair(HWND wnd, QWidget* parent) : QWidget(parent), wnd_(wnd) {
    up_ = new QToolButton(this);
    down_ = new QToolButton(this);
    focusMark_ = new FocusMark(this);
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    up_->setAccessibleName(QStringLiteral("Up"));
    down_->setAccessibleName(QStringLiteral("Down"));
    for (QToolButton* b : {up_, down_}) {
        b->setAutoRepeat(true);
        b->setAutoRepeatDelay(300);
        b->setAutoRepeatInterval(60);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::released, this, [this] {
            if (!up_->isDown() && !down_->isDown()) {
                scroll(SB_ENDSCROLL);
            }
        });
    }
    // With auto-repeat a held button reports a press at once and then again after every interval.
    connect(up_, &QToolButton::pressed, this, [this] { scroll(SB_LINEUP); });
    connect(down_, &QToolButton::pressed, this, [this] { scroll(SB_LINEDOWN); });
}

void ArrowPair::resizeEvent(QResizeEvent*) {
    int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    down_->setGeometry(0, half, width(), height() - half);
    focusMark_->setGeometry(rect());
}

// A key held down comes again and again with the auto-repeat mark; each is one more step, and the
// release that ends the hold (not one of the repeats' own) ends the scroll.
void ArrowPair::keyPressEvent(QKeyEvent* event) {
    if (!isStepKey(event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    scroll(event->key() == Qt::Key_Up ? SB_LINEUP : SB_LINEDOWN);
}

void ArrowPair::keyReleaseEvent(QKeyEvent* event) {
    if (!isStepKey(event)) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    if (!event->isAutoRepeat()) {
        scroll(SB_ENDSCROLL);
    }
}

void ArrowPair::focusInEvent(QFocusEvent*) {
    focusMark_->raise();
    focusMark_->show();
}

void ArrowPair::focusOutEvent(QFocusEvent*) { focusMark_->hide(); }

void ArrowPair::scroll(unsigned code) {
    PostMessage(GetParent(wnd_), WM_VSCROLL, static_cast<WPARAM>(code), MAKELONG(0, wnd_));
}

void GroupFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QFontMetrics metrics(font());
    QRect frame = rect().adjusted(0, metrics.height() / 2, -1, -1);
    // An etched line: a dark one with a light one beside it.
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(frame.adjusted(1, 1, 0, 0));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    if (title().isEmpty()) {
        return;
    }
    QString shown = title();
    shown.remove(QLatin1Char('&'));
    int gap = metrics.averageCharWidth() / 2;
    QRect label(metrics.averageCharWidth(), 0, metrics.horizontalAdvance(shown) + 2 * gap, metrics.height());
    painter.fillRect(label.intersected(rect()), palette().brush(backgroundRole()));
    style()->drawItemText(&painter, label, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(), title(),
                          foregroundRole());
}

} // namespace platform::gui
