/*
 * Tests the reading and writing of fixed-column text. FixedColumnText::parse splits Windows-1252
 * bytes into numbered records, and FixedRecord cuts 1-based column ranges out of a line. compose,
 * padRight and zeroPadded build output. convertRaw turns a raw column into a stored value, or
 * refuses it, by the target column's type and nullability. Each parameterised case carries a why
 * text that is printed on failure.
 */
#include "ExchangeFixture.h"

#include "exchange/FixedColumnText.h"
#include "exchange/RawValue.h"

using namespace devires;
using namespace Qt::StringLiterals;

namespace {

struct LineCase {
    const char *why;
    QByteArray bytes;
    QStringList lines;
};

class LineEnds : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineEnds, SplitAsTheOldLineInputDid)
{
    QStringList lines;
    int number = 0;
    for (const FixedRecord &r : FixedColumnText::parse(GetParam().bytes)) {
        // Line numbers start at 1 and rise by one per record, empty lines included, so errors can
        // name the line of the file.
        EXPECT_EQ(r.lineNumber(), ++number);
        lines << r.text();
    }
    EXPECT_EQ(lines, GetParam().lines) << GetParam().why;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineEnds,
    ::testing::Values(
        LineCase{"CR LF ends a line; nothing after the last end is no line", "0abc\r\n1de\r\n", {u"0abc"_s, u"1de"_s}},
        LineCase{"a lone CR ends a line", "0abc\r1de", {u"0abc"_s, u"1de"_s}},
        LineCase{"a lone LF stays in the line", "0a\nbc\r\n1", {u"0a\nbc"_s, u"1"_s}},
        LineCase{"empty lines are lines", "0\r\n\r\n\r1\r\n", {u"0"_s, QString(), QString(), u"1"_s}},
        LineCase{"an empty file has no line", "", {}},
        LineCase{"Windows-1252 letters", "4\xe6\xf8\xe5\xc6\xd8\xc5\r\n", {u"4æøåÆØÅ"_s}}));

TEST(FixedRecord, ColumnsCountFromOneAndStopAtTheLineEnd)
{
    // The second argument is the line number; only the text matters for the column reads below.
    const FixedRecord r(QStringLiteral("5209101"), 3);
    EXPECT_EQ(r.tag(), u'5');
    EXPECT_EQ(r.columns(2, 3), u"20"_s);
    // Columns 6 to 8 of the seven characters "5209101" hold only columns 6 and 7, so "01"; a range
    // wholly past the end gives an empty string.
    EXPECT_EQ(r.columns(6, 8), u"01"_s);
    EXPECT_EQ(r.columns(9, 14), QString());
    EXPECT_EQ(r.from(4), u"9101"_s);
    // An empty line has no tag: tag() returns a null QChar, which differs from every tag
    // character.
    EXPECT_TRUE(FixedRecord(QString(), 1).tag().isNull());
}

TEST(FixedColumnText, ComposesWindows1252WithCrLf)
{
    EXPECT_EQ(FixedColumnText::compose({u"0007"_s, u"1Å"_s}), QByteArray("0007\r\n1\xc5\r\n"));
    EXPECT_EQ(FixedColumnText::padRight(u"ØSTER"_s, 10), u"ØSTER     "_s);
    // padRight never cuts: a text longer than the width comes back whole.
    EXPECT_EQ(FixedColumnText::padRight(u"ABCDEFGHIJKL"_s, 10), u"ABCDEFGHIJKL"_s);
    EXPECT_EQ(FixedColumnText::zeroPadded(u"7"_s, 3), u"007"_s);
    EXPECT_EQ(FixedColumnText::zeroPadded(u"1234"_s, 3), u"1234"_s);
    // zeroPadded pads only digits: "A7" comes back as it stands.
    EXPECT_EQ(FixedColumnText::zeroPadded(u"A7"_s, 3), u"A7"_s);
}

struct RawCase {
    const char *why;
    QString raw;
    ColumnDef field;
    std::optional<Value> stored;
};

class RawValues : public ::testing::TestWithParam<RawCase> {};

TEST_P(RawValues, ConvertByTheFieldsType)
{
    const std::optional<Value> v = convertRaw(GetParam().raw, GetParam().field);
    ASSERT_EQ(v.has_value(), GetParam().stored.has_value()) << GetParam().why;
    if (v) {
        // Compared only when a value is expected; nullopt means convertRaw refused the text.
        EXPECT_EQ(*v, *GetParam().stored) << GetParam().why;
    }
}

// Takes the column by value and returns a changed copy, so the shared smallint stays nullable.
ColumnDef notNull(ColumnDef c)
{
    c.notNull = true;
    return c;
}

const ColumnDef smallint = field(u"Uge"_s, FieldType::Integer);
const ColumnDef money = field(u"Kl_P"_s, FieldType::Currency);

INSTANTIATE_TEST_SUITE_P(
    Cases, RawValues,
    ::testing::Values(
        RawCase{"a text field takes the characters as they stand", u" 9 "_s, textField(u"KK"_s, 2), Value(u" 9 "_s)},
        RawCase{"blanks around a number are dropped", u" 15"_s, smallint, Value(15)},
        RawCase{"a blank number is Null where Null is allowed", u"   "_s, smallint, Value()},
        RawCase{"a blank number in a required field is refused", u"  "_s, notNull(smallint), std::nullopt},
        RawCase{"letters are no number, never a silent 0", u"1O"_s, smallint, std::nullopt},
        RawCase{"a space inside a number is refused", u"1 5"_s, smallint, std::nullopt},
        RawCase{"beyond the field's range", u"99999"_s, smallint, std::nullopt},
        RawCase{"a byte is 0 to 255", u"-1"_s, field(u"B"_s, FieldType::Byte), std::nullopt},
        RawCase{"a whole-number field takes no decimals", u"1,5"_s, smallint, std::nullopt},
        RawCase{"money takes a decimal comma", u"12,50"_s, money, Value(12.5)},
        RawCase{"a yes/no field takes a number", u"-1"_s, field(u"F"_s, FieldType::YesNo), Value(true)},
        RawCase{"a yes/no field takes no other word", u"måske"_s, field(u"F"_s, FieldType::YesNo), std::nullopt},
        RawCase{"a date field takes a date", u"15-05-2015"_s, field(u"D"_s, FieldType::DateTime),
                Value(QDate(2015, 5, 15))},
        RawCase{"and no impossible one", u"31-02-2015"_s, field(u"D"_s, FieldType::DateTime), std::nullopt}));

} // namespace
