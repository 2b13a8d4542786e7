// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is told of the help viewer's page: a read-only document named by the page's
// title, whose text is the page's words and line breaks only (the text browser's own interface
// hands out the markers its document keeps for paragraphs, frames, tables and pictures). Internal
// to the help library.
#pragma once

class QTextBrowser;

namespace platform::help {

// Makes `page` report itself as a document; call once per page widget.
void presentAsDocument(QTextBrowser* page);

} // namespace platform::help
