// SPDX-License-Identifier: GPL-3.0-or-later
// The help viewer window: one book's pages in a text browser, with Contents and Back buttons. Each
// time it is shown it is placed and sized within the screen's work area (see Placement.h); Escape
// and Ctrl+W close it as the window manager's close does. Internal to the help library.
#pragma once

#include "platform/help/HelpBooks.h"

#include <QMargins>
#include <QWidget>

class QTextBrowser;
class QPushButton;

namespace platform::help {

class HelpViewer : public QWidget {
public:
    explicit HelpViewer(HelpBook book);

    void showContents();
    // Shows the keyword's topic; an unknown keyword shows the list of the book's keywords.
    void showKeyword(const QString& keyword);
    // A page of its own saying that the help file cannot be found.
    void showMissingBook(const QString& helpFile);
    QString currentPage() const { return page_; }
    bool hasBook() const { return !book_.contents.isEmpty(); }

private:
    void showPage(const QString& path);
    void showKeywordList(const QString& unknownKeyword);
    void bringToFront();
    void placeOnScreen();
    void keepFramedOnScreen();

protected:
    bool event(QEvent* event) override;

private:
    bool placed_ = false;       // it has had a place of its own, kept from one showing to the next
    bool checkFrame_ = false;   // shown since it was placed, and not yet seen with its real frame
    QMargins frame_;            // the window manager's frame around it, as last seen
    HelpBook book_;
    QTextBrowser* browser_ = nullptr;
    QPushButton* back_ = nullptr;
    QString page_;
};

} // namespace platform::help
