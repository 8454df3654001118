/*
 * Tests conversion between Windows code page 1252 bytes and QString. Each byte decodes to one
 * character, and the table's undefined bytes decode to the matching C1 control, so all 256 bytes
 * survive a round trip. A character with no byte encodes as a single '?' and makes canEncode
 * false. toUpper changes only letters whose capital is in the page. firstUnencodable returns the
 * first character that has no byte, or an empty string.
 */
#include "support/Cp1252.h"

#include <gtest/gtest.h>

using namespace devires;

namespace {

struct ByteCase {
    const char *why;
    unsigned char byte;
    char16_t unicode;
};

} // namespace

TEST(Cp1252, DecodesAndEncodesTheTable)
{
    // Each case is checked both ways and for canEncode, so every listed byte and character must
    // map onto each other exactly.
    const ByteCase cases[] = {
        {"ASCII stays", 0x41, u'A'},
        {"NUL stays", 0x00, 0x0000},
        {"0x80 is the euro sign", 0x80, 0x20AC},
        {"0x81 is undefined and decodes to its C1 control", 0x81, 0x0081},
        {"0x8A is S with caron", 0x8A, 0x0160},
        {"0x8D is undefined", 0x8D, 0x008D},
        {"0x8F is undefined", 0x8F, 0x008F},
        {"0x90 is undefined", 0x90, 0x0090},
        {"0x96 is the en dash", 0x96, 0x2013},
        {"0x9D is undefined", 0x9D, 0x009D},
        {"0x9F, the last of the table, is Y with diaeresis", 0x9F, 0x0178},
        {"0xA0 is the no-break space of Latin-1", 0xA0, 0x00A0},
        {"ae", 0xE6, 0x00E6},
        {"o slash", 0xF8, 0x00F8},
        {"a ring", 0xE5, 0x00E5},
        {"AE", 0xC6, 0x00C6},
        {"O slash", 0xD8, 0x00D8},
        {"A ring", 0xC5, 0x00C5},
        {"0xFF is y with diaeresis", 0xFF, 0x00FF},
    };
    for (const auto &c : cases) {
        const QByteArray bytes(1, static_cast<char>(c.byte));
        const QString text(QChar(c.unicode));
        EXPECT_EQ(Cp1252::decode(bytes), text) << c.why;
        EXPECT_EQ(Cp1252::encode(text), bytes) << c.why;
        EXPECT_TRUE(Cp1252::canEncode(text)) << c.why;
    }
}

TEST(Cp1252, EveryByteSurvivesDecodeAndEncode)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = Cp1252::decode(all);
    // One character per byte, undefined bytes included, is what lets encode give back all 256
    // bytes unchanged.
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(Cp1252::encode(text), all);
}

TEST(Cp1252, DanishTextIsOneBytePerLetter)
{
    const QString text = QStringLiteral("Ærø Å æøå ÆØ");
    // Each Danish letter is one byte and the spaces stay in place, so text and bytes have the same
    // length.
    const QByteArray bytes("\xC6r\xF8 \xC5 \xE6\xF8\xE5 \xC6\xD8");
    EXPECT_EQ(Cp1252::encode(text), bytes);
    EXPECT_EQ(Cp1252::decode(bytes), text);
}

TEST(Cp1252, UnencodableCharactersBecomeQuestionMarks)
{
    // The Polish bytes are split into two literals after \xF3 because a following 'd' would
    // otherwise be read as part of the hex escape. U+0080 has no byte because 0x80 decodes to the
    // euro sign instead. A surrogate pair is one character and yields one '?'.
    struct {
        const char *why;
        QString text;
        QByteArray bytes;
    } cases[] = {
        {"Greek omega is not in the code page", QStringLiteral("a\u03A9b"), "a?b"},
        {"Polish letters outside Latin-1", QStringLiteral("\u0141\u00F3d\u017A"), "?\xF3"
                                                                                   "d?"},
        {"a C1 control the table does not use", QStringLiteral("\u0080"), "?"},
        {"a character outside the basic plane is one '?'", QStringLiteral("x\U0001F54Ay"), "x?y"},
        {"a lone surrogate half", QString(QChar(0xD800)), "?"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Cp1252::encode(c.text), c.bytes) << c.why;
        EXPECT_FALSE(Cp1252::canEncode(c.text)) << c.why;
    }
    // An empty string has nothing that fails, so it is encodable.
    EXPECT_TRUE(Cp1252::canEncode(QString()));
    EXPECT_TRUE(Cp1252::canEncode(QStringLiteral("\u20AC 100,00 \u2013 \u00C6bler")));
}

TEST(Cp1252, UpperCaseStaysInTheCodePage)
{
    const struct {
        const char *why;
        QString text;
        QString upper;
    } cases[] = {
        {"Danish letters", QStringLiteral("æøå abc"), QStringLiteral("ÆØÅ ABC")},
        {"the micro sign's upper case is Greek, so it stays", QStringLiteral("µ-klub"), QStringLiteral("µ-KLUB")},
        {"sharp s would become two letters, so it stays", QStringLiteral("groß"), QStringLiteral("GROß")},
        {"y with diaeresis has its capital at 0x9F", QStringLiteral("ÿ"), QStringLiteral("Ÿ")},
        {"s and z with caron have theirs in the code page", QStringLiteral("šž"), QStringLiteral("ŠŽ")},
        {"a letter outside the code page is left as it is", QStringLiteral("ł"), QStringLiteral("ł")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Cp1252::toUpper(c.text), c.upper) << c.why;
        // Upper-casing must never turn encodable text into unencodable text, which is why the
        // micro sign and sharp s stay as they are.
        EXPECT_TRUE(Cp1252::canEncode(c.text) == Cp1252::canEncode(Cp1252::toUpper(c.text))) << c.why;
    }
}

TEST(Cp1252, FirstUnencodableNamesTheCharacter)
{
    const struct {
        const char *why;
        QString text;
        QString found;
    } cases[] = {
        {"every character holds", QStringLiteral("ØSTER µ €"), QString()},
        {"the first of several", QStringLiteral("Łódź"), QStringLiteral("Ł")},
        {"Greek capital mu", QStringLiteral("A\u039C"), QStringLiteral("\u039C")},
        {"a character outside the basic plane whole", QStringLiteral("x\U0001F54Ay"), QStringLiteral("\U0001F54A")},
        {"a lone surrogate half", QStringLiteral("a") + QChar(0xD800), QString(QChar(0xD800))},
    };
    // A character outside the basic plane comes back whole, both surrogate halves; a lone half
    // comes back alone.
    for (const auto &c : cases)
        EXPECT_EQ(Cp1252::firstUnencodable(c.text), c.found) << c.why;
}
