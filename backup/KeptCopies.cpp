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
#include <QtEndian>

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

// A copy whose writing never finished: the copies are written from the
// start, so a run cut short leaves a file shorter than its header says, or
// (a copy made by the database engine) a journal beside it.
bool cutShort(const QString &path)
{
    if (QFile::exists(path + QStringLiteral("-journal")))
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(100);
    if (header.size() < 100)
        return true;
    const auto *h = reinterpret_cast<const uchar *>(header.constData());
    const quint16 rawPageSize = qFromBigEndian<quint16>(h + 16);
    const qint64 pageSize = rawPageSize == 1 ? 65536 : rawPageSize;
    const qint64 pages = qFromBigEndian<quint32>(h + 28);
    // The page count holds only where the file says so (older tools left it
    // stale): a file that cannot be judged is not removed.
    const bool pagesValid = qFromBigEndian<quint32>(h + 24) == qFromBigEndian<quint32>(h + 92);
    return pagesValid && pageSize * pages > file.size();
}

// True when the file holds exactly the bytes of the file `db` has open.
bool sameAsDatabase(Database &db, const QString &path)
{
    const std::optional<qint64> size = db.fileSize();
    QFile file(path);
    if (!size || !file.open(QIODevice::ReadOnly) || file.size() != *size)
        return false;
    QByteArray piece(64 * 1024, Qt::Uninitialized);
    for (qint64 done = 0; done < *size;) {
        const qint64 n = std::min<qint64>(piece.size(), *size - done);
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
        // Made before anything was replaced: the database it copied is in place.
        if (cutShort(path) || sameAsDatabase(member, path)) {
            QFile::remove(path + QStringLiteral("-journal"));
            QFile::remove(path);
            continue;
        }
        if (completion == Completion::Allowed && (!QFile::exists(kept) || sameAsDatabase(member, kept))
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
