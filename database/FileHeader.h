#pragma once

#include <QByteArray>

#include <optional>

namespace devires {

// What the first 100 bytes of an SQLite database file say about the file.
struct FileHeader {
    static constexpr int Size = 100;

    qint64 pageSize = 0;
    // The file's length as the header gives it (page size × page count);
    // 0 when the header's page count is not kept up to date (a file of an
    // old writer), so that only the file's own length tells.
    qint64 length = 0;

    // Nothing for bytes that are no SQLite database header.
    static std::optional<FileHeader> parse(const QByteArray &bytes);
};

} // namespace devires
