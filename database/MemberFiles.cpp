/*
 * Checks files against the table list of Schema, builds the Danish text for a file the program
 * cannot open, and makes names for work files and kept copies in the program folder. checkTemplate
 * opens the template read-only and stops at the first fault: absent, unreadable, tables missing,
 * version unreadable, version different. Work-file names come from WorkName, and the clean-up
 * takes both the pattern-named leftovers and the plain name of older versions together with its
 * journal.
 */
#include "database/MemberFiles.h"

#include "database/Database.h"
#include "database/Schema.h"
#include "support/AppFolder.h"
#include "support/Clock.h"
#include "support/WorkName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>


namespace devires::MemberFiles {

bool isMemberDatabase(Database &db)
{
    // One table is enough: the loop returns at the first one found, so a file missing some tables
    // still counts as a member database.
    for (const QString &table : Schema::tableNames())
        if (db.hasTable(table))
            return true;
    return false;
}

Outcome checkTemplate(const QString &templatePath)
{
    const QString name = QDir::toNativeSeparators(templatePath);
    // Each check returns Refused at once, so only the first fault found is reported.
    if (!QFile::exists(templatePath))
        return Outcome::refused(QStringLiteral("Skabelonen %1 findes ikke. Installer programmet igen.").arg(name));
    Database db;
    if (!db.openReadOnly(templatePath))
        return Outcome::refused(
            QStringLiteral("Skabelonen %1 kan ikke læses. Installer programmet igen.").arg(name),
            db.lastError().description);
    QStringList missing;
    // Every missing table is collected, so the text names them all, joined by ", ".
    for (const QString &table : Schema::tableNames())
        if (!db.hasTable(table))
            missing << table;
    if (!missing.isEmpty())
        return Outcome::refused(QStringLiteral("Skabelonen %1 er ufuldstændig: tabellen %2 mangler. Installer programmet igen.")
                                    .arg(name, missing.join(QStringLiteral(", "))));
    const std::optional<int> version = Schema::readVersion(db);
    // An unreadable version takes its detail from the connection's last error.
    if (!version)
        return Outcome::refused(
            QStringLiteral("Skabelonens version kan ikke læses i %1. Installer programmet igen.").arg(name),
            db.lastError().description);
    // Any difference, older or newer, is refused.
    if (*version != Schema::CurrentVersion)
        return Outcome::refused(QStringLiteral("Skabelonen %1 har version %2, men programmet bruger version %3. "
                                               "Installer programmet igen.")
                                    .arg(name)
                                    .arg(*version)
                                    .arg(Schema::CurrentVersion));
    return Outcome::done();
}

QString foreignFileText(const QString &fileName)
{
    return QStringLiteral("Filen %1 er ikke en database, som dette program kan åbne. Den kan stamme fra en ældre "
                          "version af programmet eller fra et andet program. Filen er ikke ændret.\r\n\r\n"
                          "Vælg Filer, Reparer for at lægge filen til side og begynde med en tom database.")
        .arg(fileName);
}

QString newWorkPath(const QString &folder, const QString &base, const QString &suffix)
{
    WorkName name(folder, base, suffix);
    const QString path = name.path();
    name.keep();
    return path;
}

void removeLeftoverWorkFiles(const QString &folder, const QString &base, const QString &suffix)
{
    devires::removeLeftoverWorkFiles(folder, QStringLiteral("%1-*.%2").arg(base, suffix));
    // The plain name is removed with its journal; failures of QFile::remove are not checked, so a
    // file that cannot be removed is simply left.
    for (const QString &path : AppFolder::matching(folder, QStringLiteral("%1.%2").arg(base, suffix))) {
        QFile::remove(path + QStringLiteral("-journal"));
        QFile::remove(path);
    }
}

QString keptName(const QString &memberPath, const QString &tag)
{
    const QFileInfo info(memberPath);
    // completeBaseName keeps everything before the last dot, so "medldata.mdb" gives the stem
    // "medldata-<tag>-<date>-<time>".
    const QString stem = QStringLiteral("%1-%2-%3").arg(info.completeBaseName(), tag,
                                                        Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    QString path = info.dir().filePath(stem + QLatin1Char('.') + info.suffix());
    // When that name exists the counter is tried from 2 upward, "<stem>-2.mdb", "<stem>-3.mdb",
    // until a name is free.
    for (int n = 2; QFile::exists(path); ++n)
        path = info.dir().filePath(QStringLiteral("%1-%2.%3").arg(stem).arg(n).arg(info.suffix()));
    return path;
}

} // namespace devires::MemberFiles
