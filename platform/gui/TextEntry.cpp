// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/TextEntry.h"

#include "platform/gui/Cp1252.h"

#include <QStringView>

#include <algorithm>

namespace platform::gui {
namespace {

bool isLineBreak(char32_t c) { return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029; }

// What an edit holds besides line breaks: characters with a Windows-1252 byte that are not control
// characters (the five undefined bytes stand for C1 controls and so are not taken either).
bool holdable(char32_t c) {
    return c <= 0xFFFF && QChar::category(c) != QChar::Other_Control && hasCp1252Byte(c);
}

int bytesOf(QChar ch, bool multiLine) { return multiLine && ch == u'\n' ? 2 : 1; }

// The offered text composed with the character before the place of entry. The entry takes that
// character in only when it composes with what follows into a character the edit holds.
QString composeWithLead(const QString& current, Entry& entry, const QString& offered) {
    if (entry.from > 0) {
        const QChar lead = current.at(entry.from - 1);
        QString joined = (QString(lead) + offered).normalized(QString::NormalizationForm_C);
        if (joined.startsWith(lead)) {
            return joined.mid(1);
        }
        if (!joined.isEmpty() && holdable(joined.at(0).unicode())) {
            --entry.from;
            return joined;
        }
    }
    return offered.normalized(QString::NormalizationForm_C);
}

// The characters of a composed text the edit takes, line breaks as "\n"; nothing for a typed text
// that holds a character it cannot take.
std::optional<QString> takenCharacters(const QString& composed, EntryWay way, bool multiLine, bool& whole) {
    QString taken;
    taken.reserve(composed.size());
    for (qsizetype i = 0; i < composed.size(); ++i) {
        char32_t c = composed.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < composed.size() && composed.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(composed.at(i), composed.at(i + 1));
            ++i;
        }
        if (isLineBreak(c)) {
            if (c == u'\r' && i + 1 < composed.size() && composed.at(i + 1) == u'\n') {
                ++i;
            }
            if (!multiLine) {
                whole = whole && i + 1 >= composed.size(); // a one-line edit ends at the break
                break;
            }
            taken.append(u'\n');
        } else if (holdable(c)) {
            taken.append(QChar(static_cast<char16_t>(c)));
        } else if (way == EntryWay::Typed) {
            return std::nullopt;
        } else {
            whole = false;
        }
    }
    return taken;
}

// How many leading characters of `taken` fit: first by stored length, then by width.
qsizetype fittingLength(const QString& current, const Entry& entry, const QString& taken, const EntryRoom& room) {
    const QString replaced = current.mid(entry.from, entry.to - entry.from);
    const int left = std::max(0, room.bytes - (storedBytes(current, room.multiLine) - storedBytes(replaced, room.multiLine)));
    qsizetype n = 0;
    for (int bytes = 0; n < taken.size(); ++n) {
        bytes += bytesOf(taken.at(n), room.multiLine);
        if (bytes > left) {
            break;
        }
    }
    if (!room.fitsWidth || n == 0) {
        return n;
    }
    // A longer text is never narrower: the longest fitting prefix is found by halving.
    const QString before = current.left(entry.from);
    const QString after = current.mid(entry.to);
    auto fits = [&](qsizetype k) { return room.fitsWidth(before + taken.left(k) + after); };
    if (fits(n)) {
        return n;
    }
    qsizetype lo = 0;
    qsizetype hi = n - 1;
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (fits(mid)) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    return lo;
}

} // namespace

int storedBytes(const QString& text, bool multiLine) {
    const auto n = static_cast<int>(text.size());
    return multiLine ? n + static_cast<int>(text.count(u'\n')) : n;
}

std::optional<Entry> admitEntry(const QString& current, int from, int to, const QString& offered, EntryWay way,
                                const EntryRoom& room) {
    const auto size = static_cast<int>(current.size());
    Entry entry;
    entry.from = std::clamp(from, 0, size);
    entry.to = std::clamp(to, entry.from, size);
    const QString composed = composeWithLead(current, entry, offered);
    const std::optional<QString> taken = takenCharacters(composed, way, room.multiLine, entry.whole);
    if (!taken || taken->isEmpty()) {
        return std::nullopt;
    }
    // Where the character before was taken in, its composed form comes first: an entry with room for
    // nothing leaves that character as it was.
    const qsizetype n = fittingLength(current, entry, *taken, room);
    if (n == 0) {
        return std::nullopt;
    }
    entry.whole = entry.whole && n == taken->size();
    entry.text = taken->left(n);
    return entry;
}

namespace {

bool keepsRoom(const QString& text, const EntryRoom& room) {
    if (storedBytes(text, room.multiLine) > room.bytes) {
        return false;
    }
    for (QChar ch : text) {
        if (!(room.multiLine && ch == u'\n') && !holdable(ch.unicode())) {
            return false;
        }
    }
    return !room.fitsWidth || room.fitsWidth(text);
}

} // namespace

bool breaksRoom(const QString& before, const QString& after, const EntryRoom& room) {
    if (after == before || keepsRoom(after, room)) {
        return false;
    }
    return keepsRoom(before, room) || storedBytes(after, room.multiLine) > storedBytes(before, room.multiLine);
}

} // namespace platform::gui
