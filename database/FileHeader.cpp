#include "database/FileHeader.h"

namespace devires {

namespace {

quint32 bigEndian(const unsigned char *p, int bytes)
{
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | p[i];
    return v;
}

} // namespace

std::optional<FileHeader> FileHeader::parse(const QByteArray &bytes)
{
    if (bytes.size() < Size || !bytes.startsWith(QByteArray("SQLite format 3", 16)))
        return std::nullopt;
    const auto *h = reinterpret_cast<const unsigned char *>(bytes.constData());
    FileHeader header;
    header.pageSize = bigEndian(h + 16, 2);
    if (header.pageSize == 1)
        header.pageSize = 65536;
    if (header.pageSize < 512 || (header.pageSize & (header.pageSize - 1)) != 0)
        return std::nullopt;
    // The page count holds only when the change counter that wrote it is
    // the one the file was last changed by.
    const quint32 pages = bigEndian(h + 28, 4);
    if (pages > 0 && bigEndian(h + 24, 4) == bigEndian(h + 92, 4))
        header.length = qint64(pages) * header.pageSize;
    return header;
}

} // namespace devires
