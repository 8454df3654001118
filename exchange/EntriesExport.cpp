#include "exchange/EntriesExport.h"

#include "exchange/FixedColumnText.h"
#include "shell/Session.h"
#include "support/AppFolder.h"
#include "support/Busy.h"
#include "support/Cp1252.h"
#include "support/DriveMap.h"
#include "support/FileNames.h"
#include "support/Messages.h"
#include "support/WorkFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace devires {

namespace {

using FixedColumnText::padRight;
using FixedColumnText::zeroPadded;

QChar flag(const Value &v, char16_t letter)
{
    return v.toBool() ? QChar(letter) : QChar(u' ');
}

// A class as its decimal text, a space when Null.
void appendClass(QString &line, const Value &v)
{
    if (v.isNull())
        line += u' ';
    else
        line += QString::number(v.toInt());
}

// The columns of an entry record, in the order of the select below.
QString entryRecord(const Statement &r)
{
    QString line;
    line.reserve(40);
    line += u'1';
    line += zeroPadded(r.value(0).toText(), 2);
    line += zeroPadded(r.value(1).toText(), 2);
    line += r.value(2).toText();
    line += flag(r.value(3), u'S');
    for (int i = 4; i <= 7; ++i)
        appendClass(line, r.value(i));
    line += flag(r.value(8), u'P');
    line += flag(r.value(9), u'E');
    line += flag(r.value(10), u'Z');
    line += flag(r.value(11), u'R');
    line += padRight(r.value(12).toText(), 10);
    line += flag(r.value(13), u'X');
    return line;
}

// False, with *error naming the record and the field, when the text holds a
// character that the file's code page cannot carry, or a control character
// that no field of the file holds: such a text is never written as "?" in
// its place.
bool carries(const QString &record, const char *field, const QString &text, QString *error)
{
    QString character;
    if (const qsizetype control = FixedColumnText::firstControl(text); control >= 0)
        character = FixedColumnText::controlName(text[control]);
    else if (const QString refused = Cp1252::firstUnencodable(text); !refused.isEmpty())
        character = QStringLiteral("tegnet \"%1\"").arg(refused);
    else
        return true;
    *error = QStringLiteral("%1 kan ikke eksporteres: feltet %2 har %3, som filen til foreningsprogrammet "
                            "ikke kan rumme. Der er ikke skrevet nogen fil.")
                 .arg(record, QLatin1String(field), character);
    return false;
}

// The texts of an entry record (the select below) that the file carries.
bool entryCarried(const Statement &r, QString *error)
{
    const QString record = QStringLiteral("Ringnummer %1").arg(FixedColumnText::shown(r.value(2).toText()));
    return carries(record, "Farvekode", r.value(1).toText(), error)
        && carries(record, "Ringnummer", r.value(2).toText(), error)
        && carries(record, "Forening", r.value(12).toText(), error);
}

} // namespace

std::optional<QStringList> EntriesExport::lines(Database &db, int week, QString *loftNumber, QString *error)
{
    const auto fail = [&] {
        *error = db.lastError().description;
        return std::nullopt;
    };
    const auto general = db.select(QStringLiteral("SELECT Slagnr, Foreningsnr FROM Generelt ORDER BY rowid LIMIT 1"));
    if (!general)
        return fail();
    if (general->empty()) {
        *error = QStringLiteral("Tabellen Generelt har ingen række.");
        return std::nullopt;
    }
    const Row &g = general->front();
    *loftNumber = g[0].isNull() ? QStringLiteral("000") : zeroPadded(g[0].toText(), 3);
    const QString loftRecord = QStringLiteral("Slaginfo");
    if (!carries(loftRecord, "Slagnr", *loftNumber, error) || !carries(loftRecord, "Foreningsnr", g[1].toText(), error))
        return std::nullopt;
    QStringList out{QStringLiteral("0") + *loftNumber + g[1].toText()};

    // Entries of a race that is not in the programme are not the club's.
    Statement entries = db.prepare(QStringLiteral(
        "SELECT d.Uge, d.Farvekode, d.Ringnummer, d.Sportsdue, d.SektionA, d.SektionB, d.GruppeA, d.GruppeB, d.Pulje,"
        " d.Elite, d.Z_spil, d.R_spil, d.Forening, d.DueMarkering FROM Deltagere AS d INNER JOIN Kapflyvninger AS k"
        " ON d.Uge = k.Uge AND d.Farvekode = k.Farvekode WHERE d.Uge = ?"
        " ORDER BY d.Farvekode, substr(d.Ringnummer, -4), d.Ringnummer"));
    entries.bind(1, week);
    while (entries.next()) {
        if (!entryCarried(entries, error))
            return std::nullopt;
        out << entryRecord(entries);
    }
    Statement games = db.prepare(QStringLiteral(
        "SELECT s.Uge, s.Farvekode FROM Slagspil AS s INNER JOIN Kapflyvninger AS k"
        " ON s.Uge = k.Uge AND s.Farvekode = k.Farvekode WHERE s.Uge = ? ORDER BY s.Farvekode"));
    games.bind(1, week);
    while (games.next()) {
        if (!carries(QStringLiteral("Slagspil i uge %1").arg(week), "Farvekode", games.value(1).toText(), error))
            return std::nullopt;
        out << QStringLiteral("2") + zeroPadded(games.value(0).toText(), 2) + zeroPadded(games.value(1).toText(), 2);
    }
    for (const Statement *st : {&entries, &games}) {
        if (!st->isValid() || st->error()) {
            *error = st->error().description;
            return std::nullopt;
        }
    }
    return out;
}

Outcome EntriesExport::clearDiskette(const QString &drive, const QString &localRoot)
{
    // A drive mapped to the program folder, or to any folder that holds the
    // program's files or a database, is never emptied, whatever the answer
    // would be: the question is not even asked.
    const QString programFile = AppFolder::firstProgramFile(localRoot);
    const bool programFolder = QFileInfo(localRoot).canonicalFilePath() == QFileInfo(m_session.appFolder).canonicalFilePath();
    if (programFolder || !programFile.isEmpty())
        return Outcome::refused(
            AppFolder::notEmptiedText(drive, programFile.isEmpty() ? FileNames::MemberDb : programFile)
            + QStringLiteral(", og der er ikke eksporteret noget."));
    const QDir root(localRoot);
    const QDir::Filters files = QDir::Files | QDir::Hidden | QDir::System;
    if (root.entryList(files).isEmpty())
        return Outcome::done();
    if (!m_messages.askBeforeDeleting(QStringLiteral("Overskriv"),
                                      QStringLiteral("Diskette er ikke tom. Ønskes diskette overskrevet?"), Messages::Yes))
        return Outcome::refused(QString());
    // Only the root is cleared; folders on the diskette are not entered.
    for (const QString &name : root.entryList(files)) {
        QFile file(root.filePath(name));
        if (!file.remove())
            return Outcome::failed(
                QStringLiteral("Filen %1 kunne ikke slettes. (%2)").arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
    }
    return Outcome::done();
}

Outcome EntriesExport::run(const QString &weekText, const QString &folder)
{
    m_fileName.clear();
    if (weekText.isEmpty())
        return Outcome::refused(QStringLiteral("Angiv uge."));
    bool isNumber = false;
    const int week = weekText.toInt(&isNumber);
    if (!isNumber || week < 0)
        return Outcome::refused(QStringLiteral("Angiv uge."));
    BusyScope busy;
    m_session.currentWeek = week;

    // The separator of the folder's own kind, so the name shown reads right.
    const QChar separator = DriveMap::hasDrive(folder) || folder.contains(u'\\') ? u'\\' : u'/';
    const QString place = folder.endsWith(separator) ? folder : folder + separator;
    const DriveMap drives = DriveMap::fromConfig(m_session.filePath(QStringLiteral("CONFIG.INI")));
    QString error;
    const std::optional<QString> localFolder = drives.toLocal(place);
    if (!localFolder)
        return Outcome::failed(DriveMap::notReadyText(place.front()));
    if (!QFileInfo(*localFolder).isDir())
        return Outcome::failed(QStringLiteral("Mappen %1 findes ikke.").arg(place));
    if (place.toUpper() == QLatin1String("A:\\")) {
        if (Outcome cleared = clearDiskette(place.left(2).toUpper(), *localFolder); !cleared.ok())
            return cleared;
    }

    QString loftNumber;
    const std::optional<QStringList> records = lines(m_session.memberDb, week, &loftNumber, &error);
    if (!records)
        return Outcome::failed(error);
    // The loft number comes from a file; it must not lead the file elsewhere.
    static const QRegularExpression unsafe(QStringLiteral("[/\\\\:*?\"<>|]|^\\.\\.?$"));
    if (loftNumber.contains(unsafe))
        return Outcome::failed(QStringLiteral("Slagnummeret \"%1\" kan ikke bruges i et filnavn.").arg(loftNumber));
    const QString name = QStringLiteral("ANM") + loftNumber + zeroPadded(QString::number(week), 2) + QStringLiteral(".TXT");
    m_fileName = place + name;
    const QString target = QDir(*localFolder).filePath(name);
    if (QFileInfo::exists(target)
        && !m_messages.askYesNo(QStringLiteral("Overskriv"),
                                QStringLiteral("Filen ") + m_fileName + QStringLiteral(" findes allerede. Ønskes filen overskrevet?"),
                                Messages::Yes))
        return Outcome::refused(QString());
    if (!writeFileWhole(target, FixedColumnText::compose(*records), &error, m_medium))
        return Outcome::failed(error);
    return Outcome::done(QStringLiteral("Eksport færdig. Data eksporteret til ") + m_fileName + u'.');
}

} // namespace devires
