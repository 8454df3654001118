/*
 * Replaces the rows of Statistik with the result records of a club results file. ClubFile::open
 * reads the file and sets up the undo copy first. Then, inside one write transaction, the loft
 * identity is written, Statistik is emptied, and each record tagged '9' is cut into fixed column
 * ranges and inserted through a single RecordWriter. Plain fields go through RecordWriter::raw.
 * The two comma-decimal fields go through decimal and setDecimal. Any failure returns before the
 * commit, and the identity is then written again outside the transaction.
 */
#include "exchange/ResultsImport.h"

#include "exchange/ClubFile.h"
#include "exchange/RecordWriter.h"
#include "shell/Session.h"
#include "support/Busy.h"

#include <algorithm>

namespace devires {

namespace {

// "1234,56" read with a comma as decimal separator; blanks around the parts
// are dropped. Null for "    ,  ".
std::optional<Value> decimal(const QString &whole, const QString &decimals)
{
    const QString w = whole.trimmed();
    const QString d = decimals.trimmed();
    // Only both parts blank gives a null value. A blank part beside digits counts as 0, so " " and
    // "5" give 0.5.
    if (w.isEmpty() && d.isEmpty())
        return Value();
    const auto digits = [](const QString &s) {
        return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    // Only ASCII digits pass, so "-1" or "1.5" in either part gives nullopt.
    if (!digits(w) || !digits(d))
        return std::nullopt;
    const QString zero = QStringLiteral("0");
    return Value(QStringLiteral("%1.%2").arg(w.isEmpty() ? zero : w, d.isEmpty() ? zero : d).toDouble());
}

// On a bad value, *error names the parts joined by a comma as they stood in the file. The writer's
// own error is left as it was.
bool setDecimal(RecordWriter &w, const FixedRecord &r, const QString &field, const QString &whole,
                const QString &decimals, QString *error)
{
    const std::optional<Value> v = decimal(whole, decimals);
    if (!v) {
        *error = RecordWriter::badValue(r.lineNumber(), field, whole + u',' + decimals);
        return false;
    }
    w.set(field, *v);
    return true;
}

// Fills one Statistik row from a record the caller has checked to be at least 73 characters long.
// On false, either *error is set by a decimal field, or *error is empty and the writer's error is
// set by raw or insert.
bool result(RecordWriter &w, const FixedRecord &r, QString *error)
{
    // Must come before any set or raw: it begins a new row and the line that error messages name.
    w.start(r);
    if (!w.raw(QStringLiteral("Statistiktype"), r.columns(1, 1)) || !w.raw(QStringLiteral("Uge"), r.columns(2, 3))
        || !w.raw(QStringLiteral("KK"), r.columns(4, 5)))
        return false;
    // Column 10 is not read: the club program writes the decimal mark there.
    if (!setDecimal(w, r, QStringLiteral("Hastighed"), r.columns(6, 9), r.columns(11, 12), error))
        return false;
    // The three ring groups are joined with hyphens: "123", "45" and "0678" give "123-45-0678".
    // Because set takes the value as given, only a control character is refused, and only at the
    // insert.
    w.set(QStringLiteral("Ringnummer"),
          Value(r.columns(13, 15) + u'-' + r.columns(16, 17) + u'-' + r.columns(18, 21)));
    static const struct {
        const char16_t *field;
        int first;
    } places[] = {
        {u"Kodenr", 22},       {u"Nr egne", 25},       {u"Antal egne", 30},    {u"Nr forening", 35},
        {u"Antal forening", 40}, {u"Nr sektion", 45}, {u"Antal sektion", 50}, {u"Antal præmier", 55},
    };
    for (const auto &p : places) {
        // Kodenr spans 22–24, because the next group starts at 25. Every other group is five
        // columns wide: 25–29, 30–34, and so on up to Antal præmier at 55–59.
        const int last = p.first == 22 ? 24 : p.first + 4;
        if (!w.raw(QString::fromUtf16(p.field), r.columns(p.first, last)))
            return false;
    }
    if (!w.raw(QStringLiteral("Station"), r.columns(60, 62)))
        return false;
    // Five digits, the mark, then five digits: "00012,34500" sets 12.345. The all-zero text leaves
    // the field unset, so it keeps its default.
    const QString points = r.columns(63, 73);
    if (points != QLatin1String("00000,00000")) {
        if (points.at(5) != u','
            || !setDecimal(w, r, QStringLiteral("Sektionspoint"), points.left(5), points.mid(6), error)) {
            // A wrong mark leaves error empty, so the whole text is named here. A bad digit has
            // already been named by setDecimal.
            if (error->isEmpty())
                *error = RecordWriter::badValue(r.lineNumber(), QStringLiteral("Sektionspoint"), points);
            return false;
        }
    }
    // Can fail with only the writer's error, for example on a control character in Ringnummer.
    return w.insert();
}

} // namespace

// A failed open is returned as it is, before anything in the database is touched.
Outcome ResultsImport::run(const QString &fileName)
{
    BusyScope busy;
    QList<FixedRecord> records;
    LoftIdentity identity;
    ImportUndo::UndoPoint undo;
    if (Outcome opened = ClubFile::open(m_session, m_messages, fileName, &records, &identity, &undo); !opened.ok())
        return opened;

    Database &db = m_session.memberDb;
    // The transaction lives inside the lambda, so it has ended before the identity is written
    // again below.
    const Outcome outcome = [&] {
        // The write lock first, as every writer takes it: an import of another
        // program meanwhile is waited for, then refused as the database in use.
        Transaction tx(db, Transaction::Lock::Write);
        QString error;
        // error is filled only by the identity check. Otherwise the database's last error names
        // the failure, including a transaction that could not start.
        if (!tx.isActive() || !LoftIdentityCheck::write(db, identity, &error)
            || !db.execute(QStringLiteral("DELETE FROM Statistik")))
            return Outcome::failed(error.isEmpty() ? db.lastError().description : error);
        RecordWriter results(db, QStringLiteral("Statistik"));
        // The first two records are never read as results, whatever their tag.
        for (qsizetype i = 2; i < records.size(); ++i) {
            const FixedRecord &r = records[i];
            if (r.tag() != u'9')
                continue;
            // A single short record refuses the whole file. The delete above is never committed.
            if (r.length() < 73)
                return Outcome::refused(ClubFile::InvalidFormat);
            if (!result(results, r, &error))
                return Outcome::failed(error.isEmpty() ? results.error() : error);
        }
        if (!tx.commit())
            return Outcome::failed(db.lastError().description);
        return ClubFile::committed(undo);
    }();
    // A confirmed identity stays whatever the body held.
    if (!outcome.ok()) {
        // Written outside the transaction that was not committed. Its own error is ignored, so the
        // first failure is the one returned.
        QString error;
        LoftIdentityCheck::write(db, identity, &error);
    }
    return outcome;
}

} // namespace devires
