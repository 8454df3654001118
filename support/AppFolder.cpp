/*
 * Decides where the program folder is and recognises the files that belong in one. resolve()
 * prefers a writable executable folder that holds the template; otherwise it finds the installed
 * files and seeds the user's data folder from them through seed(), which copies the template last
 * so that its presence marks a complete seeding. isSeededDataFile and isProgramFile classify bare
 * names, and firstProgramFile adds an SQLite header test to them. filePath, matching and withSlash
 * give case-insensitive name lookup on file systems that are case-sensitive.
 */
#include "support/AppFolder.h"

#include "support/FileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace devires::AppFolder {

namespace {

const QString &TemplateName = FileNames::Template;

// Absolute and normalised, so that resolve() can compare the data folder with the installed one as
// text.
QString cleanFolder(const QString &folder)
{
    return QDir::cleanPath(QDir(folder).absolutePath());
}

// Goes through filePath, so tom.mdb in any case counts as the template.
bool holdsTemplate(const QString &folder)
{
    return QFileInfo(filePath(folder, TemplateName)).isFile();
}

// Copies the data files of `from` that `to` lacks, names compared without
// regard to case. False when a copy fails. The template goes last, so that a
// folder holding it was seeded whole; *copiedTemplate tells whether it was
// copied now.
bool seed(const QString &from, const QString &to, bool *copiedTemplate)
{
    QSet<QString> present;
    // Every entry counts as present, folders and hidden files included, so a folder of the same
    // name also keeps a file from being copied.
    const QStringList have = QDir(to).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : have)
        present.insert(name.toCaseFolded());

    QFileInfoList wanted;
    const QFileInfoList installed = QDir(from).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &file : installed) {
        if (!present.contains(file.fileName().toCaseFolded()) && isSeededDataFile(file.fileName()))
            wanted.append(file);
    }
    const QString templateKey = TemplateName.toCaseFolded();
    // Moves the template to the end and keeps the name order of the rest; e.g. [CONFIG.INI,
    // TOM.MDB, X.RPT] becomes [CONFIG.INI, X.RPT, TOM.MDB].
    std::stable_partition(wanted.begin(), wanted.end(),
                          [&](const QFileInfo &file) { return file.fileName().toCaseFolded() != templateKey; });

    for (const QFileInfo &file : std::as_const(wanted)) {
        const QString key = file.fileName().toCaseFolded();
        if (present.contains(key))
            continue; // two installed spellings of one name: the first wins
        const QString target = withSlash(to) + file.fileName();
        // A failed copy stops seeding at once, before the template, so the next start finds no
        // template in the folder and seeds again.
        if (!QFile::copy(file.filePath(), target))
            return false;
        // The copy keeps the permissions of a read-only installation.
        QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner | QFile::WriteUser);
        present.insert(key);
        if (key == templateKey)
            *copiedTemplate = true;
    }
    return true;
}

} // namespace

QString resolve(const QString &executableDir, const QString &userDataDir, bool *firstSeeding)
{
    return resolve(
        executableDir, userDataDir, [](const QString &folder) { return QFileInfo(folder).isWritable(); },
        firstSeeding);
}

QString resolve(const QString &executableDir, const QString &userDataDir,
                const std::function<bool(const QString &folder)> &isWritable, bool *firstSeeding)
{
    bool copiedTemplate = false;
    // Cleared first so that every early return leaves it false.
    if (firstSeeding)
        *firstSeeding = false;
    const QString exeDir = cleanFolder(executableDir);
    // The portable layout: nothing is copied and *firstSeeding stays false.
    if (holdsTemplate(exeDir) && isWritable(exeDir))
        return withSlash(exeDir);

    QString installed;
    // The executable's folder first, then the shared data beside an installation; e.g. /usr/bin
    // gives /usr/share/deviresprogram.
    for (const QString &candidate : {exeDir, cleanFolder(exeDir + QStringLiteral("/../share/deviresprogram"))}) {
        if (holdsTemplate(candidate)) {
            installed = candidate;
            break;
        }
    }
    if (installed.isEmpty() || userDataDir.isEmpty())
        return {};

    const QString dataDir = cleanFolder(userDataDir);
    if (!QDir().mkpath(dataDir))
        return {};
    // When the data folder is the installation folder itself, nothing is copied and copiedTemplate
    // stays false.
    if (dataDir != installed && !seed(installed, dataDir, &copiedTemplate))
        return {};
    if (firstSeeding)
        *firstSeeding = copiedTemplate;
    return withSlash(dataDir);
}

bool isSeededDataFile(const QString &name)
{
    static const QStringList exact{TemplateName, QStringLiteral("CONFIG.INI"), QStringLiteral("LOGO.BMP")};
    for (const QString &n : exact) {
        if (name.compare(n, Qt::CaseInsensitive) == 0)
            return true;
    }
    // OPSTART with any extension, as the splash looks for it; any report layout.
    return name.startsWith(QLatin1String("OPSTART."), Qt::CaseInsensitive)
        || (name.size() > 4 && name.endsWith(QLatin1String(".RPT"), Qt::CaseInsensitive));
}

bool isProgramFile(const QString &name)
{
    static const QStringList exact{QStringLiteral("ZEFMEDL.INI"), QStringLiteral("deviresprogram"),
                                   QStringLiteral("devires"), QStringLiteral("deviresprogram.exe"),
                                   QStringLiteral("devires.exe")};
    for (const QString &n : exact) {
        if (name.compare(n, Qt::CaseInsensitive) == 0)
            return true;
    }
    // The size test keeps a bare ".mdb" from counting, while "a.mdb" counts.
    return isSeededDataFile(name) || (name.size() > 4 && name.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive));
}

QString firstProgramFile(const QString &folder)
{
    static const QRegularExpression backupVolume(QStringLiteral("^BKUP[0-9]{4}\\.[0-9]{3}$"),
                                                 QRegularExpression::CaseInsensitiveOption);
    // Sorted by name without regard to case, so the file reported is the first in that order.
    const QFileInfoList files =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &file : files) {
        if (isProgramFile(file.fileName()))
            return file.fileName();
        // Only a file's own bytes count: a link is removed, never what it
        // points to, and a pipe would never answer.
        if (backupVolume.match(file.fileName()).hasMatch() || file.isSymLink() || !file.isFile())
            continue;
        QFile f(file.filePath());
        // An SQLite database starts with these 16 bytes, the text with its closing zero; a file
        // that cannot be opened or is shorter is passed over.
        if (f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3", 16))
            return file.fileName();
    }
    return {};
}

QString notEmptiedText(const QString &drive, const QString &file)
{
    return QStringLiteral("Drev %1 kan ikke tømmes, for der ligger programmets egne filer (%2). Der er ikke slettet noget")
        .arg(drive, file);
}

QString filePath(const QString &folder, const QString &name)
{
    const QString dir = withSlash(folder);
    // A name with a folder part, or no name at all, is not looked up.
    if (name.isEmpty() || name.contains(u'/'))
        return dir + name;
    const QStringList entries =
        QDir(folder.isEmpty() ? QStringLiteral(".") : folder)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    // An exact spelling wins; with both medldata.mdb and MEDLDATA.MDB present, the one spelled as
    // asked is returned.
    if (entries.contains(name))
        return dir + name;
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir + entry;
    }
    // With no match the given spelling is used, so a file created under this path gets exactly
    // that name.
    return dir + name;
}

QStringList matching(const QString &folder, const QString &pattern)
{
    const QRegularExpression wildcard(QRegularExpression::wildcardToRegularExpression(pattern),
                                      QRegularExpression::CaseInsensitiveOption);
    QStringList names =
        QDir(folder.isEmpty() ? QStringLiteral(".") : folder).entryList(QDir::Files, QDir::NoSort);
    // The pattern matches without regard to case: "OPSTART.*" keeps opstart.bmp.
    names.removeIf([&](const QString &name) { return !wildcard.match(name).hasMatch(); });
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        // Names that are equal without regard to case are ordered by exact comparison, giving a
        // strict order; e.g. A.RPT sorts before a.rpt.
        return c != 0 ? c < 0 : a < b;
    });
    const QString dir = withSlash(folder);
    for (QString &name : names)
        name.prepend(dir);
    return names;
}

QString withSlash(const QString &folder)
{
    // An empty folder stays empty so that joined names stay relative to the current folder.
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder;
    return folder + u'/';
}

} // namespace devires::AppFolder
