// SPDX-License-Identifier: GPL-3.0-or-later
// Finding resources by name. Names are matched with letter case ignored, one path part at a time, so
// that "USA", "usa" and "Usa" all name resources/usa.bmp.
#include "platform/gdi/Resources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QResource>

namespace platform::gdi {

namespace {
const QString kRoot = QStringLiteral(":/resources");

std::optional<QString> findEntry(const QString& folder, const QString& name) {
    const QString exact = folder + QLatin1Char('/') + name;
    if (QFile::exists(exact))
        return exact;
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder + QLatin1Char('/') + entry;
    return std::nullopt;
}
} // namespace

std::optional<QString> findResource(std::string_view name, std::string_view suffix) {
    // Names are 8-bit text of the program; resource file names are plain ASCII.
    const QString wanted = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())) +
                           QString::fromLatin1(suffix.data(), static_cast<qsizetype>(suffix.size()));
    const QStringList parts = wanted.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.contains(QStringLiteral("..")))
        return std::nullopt;
    QString path = kRoot;
    for (const QString& part : parts) {
        const auto next = findEntry(path, part);
        if (!next)
            return std::nullopt;
        path = *next;
    }
    if (QFileInfo(path).isDir())
        return std::nullopt;
    return path;
}

std::optional<QByteArray> readResource(std::string_view name, std::string_view suffix) {
    const auto path = findResource(name, suffix);
    if (!path)
        return std::nullopt;
    // The resources are compiled in uncompressed, so that a picture's bytes are read where they lie
    // (they last as long as the program), not unpacked and copied first.
    const QResource resource(*path);
    if (!resource.isValid())
        return std::nullopt;
    if (resource.compressionAlgorithm() == QResource::NoCompression)
        return QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), resource.size());
    return resource.uncompressedData();
}

std::optional<CursorImage> loadCursorResource(std::string_view name) {
    const auto data = readResource(name, ".cur");
    if (!data)
        return std::nullopt;
    auto pictures = decodeIconFile(*data);
    if (pictures.empty())
        return std::nullopt;
    return pictures.front();
}

std::vector<QImage> loadIconResource(std::string_view name) {
    std::vector<QImage> images;
    if (const auto data = readResource(name, ".ico"))
        for (auto& picture : decodeIconFile(*data))
            images.push_back(std::move(picture.image));
    return images;
}

} // namespace platform::gdi
