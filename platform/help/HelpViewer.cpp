// SPDX-License-Identifier: GPL-3.0-or-later
// The help viewer window.
#include "platform/help/HelpViewer.h"

#include "platform/help/PageAccessible.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace platform::help {

namespace {
QUrl resourceUrl(const QString& path) { return QUrl(QStringLiteral("qrc") + path); } // ":/x" → "qrc:/x"

QString resourcePath(const QUrl& url) {
    return url.scheme() == QLatin1String("qrc") ? QLatin1Char(':') + url.path() : url.toString();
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
    resize(520, 440);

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
    page_ = path;
    bringToFront();
}

void HelpViewer::showContents() { showPage(book_.contents); }

void HelpViewer::showKeyword(const QString& keyword) {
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
    for (const auto& [keyword, page] : book_.keywords)
        html += QStringLiteral("<li><a href=\"%1\">%2</a></li>").arg(resourceUrl(page).toString(), keyword.toHtmlEscaped());
    html += QStringLiteral("</ul>");
    browser_->clearHistory();
    browser_->setHtml(html);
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
    show();
    raise();
    activateWindow();
}

} // namespace platform::help
