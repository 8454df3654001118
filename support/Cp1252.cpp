#include "support/Cp1252.h"

namespace devires::Cp1252 {

namespace {

// Bytes 0x80-0x9F. The five bytes the code page leaves undefined decode to
// the C1 control of the same value, as Windows does, so that every byte
// survives a decode and encode unchanged.
constexpr char16_t High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

// The byte of a UTF-16 unit, or -1 when the code page has none.
int byteOf(char16_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < 32; ++i) {
        if (High[i] == u)
            return 0x80 + i;
    }
    return -1;
}

} // namespace

QString decode(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = QChar(b >= 0x80 && b < 0xA0 ? High[b - 0x80] : char16_t(b));
    }
    return text;
}

QByteArray encode(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A character outside the basic plane is one '?', not one per half.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        const int b = byteOf(c.unicode());
        bytes.append(b < 0 ? '?' : static_cast<char>(b));
    }
    return bytes;
}

bool canEncode(const QString &text)
{
    return firstUnencodable(text).isEmpty();
}

QString firstUnencodable(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (byteOf(text.at(i).unicode()) >= 0)
            continue;
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        return text.mid(i, pair ? 2 : 1);
    }
    return {};
}

QChar toUpper(QChar c)
{
    // QChar's own mapping is the simple one-to-one case mapping.
    const QChar upper = c.toUpper();
    return byteOf(upper.unicode()) >= 0 ? upper : c;
}

QString toUpper(const QString &text)
{
    QString upper = text;
    for (QChar &c : upper)
        c = toUpper(c);
    return upper;
}

QString refusalText(const QString &character)
{
    return QStringLiteral("Tegnet \"%1\" kan ikke bruges: foreningsprogrammets filer kan ikke rumme det.").arg(character);
}

} // namespace devires::Cp1252
