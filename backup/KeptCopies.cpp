#include "backup/KeptCopies.h"

#include "database/Database.h"
#include "support/AppFolder.h"
#include "support/FileReplace.h"
#include "support/Messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <limits>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <signal.h>
#endif

namespace devires::KeptCopies {

namespace {

// True only when the run is certainly gone: this program's own runs, and
// any process the system still knows, count as going on.
bool runIsGone(qint64 pid)
{
    if (pid == QCoreApplication::applicationPid())
        return false;
#ifdef Q_OS_UNIX
    // A number no process can have was never given to one.
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return true;
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
#else
    return false;
#endif
}

// True when the file holds the first bytes of the file `db` has open, all
// of them when `whole`. A copy of the database in place that a run cut short
// is such a start: it holds nothing that is not in place. A file shorter
// than its header says may also be a whole copy of a database that was
// itself cut short (a damaged one that a restore replaced): that one starts
// otherwise, and stays.
bool startsAsDatabase(Database &db, const QString &path, bool whole)
{
    const std::optional<qint64> size = db.fileSize();
    QFile file(path);
    if (!size || !file.open(QIODevice::ReadOnly) || file.size() > *size || (whole && file.size() != *size))
        return false;
    const qint64 length = file.size();
    QByteArray piece(64 * 1024, Qt::Uninitialized);
    for (qint64 done = 0; done < length;) {
        const qint64 n = std::min<qint64>(piece.size(), length - done);
        if (!db.readFileBytes(done, piece.data(), n) || file.read(n) != QByteArrayView(piece.constData(), n))
            return false;
        done += n;
    }
    return true;
}

} // namespace

Settled settle(Database &member, const QString &folder, const QString &keptName, Completion completion,
               Messages &messages)
{
    Settled settled;
    // "<kept>-<pid>-<n>.ny"; "<kept>.ny" is what earlier versions left.
    const QRegularExpression name(QStringLiteral("^%1(?:-(\\d+)-\\d+)?\\.ny$").arg(QRegularExpression::escape(keptName)),
                                  QRegularExpression::CaseInsensitiveOption);
    const QString kept = AppFolder::filePath(folder, keptName);
    QStringList found = AppFolder::matching(folder, keptName + QStringLiteral("-*.ny"));
    found += AppFolder::matching(folder, keptName + QStringLiteral(".ny"));
    for (const QString &path : found) {
        const QRegularExpressionMatch match = name.match(QFileInfo(path).fileName());
        if (!match.hasMatch() || (match.hasCaptured(1) && !runIsGone(match.captured(1).toLongLong())))
            continue;
        // Made before anything was replaced: the database it copied, or began
        // to copy, is in place. (A journal beside it: the database engine's
        // copy of earlier versions, cut short.)
        if (QFile::exists(path + QStringLiteral("-journal")) || startsAsDatabase(member, path, false)) {
            QFile::remove(path + QStringLiteral("-journal"));
            QFile::remove(path);
            continue;
        }
        if (completion == Completion::Allowed && (!QFile::exists(kept) || startsAsDatabase(member, kept, true))
            && replaceFile(path, kept)) {
            settled.completed << keptName;
            messages.info(QStringLiteral("En gendannelse eller fortrydelse, der blev afbrudt, er gjort færdig: "
                                         "databasen, som den var før, er nu gemt som %1.")
                              .arg(keptName),
                          Messages::Icon::Exclamation);
            continue;
        }
        settled.reported << QFileInfo(path).fileName();
        messages.info(QStringLiteral("Filen %1 blev efterladt af en gendannelse, en import eller en fortrydelse, der "
                                     "blev afbrudt, og kan være den eneste kopi af databasen, som den var før. Den er "
                                     "ikke slettet. Omdøb den til %2 for at kunne lægge den tilbage, eller slet den, "
                                     "når du ikke har brug for den.")
                          .arg(QFileInfo(path).fileName(), keptName),
                      Messages::Icon::Exclamation);
    }
    return settled;
}

QString notKeptText(const QString &keptName, const QString &path)
{
    return QStringLiteral("Databasen, som den var, kunne ikke gemmes som %1. Den ligger i filen %2; slet ikke den fil.")
        .arg(keptName, QDir::toNativeSeparators(path));
}

} // namespace devires::KeptCopies
