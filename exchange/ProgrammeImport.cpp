/*
 * Imports the club program's fixed-column programme file. run opens the file through ClubFile,
 * which gives the records, the identity and an undo point. It then writes the identity and asks
 * the season-start question. Inside one write transaction, readBody empties the tables the file
 * replaces, seeds the single-row tables, and sends each record from the third on, by its tag, to a
 * helper that fills one RecordWriter per table. Only a Done body is committed; after that the
 * settings are reloaded, the race and pigeon notices are emitted and the undo point is handed on.
 */
#include "exchange/ProgrammeImport.h"

#include "database/Settings.h"
#include "exchange/ClubFile.h"
#include "exchange/RecordWriter.h"
#include "shell/Session.h"
#include "support/Busy.h"
#include "support/Messages.h"

#include <QDate>

namespace devires {

namespace {

// A two-digit year 00-29 is 2000-2029, 30-99 is 1930-1999.
int fullYear(int twoDigits)
{
    // For example, 24 gives 2024, 29 gives 2029 and 30 gives 1930.
    return twoDigits < 30 ? 2000 + twoDigits : 1900 + twoDigits;
}

bool wholeNumber(const QString &text, int *n)
{
    // A leading minus is accepted, so callers range-check the result themselves; a leading plus is
    // refused even though toInt would take it.
    bool ok = false;
    *n = text.trimmed().toInt(&ok);
    return ok && !text.trimmed().startsWith(u'+');
}

QString badValue(const FixedRecord &r, const QString &field, const QString &characters)
{
    return RecordWriter::badValue(r.lineNumber(), field, characters);
}

// The five limits of a marking-limit record into the one Markering row.
bool markingLimits(RecordWriter &w, const FixedRecord &r)
{
    w.start(r);
    // The chain stops at the first field that cannot take its two columns; updateFirst then writes
    // all five to the one Markering row that readBody inserted.
    return w.raw(QStringLiteral("Sport_ZEF_L"), r.columns(2, 3)) && w.raw(QStringLiteral("Sport_ZEF_M"), r.columns(4, 5))
        && w.raw(QStringLiteral("Sport_ZEF"), r.columns(6, 7)) && w.raw(QStringLiteral("Sport_Sektion"), r.columns(8, 9))
        && w.raw(QStringLiteral("Sport_Privat"), r.columns(10, 11)) && w.updateFirst();
}

// The seventeen amounts of a stake record, three columns each from column 3.
bool stakes(RecordWriter &w, const FixedRecord &r, const QString &regi)
{
    // Built once: A_Klasse1-6, B_Klasse1-6 and then the five class and loft-game fields, seventeen
    // in all, in the file's column order.
    static const QStringList fields = [] {
        QStringList f;
        for (const char *set : {"A", "B"})
            for (int k = 1; k <= 6; ++k)
                f << QStringLiteral("%1_Klasse%2").arg(QLatin1String(set)).arg(k);
        f << QStringLiteral("Kl_P") << QStringLiteral("Kl_E") << QStringLiteral("Kl_Z") << QStringLiteral("Kl_R")
          << QStringLiteral("Slagspil");
        return f;
    }();
    w.start(r);
    for (int i = 0; i < fields.size(); ++i) {
        // Field i takes columns 3+3i to 5+3i: A_Klasse1 takes 3-5 and Slagspil (i = 16) takes
        // 51-53, which is why readBody requires 53 characters.
        if (!w.raw(fields[i], r.columns(3 + 3 * i, 5 + 3 * i)))
            return false;
    }
    // Regi chooses which of the two Indskud rows seeded by readBody receives the amounts.
    return w.updateFirst(QStringLiteral("Regi"), Value(regi));
}

bool station(RecordWriter &w, const FixedRecord &r, QString *error)
{
    w.start(r);
    w.set(QStringLiteral("Nr"), Value(r.columns(2, 4).trimmed()));
    const QString distance = r.columns(5, 11);
    // Seven zeros mean no distance and store Null rather than 0.
    if (distance == QLatin1String("0000000")) {
        w.set(QStringLiteral("Afstand"), Value());
    } else {
        int metres = 0;
        // The space check comes first because wholeNumber trims, so " 12345 " would otherwise
        // pass. Example: "0012345" is 12345 metres, stored as 12.345.
        if (distance.contains(u' ') || !wholeNumber(distance, &metres) || metres < 0) {
            *error = badValue(r, QStringLiteral("Afstand"), distance);
            return false;
        }
        // The file gives metres, the table kilometres.
        w.set(QStringLiteral("Afstand"), Value(metres / 1000.0));
    }
    w.set(QStringLiteral("Navn"), Value(r.from(12).trimmed()));
    return w.insert();
}

// A flag column: any character but a space sets the field; a space leaves it.
void flag(RecordWriter &w, const FixedRecord &r, int column, const QString &field)
{
    // A field left unset is not named in the INSERT, so its column takes the table's default.
    if (r.columns(column, column) != QLatin1String(" "))
        w.set(field, Value(true));
}

// Three spaces are Null, anything else raw.
bool limit(RecordWriter &w, const FixedRecord &r, int first, const QString &field)
{
    const QString text = r.columns(first, first + 2);
    // Three blanks are stored as Null directly, without going through convertRaw.
    if (text == QLatin1String("   ")) {
        w.set(field, Value());
        return true;
    }
    return w.raw(field, text);
}

bool race(RecordWriter &w, const FixedRecord &r, QString *error)
{
    w.start(r);
    // Week and colour code go through raw; on failure the reason stays in the writer, which
    // readBody reports when *error is empty.
    if (!w.raw(QStringLiteral("Uge"), r.columns(2, 3)) || !w.raw(QStringLiteral("Farvekode"), r.columns(4, 5)))
        return false;
    w.set(QStringLiteral("Station"), EmptyToNull(Value(r.columns(6, 8).trimmed())));

    const QString date = r.columns(9, 14);
    // Six blanks leave Slipdato unset. Otherwise columns 9-10 are the day, 11-12 the month and
    // 13-14 a two-digit year, expanded by fullYear.
    if (date != QLatin1String("      ")) {
        int day = 0, month = 0, year = 0;
        const QDate d = wholeNumber(r.columns(9, 10), &day) && wholeNumber(r.columns(11, 12), &month)
                && wholeNumber(r.columns(13, 14), &year)
            ? QDate(fullYear(year), month, day)
            : QDate();
        // QDate refuses impossible days and months; the year range check also refuses "-1", which
        // wholeNumber lets through.
        if (!d.isValid() || year < 0 || year > 99) {
            *error = badValue(r, QStringLiteral("Slipdato"), date);
            return false;
        }
        w.set(QStringLiteral("Slipdato"), Value(d));
    }
    if (r.columns(15, 18) != QLatin1String("    "))
        w.set(QStringLiteral("Sliptid"), Value(r.columns(15, 16).trimmed() + u':' + r.columns(17, 18).trimmed()));
    w.set(QStringLiteral("LMU"), EmptyToNull(Value(r.columns(19, 19).trimmed())));
    const char *flags[] = {"Kl_P", "Kl_E", "Kl_Z", "Kl_R", "Slagspil_S", "Slagspil_A", "Slagspil_U", "Slagspil_X"};
    for (int i = 0; i < 8; ++i)
        flag(w, r, 20 + i, QString::fromLatin1(flags[i]));
    if (!w.raw(QStringLiteral("Gebyr"), r.columns(28, 33)) || !w.raw(QStringLiteral("Tillæg_Due"), r.columns(34, 39))
        || !w.raw(QStringLiteral("Tillæg_Fast"), r.columns(40, 45)))
        return false;
    // The later columns came with later versions of the club program.
    if (r.length() >= 48 && !w.raw(QStringLiteral("GratisDuer"), r.columns(46, 48)))
        return false;
    // Each later group is read only when the record is long enough to hold all of it: 48 for
    // GratisDuer, 54 for the limits in 49-54, and 63 for MaxAntMark and GebyrSlag in 55-63.
    if (r.length() >= 54
        && (!limit(w, r, 49, QStringLiteral("MaxAntDuer")) || !limit(w, r, 52, QStringLiteral("MaxAntSport"))))
        return false;
    if (r.length() >= 63
        && (!limit(w, r, 55, QStringLiteral("MaxAntMark")) || !w.raw(QStringLiteral("GebyrSlag"), r.columns(58, 63))))
        return false;
    return w.insert();
}

bool pigeon(RecordWriter &w, const FixedRecord &r)
{
    // A blank column 14 skips the record, writing nothing and raising no error.
    if (r.columns(14, 14) == QLatin1String(" "))
        return true;
    w.start(r);
    if (!w.raw(QStringLiteral("Ringnummer"), r.columns(2, 12)))
        return false;
    w.set(QStringLiteral("Køn"), EmptyToNull(Value(r.columns(13, 13).trimmed())));
    w.set(QStringLiteral("Aktiv"), Value(true));
    return w.insert();
}

bool section(Database &db, const FixedRecord &r, QString *error)
{
    QString sektion = r.columns(2, 3);
    // A shorter value is padded with leading zeros: "5" becomes "05".
    if (sektion.size() < 2)
        sektion.prepend(QString(2 - sektion.size(), u'0'));
    if (QString refused = RecordWriter::controlIn(r.lineNumber(), QStringLiteral("Sektion"), sektion); !refused.isEmpty()) {
        *error = refused;
        return false;
    }
    // Updates the first Generelt row, or inserts a row holding only Sektion when the table has
    // none; the error text carries the record's line.
    const bool ok = db.execute(QStringLiteral("UPDATE Generelt SET Sektion = ? WHERE rowid ="
                                              " (SELECT rowid FROM Generelt ORDER BY rowid LIMIT 1)"),
                               {Value(sektion)})
        && (db.changes() > 0 || db.execute(QStringLiteral("INSERT INTO Generelt (Sektion) VALUES (?)"), {Value(sektion)}));
    if (!ok)
        *error = QStringLiteral("Linje %1: %2").arg(r.lineNumber()).arg(db.lastError().description);
    return ok;
}

} // namespace

ProgrammeImport::BodyEnd ProgrammeImport::readBody(const QList<FixedRecord> &records, bool seasonStart)
{
    Database &db = m_session.memberDb;
    BodyEnd end;
    // Both lambdas set the shared `end` and return a copy of it, so a reloadSettings set by an
    // earlier record survives a later rejection.
    const auto failed = [&](const QString &error) {
        end.kind = BodyEnd::Kind::Failed;
        end.error = error;
        return end;
    };
    const auto rejected = [&](bool reload) {
        end.kind = BodyEnd::Kind::Rejected;
        end.reloadSettings = end.reloadSettings || reload;
        return end;
    };

    QStringList clear;
    // Entries, loft games and race comments are removed only at season start; the other five
    // tables are always replaced.
    if (seasonStart)
        clear << QStringLiteral("Deltagere") << QStringLiteral("Slagspil") << QStringLiteral("Kapflyvninger_X");
    clear << QStringLiteral("Duer") << QStringLiteral("Kapflyvninger") << QStringLiteral("Stationer")
          << QStringLiteral("Indskud") << QStringLiteral("Markering");
    for (const QString &table : std::as_const(clear)) {
        if (!db.execute(QStringLiteral("DELETE FROM ") + table))
            return failed(db.lastError().description);
    }
    // The Markering row and the ZEF and Sektion Indskud rows must exist before any record, because
    // limit and stake records only update; a file without such records leaves these defaults in
    // place.
    if (!db.execute(QStringLiteral("INSERT INTO Markering DEFAULT VALUES"))
        || !db.execute(QStringLiteral("INSERT INTO Indskud (Regi) VALUES ('ZEF')"))
        || !db.execute(QStringLiteral("INSERT INTO Indskud (Regi) VALUES ('Sektion')")))
        return failed(db.lastError().description);

    // Each table gets its own writer, so each keeps its own column list and prepared statements
    // across records.
    RecordWriter limits(db, QStringLiteral("Markering"));
    RecordWriter stakeRows(db, QStringLiteral("Indskud"));
    RecordWriter stations(db, QStringLiteral("Stationer"));
    RecordWriter races(db, QStringLiteral("Kapflyvninger"));
    RecordWriter pigeons(db, QStringLiteral("Duer"));
    QString error;
    // Records 0 and 1 are the headers, already read as the identity.
    for (qsizetype i = 2; i < records.size(); ++i) {
        const FixedRecord &r = records[i];
        switch (r.tag().unicode()) {
        case u'2':
            if (r.length() < 11)
                return rejected(true);
            if (!markingLimits(limits, r))
                return failed(limits.error());
            end.reloadSettings = true;
            break;
        case u'3': {
            if (r.length() < 53)
                return rejected(true);
            const QString letter = r.columns(2, 2).toUpper();
            // The letter is case-insensitive: D fills the ZEF row, S fills the Sektion row, and
            // any other letter rejects the file.
            if (letter != QLatin1String("D") && letter != QLatin1String("S"))
                return rejected(false);
            if (!stakes(stakeRows, r, letter == QLatin1String("D") ? QStringLiteral("ZEF") : QStringLiteral("Sektion")))
                return failed(stakeRows.error());
            end.reloadSettings = true;
            break;
        }
        case u'4':
            if (r.length() < 11)
                return rejected(false);
            if (!station(stations, r, &error))
                return failed(error.isEmpty() ? stations.error() : error);
            break;
        case u'5':
            if (r.length() < 45)
                return rejected(false);
            if (!race(races, r, &error))
                return failed(error.isEmpty() ? races.error() : error);
            break;
        case u'6':
            if (r.length() < 14)
                return rejected(false);
            if (!pigeon(pigeons, r))
                return failed(pigeons.error());
            break;
        case u'7':
            if (r.length() >= 2 && !section(db, r, &error))
                return failed(error);
            break;
        default:
            break; // other tags and empty lines are not ours
        }
    }
    return end;
}

Outcome ProgrammeImport::run(const QString &fileName, bool seasonStart)
{
    BusyScope busy;
    QList<FixedRecord> records;
    LoftIdentity identity;
    // Declared before the open, so every early return destroys it, and its destructor removes a
    // staged copy that was never kept.
    ImportUndo::UndoPoint undo;
    if (Outcome opened = ClubFile::open(m_session, m_messages, fileName, &records, &identity, &undo); !opened.ok())
        return opened;
    Database &db = m_session.memberDb;
    QString error;
    // The identity is written before the season-start question and stays
    // whatever the answer; without the question it goes with the body.
    if (seasonStart) {
        // At season start the identity is written outside the transaction and before the question,
        // so it stays even after a No.
        if (!LoftIdentityCheck::write(db, identity, &error))
            return Outcome::failed(error);
        if (!m_messages.askYesNo(QStringLiteral("Sæsonstart"),
                                 QStringLiteral("Ved sæsonstart slettes alle anmeldelser fra databasen. Ønsker du at fortsætte?"),
                                 Messages::No))
            return Outcome::refused(QString());
    }

    BodyEnd end;
    {
        // The write lock first, as every writer takes it: an import of another
        // program meanwhile is waited for, then refused as the database in use.
        Transaction tx(db, Transaction::Lock::Write);
        if (!tx.isActive())
            return Outcome::failed(db.lastError().description);
        // Without season start the identity is written in the body's transaction and is committed
        // together with the body.
        if (!seasonStart && !LoftIdentityCheck::write(db, identity, &error))
            return Outcome::failed(error);
        end = readBody(records, seasonStart);
        // Only a Done body is committed; a failed commit becomes Failed but keeps reloadSettings.
        if (end.kind == BodyEnd::Kind::Done && !tx.commit())
            end = {BodyEnd::Kind::Failed, end.reloadSettings, db.lastError().description};
    }
    // A confirmed identity stays whatever the body held.
    if (end.kind != BodyEnd::Kind::Done && !seasonStart)
        LoftIdentityCheck::write(db, identity, &error);
    // Stakes and limits are read again after every import that changed
    // them, including the defaults of a file without such records; after a
    // rejection they are as before, and reading them again does no harm.
    if (end.kind == BodyEnd::Kind::Done || end.reloadSettings)
        LoadSettings(db, m_session.settings, m_messages);
    switch (end.kind) {
    case BodyEnd::Kind::Done:
        // The week first, so the pigeon lists refill for the race shown after it.
        Q_EMIT m_session.notices.racesChanged();
        Q_EMIT m_session.notices.pigeonsChanged();
        // Only this path hands the undo point on; on every other path it is destroyed when run
        // returns.
        return ClubFile::committed(undo);
    case BodyEnd::Kind::Rejected: return Outcome::refused(ClubFile::InvalidFormat);
    case BodyEnd::Kind::Failed: break;
    }
    return Outcome::failed(end.error);
}

} // namespace devires
