#include "ExchangeFixture.h"

#include "exchange/ResultsImport.h"

using namespace Qt::StringLiterals;

namespace {

// A result record of 73 characters: week 20, race 91, the speed (columns
// 6-12), ring 123 15 0456, loft 007, places and counts, station 001 and the
// section points (columns 63-73).
QString result(const QString &speed = u"1234?56"_s, const QString &points = u"00012,34567"_s)
{
    return u"92091"_s + speed + u"123150456007    1   12    3  250   10 1200   80001"_s + points;
}

class ResultsImportTest : public ExchangeFixture {
protected:
    Outcome import(const QStringList &body)
    {
        return ResultsImport(session, messages).run(writeFile(QStringList{ClubHeader, LoftHeader} + body, u"RES.TXT"_s));
    }
    Value stat(const QString &field) { return scalar(u"SELECT \"%1\" FROM Statistik"_s.arg(field)); }
};

TEST_F(ResultsImportTest, ResultRecordsReplaceTheResults)
{
    ASSERT_EQ(result().size(), 73);
    ASSERT_TRUE(import({result(), u"5209100115051507"_s, u"6050-20-0010AX"_s}).ok());
    EXPECT_EQ(count(u"Statistik"_s), 1); // the earlier result is gone; tags 5 and 6 are ignored
    EXPECT_EQ(stat(u"Statistiktype"_s).toText(), u"9"_s);
    EXPECT_EQ(stat(u"Uge"_s).toText(), u"20"_s);
    EXPECT_EQ(stat(u"KK"_s).toText(), u"91"_s);
    EXPECT_DOUBLE_EQ(stat(u"Hastighed"_s).toDouble(), 1234.56); // column 10 is not read
    EXPECT_EQ(stat(u"Ringnummer"_s).toText(), u"123-15-0456"_s);
    EXPECT_EQ(stat(u"Kodenr"_s).toInt(), 7);
    EXPECT_EQ(stat(u"Nr egne"_s).toInt(), 1);
    EXPECT_EQ(stat(u"Antal sektion"_s).toInt(), 1200);
    EXPECT_EQ(stat(u"Antal præmier"_s).toInt(), 80);
    EXPECT_EQ(stat(u"Station"_s).toText(), u"001"_s);
    EXPECT_DOUBLE_EQ(stat(u"Sektionspoint"_s).toDouble(), 12.34567);
    // The stored results query joins them to the loft.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Q_Statistik"_s).toInt(), 1);
}

TEST_F(ResultsImportTest, BlankSpeedAndZeroPoints)
{
    ASSERT_TRUE(import({result(u"    7  "_s, u"00000,00000"_s)}).ok());
    EXPECT_TRUE(stat(u"Hastighed"_s).isNull());
    EXPECT_TRUE(stat(u"Sektionspoint"_s).isNull());
}

TEST_F(ResultsImportTest, HeadersOnlyLeaveNoResults)
{
    ASSERT_TRUE(import({}).ok());
    EXPECT_EQ(count(u"Statistik"_s), 0);
}

// Statistik is emptied in the same transaction as the records are read:
// after a bad line the earlier results stay whole.
TEST_F(ResultsImportTest, ABadRecordKeepsTheEarlierResults)
{
    const QString earlier = content().filter(u"Statistik:"_s).join(u'\n');
    const struct {
        const char *why;
        QString line;
        Outcome::Status status;
        QString message;
    } cases[] = {
        {"a record of 72 characters", result().left(72), Outcome::Status::Refused, u"Ugyldigt filformat."_s},
        {"letters in the speed", result(u"12a4,56"_s), Outcome::Status::Failed,
         u"Linje 4: Feltet Hastighed kan ikke have værdien \"12a4,56\"."_s},
        {"a place that is no number", result().replace(24, 5, u"  1x "_s), Outcome::Status::Failed,
         u"Linje 4: Feltet Nr egne kan ikke have værdien \"  1x \"."_s},
    };
    for (const auto &c : cases) {
        const Outcome o = import({result(), c.line});
        EXPECT_EQ(o.status, c.status) << c.why;
        EXPECT_EQ(o.message(), c.message) << c.why;
        EXPECT_EQ(content().filter(u"Statistik:"_s).join(u'\n'), earlier) << c.why;
    }
}

} // namespace
