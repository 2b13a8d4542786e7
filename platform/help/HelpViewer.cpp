// SPDX-License-Identifier: GPL-3.0-or-later
// The help viewer window.
#include "platform/help/HelpViewer.h"

#include "platform/help/PageAccessible.h"
#include "platform/help/Placement.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>
#include <QUrl>
#include <QVBoxLayout>

namespace platform::help {

namespace {
QUrl resourceUrl(const QString& path) { return QUrl(QStringLiteral("qrc") + path); } // ":/x" → "qrc:/x"

QString resourcePath(const QUrl& url) {
    return url.scheme() == QLatin1String("qrc") ? QLatin1Char(':') + url.path() : url.toString();
}

constexpr QSize kViewerSize(520, 440);

// The frame the window manager puts around a window of ours: the window's own once it has been
// framed, else that of another window of the program that is on the screen (the same window
// manager frames them alike), else none.
QMargins frameOf(const QWidget* window) {
    if (window->windowHandle() != nullptr && !window->windowHandle()->frameMargins().isNull()) {
        return window->windowHandle()->frameMargins();
    }
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other != window && other->isVisible() && other->windowHandle() != nullptr &&
            !other->windowHandle()->frameMargins().isNull()) {
            return other->windowHandle()->frameMargins();
        }
    }
    return {};
}

// The frame of another viewer that is on the screen, and of the window the help was asked from.
std::optional<QRect> openViewerFrame(const QWidget* self) {
    for (QWidget* other : QApplication::topLevelWidgets()) {
        if (other != self && other->isVisible() && dynamic_cast<HelpViewer*>(other) != nullptr) {
            return other->frameGeometry();
        }
    }
    return std::nullopt;
}

std::optional<QRect> askerFrame(const QWidget* self) {
    QWidget* active = QApplication::activeWindow();
    if (active == nullptr || active == self || dynamic_cast<HelpViewer*>(active) != nullptr) {
        return std::nullopt;
    }
    return active->frameGeometry();
}
} // namespace

HelpViewer::HelpViewer(HelpBook book) : book_(std::move(book)) {
    // Closing the window only hides it; HELP_QUIT deletes it.
    auto* contents = new QPushButton(QStringLiteral("&Contents"), this);
    back_ = new QPushButton(QStringLiteral("&Back"), this);
    browser_ = new QTextBrowser(this);
    presentAsDocument(browser_);
    browser_->setOpenExternalLinks(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(back_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_);
    resize(kViewerSize);
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, &QWidget::close);
    }

    connect(contents, &QPushButton::clicked, this, [this] { showContents(); });
    connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
        page_ = resourcePath(url);
        if (!browser_->documentTitle().isEmpty())
            setWindowTitle(browser_->documentTitle());
    });
    back_->setEnabled(false);
}

void HelpViewer::showPage(const QString& path) {
    browser_->setSource(resourceUrl(path));
    // Set after setSource() so that it replaces the value from the sourceChanged handler: a path
    // with a "#part" keeps it here, while url.path() drops it.
    page_ = path;
    bringToFront();
}

void HelpViewer::showContents() { showPage(book_.contents); }

void HelpViewer::showKeyword(const QString& keyword) {
    // The map's keys were trimmed and lower-cased by parseKeywords(), so the lookup must do the
    // same: " Print " finds "print".
    const auto topic = book_.keywords.find(keyword.trimmed().toLower());
    if (topic == book_.keywords.end())
        showKeywordList(keyword);
    else
        showPage(topic->second);
}

void HelpViewer::showKeywordList(const QString& unknownKeyword) {
    QString html = QStringLiteral("<h2>Keywords</h2><p>There is no topic for the keyword \"%1\". The topics of "
                                  "this help book are:</p><ul>")
                       .arg(unknownKeyword.toHtmlEscaped());
    // The two-argument arg() fills both places in one pass, so a "%2" inside a page's URL is not
    // taken for a placeholder.
    for (const auto& [keyword, page] : book_.keywords)
        html += QStringLiteral("<li><a href=\"%1\">%2</a></li>").arg(resourceUrl(page).toString(), keyword.toHtmlEscaped());
    html += QStringLiteral("</ul>");
    browser_->clearHistory();
    browser_->setHtml(html);
    // Generated text has no resource path behind it, so currentPage() is empty while it shows.
    page_ = QString();
    bringToFront();
}

void HelpViewer::showMissingBook(const QString& helpFile) {
    setWindowTitle(QStringLiteral("Help"));
    browser_->setHtml(QStringLiteral("<h2>Help</h2><p>Cannot find the help file %1.</p>").arg(helpFile.toHtmlEscaped()));
    page_ = QString();
    bringToFront();
}

void HelpViewer::bringToFront() {
    placeOnScreen();
    show();
    raise();
    activateWindow();
}

// A viewer opens at its first place the first time and where it was left after that, each time
// within the work area of the screen it is on. Where the window system places windows itself (a
// Wayland compositor), the place asked for is not taken, and only the size counts.
void HelpViewer::placeOnScreen() {
    QMargins frame = frameOf(this);
    if (frame.isNull() || (windowHandle() != nullptr && windowHandle()->frameMargins().isNull() && !frame_.isNull())) {
        frame = frame_.isNull() ? frame : frame_; // hidden, it has no frame; it gets the one it had
    }
    QScreen* screen = QApplication::primaryScreen();
    QRect wanted;
    if (placed_) {
        wanted = QRect(frameGeometry().topLeft(), size().grownBy(frame));
        screen = QApplication::screenAt(wanted.center()) ? QApplication::screenAt(wanted.center()) : screen;
    } else {
        if (const QWidget* asker = QApplication::activeWindow(); asker != nullptr && asker->screen() != nullptr) {
            screen = asker->screen();
        }
        const QRect area = screen ? screen->availableGeometry() : QRect();
        wanted = QRect(firstPlace(openViewerFrame(this), askerFrame(this), area), kViewerSize.grownBy(frame));
    }
    if (screen == nullptr) {
        return;
    }
    const QRect fitted = fitWithin(wanted, screen->availableGeometry());
    resize(fitted.size().shrunkBy(frame));
    move(fitted.topLeft());
    placed_ = true;
    checkFrame_ = true;
}

// The frame was guessed before the window manager put it on (another window's frame may lack the
// sizing border this one gets): once it shows with its real frame, a window running over the work
// area is moved back by the overflow.
void HelpViewer::keepFramedOnScreen() {
    if (!checkFrame_ || !isVisible() || windowHandle() == nullptr || windowHandle()->frameMargins().isNull()) {
        return;
    }
    checkFrame_ = false;
    frame_ = windowHandle()->frameMargins();
    if (screen() == nullptr) {
        return;
    }
    const QRect now = frameGeometry();
    const QRect fitted = fitWithin(now, screen()->availableGeometry());
    if (fitted != now) {
        resize(fitted.size().shrunkBy(frame_));
        move(fitted.topLeft());
    }
}

bool HelpViewer::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::Paint:
    case QEvent::Move:
    case QEvent::Resize:
        if (checkFrame_) {
            // Outside the event: a paint must not move the window it paints.
            QTimer::singleShot(0, this, [this] { keepFramedOnScreen(); });
        }
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

} // namespace platform::help
