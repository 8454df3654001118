#include "database/Repair.h"

#include "database/Database.h"
#include "support/FileReplace.h"
#include "database/SqlText.h"
#include "support/AppFolder.h"
#include "support/Messages.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>

namespace devires {

namespace {

const QString FailureText = QStringLiteral("Fejl ved reparation af database.");

struct Salvage {
    qint64 saved = 0;
    qint64 expected = -1; // -1: the damaged table cannot even be counted
    bool complete = true;
};

// Copies the readable rows of one table from the damaged database into the
// fresh one. A scan that meets a damaged page goes on past
// it from ever larger row ids, so rows behind the damage are saved too.
Salvage salvageTable(Database &damaged, Database &fresh, const QString &table, const QStringList &columns)
{
    Salvage result;
    const Value count = damaged.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(sqlIdentifier(table)));
    if (!damaged.lastError())
        result.expected = count.toInt();

    QStringList quoted;
    for (const QString &c : columns)
        quoted << sqlIdentifier(c);
    const QString list = quoted.join(QStringLiteral(", "));
    Statement insert = fresh.prepare(QStringLiteral("INSERT INTO main.%1 (%2) VALUES (%3)")
                                         .arg(sqlIdentifier(table), list,
                                              QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))));
    qint64 from = std::numeric_limits<qint64>::min();
    qint64 step = 1;
    int probes = 0;
    while (probes < 64) {
        Statement scan = damaged.prepare(QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid >= ? ORDER BY rowid")
                                           .arg(list, sqlIdentifier(table)));
        scan.bind(1, Value(from));
        qint64 last = from;
        bool any = false;
        while (scan.next()) {
            any = true;
            last = scan.value(0).toInt();
            insert.reset();
            for (int i = 0; i < columns.size(); ++i)
                insert.bind(i + 1, scan.value(i + 1));
            if (insert.run())
                ++result.saved;
            else
                result.complete = false;
        }
        if (!scan.error())
            break; // reached the end
        result.complete = false;
        // Skip past the damage: just after the last good row, then further and further.
        if (any)
            step = 1;
        if (last == std::numeric_limits<qint64>::min())
            last = 0;
        from = last + step;
        step *= 2;
        ++probes;
    }
    if (result.expected >= 0 && result.saved < result.expected)
        result.complete = false;
    return result;
}

QString damagedName(const QString &memberPath)
{
    const QFileInfo info(memberPath);
    return info.dir().filePath(QStringLiteral("%1-beskadiget-%2.%3")
                                   .arg(info.completeBaseName(),
                                        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")),
                                        info.suffix()));
}

// Reads every readable row of the damaged file into workPath, a copy of the
// template. Fills the report's list of tables that lost rows.
bool salvageInto(const QString &damagedPath, const QString &workPath, RepairReport &report, QString &error)
{
    Database damaged, fresh;
    if (!damaged.open(damagedPath)) {
        error = damaged.lastError().description;
        return false;
    }
    if (!fresh.open(workPath)) {
        error = fresh.lastError().description;
        return false;
    }
    Transaction tx(fresh);
    for (const QString &table : fresh.tableNames()) {
        if (!damaged.hasTable(table))
            continue;
        QStringList shared;
        const auto damagedColumns = damaged.columns(table);
        for (const ColumnDef &c : fresh.columns(table))
            for (const ColumnDef &d : damagedColumns)
                if (d.name.compare(c.name, Qt::CaseInsensitive) == 0)
                    shared << c.name;
        if (shared.isEmpty())
            continue;
        // The template's own rows give way to the saved ones.
        fresh.execute(QStringLiteral("DELETE FROM main.%1").arg(sqlIdentifier(table)));
        const Salvage s = salvageTable(damaged, fresh, table, shared);
        if (!s.complete) {
            report.lostRows << (s.expected >= 0 ? QStringLiteral("%1: %2 rækker").arg(table).arg(s.expected - s.saved)
                                                : QStringLiteral("%1: et ukendt antal rækker").arg(table));
        }
    }
    if (!tx.commit()) {
        error = fresh.lastError().description;
        return false;
    }
    return true;
}

} // namespace

bool RepairDatabase(const QString &appFolder, Messages &messages, RepairReport *reportOut)
{
    RepairReport report;
    const QString memberPath = AppFolder::filePath(appFolder, QStringLiteral("medldata.mdb"));
    const QString workPath = AppFolder::filePath(appFolder, QStringLiteral("tempdata.mdb"));
    const QString templatePath = AppFolder::filePath(appFolder, QStringLiteral("TOM.MDB"));

    const auto fail = [&](const QString &detail) {
        QFile::remove(workPath);
        messages.error(detail.isEmpty() ? FailureText : FailureText + QStringLiteral("\r\n\r\n") + detail);
        if (reportOut)
            *reportOut = report;
        return false;
    };

    if (QFile::exists(workPath) && !QFile::remove(workPath))
        return fail(QStringLiteral("Filen %1 kunne ikke slettes.").arg(workPath));

    bool sound = false;
    {
        Database db;
        if (!db.open(memberPath))
            return fail(db.lastError().description);
        sound = db.integrityCheck();
        // Compacting writes a fresh file page by page; a damaged file that the
        // engine can still read through is compacted as well.
        if (sound && !db.execute(QStringLiteral("VACUUM INTO ?"), {workPath}))
            sound = false;
    }

    if (sound) {
        report.compacted = true;
    } else {
        QFile::remove(workPath);
        if (!QFile::exists(templatePath))
            return fail(QStringLiteral("Skabelonen %1 findes ikke.").arg(templatePath));
        QString error;
        if (!copyFileOver(templatePath, workPath, &error))
            return fail(error);
        if (!salvageInto(memberPath, workPath, report, error))
            return fail(error);
        report.salvaged = true;
        // Keep the damaged original under a name that says what it is.
        report.damagedCopy = damagedName(memberPath);
        if (!QFile::copy(memberPath, report.damagedCopy))
            return fail(QStringLiteral("Den beskadigede database kunne ikke gemmes som %1.").arg(report.damagedCopy));
    }

    QString error;
    if (!replaceFile(workPath, memberPath, &error))
        return fail(error);

    if (report.salvaged) {
        QString text = QStringLiteral("Databasen var beskadiget. De rækker, der kunne læses, er reddet.");
        if (report.lostRows.isEmpty())
            text += QStringLiteral("\r\n\r\nAlle rækker kunne læses.");
        else
            text += QStringLiteral("\r\n\r\nRækker, der ikke kunne reddes:\r\n") + report.lostRows.join(QStringLiteral("\r\n"));
        text += QStringLiteral("\r\n\r\nDen beskadigede database er gemt som %1.").arg(QFileInfo(report.damagedCopy).fileName());
        messages.info(text, Messages::Icon::Exclamation);
    }
    if (reportOut)
        *reportOut = report;
    return true;
}

} // namespace devires
