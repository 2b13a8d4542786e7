// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/Resources.h"

#include "platform/gui/TextOrder.h"

#include <QDirIterator>
#include <QFile>

#include <cstdio>
#include <list>
#include <vector>

namespace platform::gui {
namespace {

struct Store {
    // Lists, so that a template in use stays where it is when others are added.
    std::list<DialogTemplate> dialogs;
    std::list<MenuTemplate> menus;
    bool loaded = false;
};

Store& store() {
    static Store s;
    return s;
}

template <class T> void addReplacing(std::list<T>& list, std::vector<T>& added) {
    for (auto& item : added) {
        std::erase_if(list, [&](const T& old) {
            return old.number == item.number && compareText(old.name, item.name) == 0;
        });
        list.push_back(std::move(item));
    }
}

std::optional<std::string> addDialogs(std::string_view text) {
    std::vector<DialogTemplate> parsed;
    if (auto error = parseDialogTemplates(text, parsed)) {
        return error;
    }
    addReplacing(store().dialogs, parsed);
    return std::nullopt;
}

std::optional<std::string> addMenus(std::string_view text) {
    std::vector<MenuTemplate> parsed;
    if (auto error = parseMenuTemplates(text, parsed)) {
        return error;
    }
    addReplacing(store().menus, parsed);
    return std::nullopt;
}

// Reads the compiled-in files once. A file that does not parse is reported and left out, so that
// one broken subsystem's templates do not take the others with them.
void loadCompiledIn() {
    Store& s = store();
    if (s.loaded) {
        return;
    }
    s.loaded = true;
    // Every folder of the resource tree but Qt's own (its styles' pictures, hundreds of entries that
    // hold no template and would only slow the first window down).
    QStringList files;
    QDirIterator top(QStringLiteral(":/"), QDir::AllEntries | QDir::NoDotAndDotDot);
    while (top.hasNext()) {
        const QString entry = top.next();
        if (entry == QLatin1String(":/qt-project.org")) {
            continue;
        }
        if (!top.fileInfo().isDir()) {
            files.append(entry);
            continue;
        }
        QDirIterator inner(entry, QDir::Files, QDirIterator::Subdirectories);
        while (inner.hasNext()) {
            files.append(inner.next());
        }
    }
    for (const QString& path : files) {
        bool dialogs = path.endsWith(QLatin1String(".dlg"), Qt::CaseInsensitive);
        bool menus = path.endsWith(QLatin1String(".menu"), Qt::CaseInsensitive);
        if (!dialogs && !menus) {
            continue;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        QByteArray bytes = file.readAll();
        std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        auto error = dialogs ? addDialogs(text) : addMenus(text);
        if (error) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(path), error->c_str());
        }
    }
}

template <class T> const T* find(const std::list<T>& list, LPCSTR name) {
    for (const T& item : list) {
        if (IS_INTRESOURCE(name) ? item.number == static_cast<int>(reinterpret_cast<std::uintptr_t>(name))
                                 : (item.number < 0 && compareText(item.name, name) == 0)) {
            return &item;
        }
    }
    return nullptr;
}

} // namespace

const DialogTemplate* findDialogTemplate(LPCSTR name) {
    if (name == nullptr) {
        return nullptr;
    }
    loadCompiledIn();
    return find(store().dialogs, name);
}

const MenuTemplate* findMenuTemplate(LPCSTR name) {
    if (name == nullptr) {
        return nullptr;
    }
    loadCompiledIn();
    return find(store().menus, name);
}

std::optional<std::string> addDialogTemplates(std::string_view text) {
    loadCompiledIn();
    return addDialogs(text);
}

std::optional<std::string> addMenuTemplates(std::string_view text) {
    loadCompiledIn();
    return addMenus(text);
}

} // namespace platform::gui
