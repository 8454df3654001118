/*
 * Writes a member database as a backup set of numbered volume files and reads such a set back into
 * a staging file. SetPlace turns the typed destination into a local folder and tells whether it is
 * drive A or B. For a folder, SetWriter writes one volume as a WorkFile, reads it back and only
 * then commits it under its name, removing older files of that day's set. For diskettes it writes
 * one volume per diskette after emptying it, with a marker file beside every volume that is
 * removed only after the last one, so a marker means another volume follows. SetReader picks the
 * newest first volume, checks its header length and appends volume after volume while the marker
 * is present.
 */
#include "backup/BackupSet.h"

#include "database/FileHeader.h"
#include "support/AppFolder.h"
#include "support/Medium.h"
#include "support/Messages.h"
#include "support/WorkFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <array>

namespace devires {

namespace BackupSet {

// Only month and day go into the name: 15 April gives "BKUP0415.", so sets of the same day in
// different years share a base.
QString baseName(const QDate &date)
{
    return QStringLiteral("BKUP") + date.toString(QStringLiteral("MMdd")) + QLatin1Char('.');
}

// Zero-padded to three digits: "BKUP0415." and 1 give "BKUP0415.001".
QString volumeName(const QString &base, int number)
{
    return base + QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
}

} // namespace BackupSet

// The trailing backslash makes "a:" compare as "A:\"; text keeps the typed form for the messages,
// local the form used for file access.
SetPlace SetPlace::resolve(const QString &typed, const DriveMap &drives)
{
    SetPlace place;
    place.text = typed;
    if (!place.text.isEmpty() && !place.text.endsWith(u'\\'))
        place.text += u'\\';
    const QString upper = place.text.toUpper();
    // Only A and B count as diskette drives, in either case; drive then holds "A:" or "B:" for the
    // questions.
    place.diskette = upper == QLatin1String("A:\\") || upper == QLatin1String("B:\\");
    if (place.diskette)
        place.drive = upper.left(2);
    // For a drive letter local stays empty when the map has no folder for it or that folder is
    // missing.
    if (DriveMap::hasDrive(place.text)) {
        // A drive whose folder is missing is a drive without a diskette.
        const std::optional<QString> local = drives.toLocal(place.text);
        if (local && QFileInfo(drives.folder(place.text.at(0))).isDir())
            place.local = AppFolder::withSlash(*local);
    } else {
        // A path without a drive letter is used as given: "backup\sæt" becomes "backup/sæt/".
        place.local = AppFolder::withSlash(QString(place.text).replace(u'\\', u'/'));
    }
    return place;
}

QString SetPlace::notReadyText() const
{
    return DriveMap::hasDrive(text) ? DriveMap::notReadyText(text.at(0))
                                    : QStringLiteral("Mappen %1 kan ikke læses.").arg(text);
}

namespace {

using Piece = std::array<char, BackupSet::PieceSize>;

// Ok is the default, so Enter goes on; any other answer is taken by the callers as stopping.
Messages::Button insertDiskette(Messages &messages, const QString &title, const QString &text)
{
    return messages.show({title, text, Messages::Icon::Exclamation, Messages::Buttons(Messages::Ok) | Messages::Cancel,
                          Messages::Ok});
}

// Opens a new file under the name: whatever is there already, a link
// included, is removed first and never written through.
bool createNew(QFile &file, QIODevice::OpenMode mode)
{
    QFile::remove(file.fileName());
    return file.open(mode | QIODevice::NewOnly);
}

const QString SourceUnreadable = QStringLiteral("Databasen kunne ikke læses.");

} // namespace

SetWriter::SetWriter(Messages &messages, Medium &medium) : m_messages(messages), m_medium(medium) {}

SetWriter::~SetWriter()
{
    discardStaged();
}

// Yes means the caller writes the same volume again, possibly on a new diskette.
bool SetWriter::askRetry()
{
    return m_messages.askYesNo(
        QStringLiteral("Fejl"),
        QStringLiteral("Fejl ved kopiering til backup. Vil du prøve igen eventuelt med en ny diskette."));
}

// Loops until the diskette is empty, something fails or the user stops; after Yes or a new
// diskette the listing is taken again from the top.
SetWriter::Check SetWriter::clearDiskette(const SetPlace &place, int number)
{
    for (;;) {
        if (!place.isReady()) {
            m_error = place.notReadyText();
            return Check::Failed;
        }
        // Only plain files count; folders are neither counted nor deleted.
        const QDir root(place.local);
        const QStringList files = root.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        // Checked after listing: a missing root lists nothing and would otherwise pass as Empty.
        if (!root.exists()) {
            m_error = place.notReadyText();
            return Check::Failed;
        }
        if (files.isEmpty())
            return Check::Empty;
        // A drive mapped to the program folder, or to any folder that holds
        // the program's files or a database, is never emptied: the question
        // is not even asked.
        if (const QString programFile = AppFolder::firstProgramFile(place.local); !programFile.isEmpty()) {
            m_error = AppFolder::notEmptiedText(place.drive, programFile) + QStringLiteral(", og der er ikke taget backup.");
            return Check::Failed;
        }
        // Deleting everything is never the answer that Enter gives.
        const Messages::Button answer = m_messages.show(
            {QStringLiteral("Advarsel"),
             QStringLiteral("Drev %1 er ikke tomt. Ønskes alle filer på drev %1 slettet?").arg(place.drive),
             Messages::Icon::Question, Messages::Buttons(Messages::Yes) | Messages::No | Messages::Cancel, Messages::No,
             true});
        // Every listed file is deleted; the first one that cannot be ends the check with m_error
        // set by clearFile.
        if (answer == Messages::Yes) {
            for (const QString &name : files) {
                if (!clearFile(place, name))
                    return Check::Failed;
            }
        } else if (answer == Messages::No) {
            if (insertDiskette(m_messages, QStringLiteral("Diskette %1").arg(number),
                               QStringLiteral("Indsæt ny diskette.")) != Messages::Ok)
                return Check::Stop;
        } else {
            return Check::Stop;
        }
    }
}

// position is advanced in place, so the caller knows how far the set got even when the volume
// filled up; end is the source size.
SetWriter::Copy SetWriter::copyVolume(SetSource &source, QFile &volume, qint64 &position, qint64 end)
{
    const qint64 start = position;
    Piece piece;
    while (position < end) {
        const qint64 length = std::min<qint64>(BackupSet::PieceSize, end - position);
        if (!source.read(position, piece.data(), length)) {
            m_error = SourceUnreadable;
            return Copy::SourceFailed;
        }
        QString why;
        switch (writeAll(m_medium, volume, piece.data(), length, &why)) {
        case WriteError::None:
            position += length;
            break;
        case WriteError::Full:
            // The restore joins whole volumes: what fitted of the failed piece
            // goes, and the piece is written again on the next volume.
            if (!volume.resize(position - start))
                return Copy::Failed;
            return Copy::Full;
        case WriteError::Other:
            return Copy::Failed;
        }
    }
    return Copy::Written;
}

// The volume must have exactly the expected length, then each piece is compared with the source
// bytes from start on.
bool SetWriter::readBack(SetSource &source, const QString &path, qint64 start, qint64 length)
{
    QFile volume(path);
    if (!volume.open(QIODevice::ReadOnly) || volume.size() != length)
        return false;
    Piece written, original;
    for (qint64 done = 0; done < length;) {
        const qint64 n = std::min<qint64>(BackupSet::PieceSize, length - done);
        if (volume.read(written.data(), n) != n || !source.read(start + done, original.data(), n)
            || !std::equal(written.begin(), written.begin() + n, original.begin()))
            return false;
        done += n;
    }
    return true;
}

bool SetWriter::clearFile(const SetPlace &place, const QString &name)
{
    QFile file(place.path(name));
    // With one diskette a failed run must leave the diskette as it was, so each file is copied
    // away before it is deleted.
    if (m_oneDiskette) {
        // Held on the local disk until the set is complete.
        if (m_cleared.isEmpty()) {
            QTemporaryDir held;
            held.setAutoRemove(false);
            // Auto-removal is off so the folder outlives this object; a folder that could not be
            // created leaves the path empty, caught on the next line.
            m_cleared = held.path();
        }
        if (m_cleared.isEmpty() || !file.copy(QDir(m_cleared).filePath(name))) {
            m_error = QStringLiteral("Filen %1 kunne ikke gemmes, før disketten blev tømt. (%2)")
                          .arg(place.text + name, file.errorString());
            return false;
        }
        m_clearedNames << name;
    }
    // A file that is already gone counts as removed.
    if (!file.remove() && file.exists()) {
        m_error = QStringLiteral("Filen %1 kunne ikke slettes. (%2)").arg(place.text + name, file.errorString());
        return false;
    }
    return true;
}

// Removes every file this run created and copies back the saved ones; the temporary folder stays,
// and is named in m_error, when any copy fails.
void SetWriter::putBackCleared(const SetPlace &place)
{
    if (m_createdNames.isEmpty() && m_clearedNames.isEmpty())
        return; // the diskette was never touched
    for (const QString &name : std::as_const(m_createdNames))
        QFile::remove(place.path(name));
    m_createdNames.clear();
    bool whole = true;
    for (const QString &name : std::as_const(m_clearedNames))
        whole = QFile::copy(QDir(m_cleared).filePath(name), place.path(name)) && whole;
    if (!m_cleared.isEmpty() && whole)
        QDir(m_cleared).removeRecursively();
    if (whole)
        m_error += QStringLiteral(" Drev %1 er som før.").arg(place.drive);
    else
        m_error += QStringLiteral(" Filerne fra drev %1 kunne ikke alle lægges tilbage; de ligger i %2.")
                       .arg(place.drive, QDir::toNativeSeparators(m_cleared));
    m_cleared.clear();
    m_clearedNames.clear();
}

SetWriter::End SetWriter::write(SetSource &source, const SetPlace &place, const QDate &date)
{
    m_cleared.clear();
    m_clearedNames.clear();
    m_createdNames.clear();
    // Without a way to change diskettes the whole set must fit on one, and the diskette is
    // restored when it does not.
    m_oneDiskette = place.diskette && !m_messages.canChangeDiskettes();
    if (!place.diskette)
        return writeFolder(source, place, date);
    const End end = writeVolumes(source, place, date);
    if (!m_oneDiskette)
        return end;
    // On success the saved copies of the deleted files are no longer needed; on any other end the
    // diskette is put back as it was and no volume counts as written.
    if (end == End::Complete) {
        if (!m_cleared.isEmpty())
            QDir(m_cleared).removeRecursively();
        m_cleared.clear();
        m_clearedNames.clear();
    } else {
        putBackCleared(place);
        m_volumes.clear();
    }
    return end;
}

// Each round of the loop is one diskette; number is the volume number written on it.
SetWriter::End SetWriter::writeVolumes(SetSource &source, const SetPlace &place, const QDate &date)
{
    m_volumes.clear();
    m_error.clear();
    const qint64 end = source.size();
    if (end <= 0) {
        m_error = SourceUnreadable;
        return End::Failed;
    }
    const QString base = BackupSet::baseName(date);
    const QString marker = place.path(BackupSet::Marker);
    qint64 position = 0;
    int number = 0;
    while (position < end) {
        const qint64 start = position;
        ++number;
        const Check check = clearDiskette(place, number);
        if (check == Check::Stop)
            return End::Stopped;
        if (check == Check::Failed)
            return End::Failed;
        const QString name = BackupSet::volumeName(base, number);
        const QString path = place.path(name);
        Copy copied = Copy::Failed;
        QFile markerFile(marker);
        QFile volume(path);
        // Recorded before creation so putBackCleared also removes half-written files; the marker
        // name is added again each round.
        m_createdNames << BackupSet::Marker << name;
        // The marker is made before the volume, so a diskette that has a volume but lost its
        // marker reads as the last one.
        if (place.isReady() && createNew(markerFile, QIODevice::WriteOnly)) {
            markerFile.close();
            if (createNew(volume, QIODevice::WriteOnly | QIODevice::Unbuffered)) {
                copied = copyVolume(source, volume, position, end);
                if (copied != Copy::Failed && !flushToMedium(volume))
                    copied = Copy::Failed;
                volume.close();
            }
        }
        if (copied == Copy::SourceFailed)
            return End::Failed;
        // position equal to start means nothing fitted. On Yes the number is lowered so the same
        // volume number is tried again, with the diskette checked anew.
        if (copied == Copy::Failed || position == start || !readBack(source, path, start, position - start)) {
            if (!askRetry())
                return End::Stopped;
            QFile::remove(path);
            position = start;
            --number;
            continue;
        }
        m_volumes << name;
        // The volume fitted but more remains; with one diskette the run cannot go on.
        if (position < end && m_oneDiskette) {
            m_error = QStringLiteral("Backup-sættet kræver mere end én diskette, og disketten kan ikke skiftes her. "
                                     "Sættet er ufuldstændigt og er ikke gemt.");
            return End::Failed;
        }
        if (position < end) {
            if (insertDiskette(m_messages, QStringLiteral("Diskette %1").arg(number + 1),
                               QStringLiteral("Indsæt ny diskette.")) != Messages::Ok) {
                // Stopping at the next-diskette question also removes the volume just written.
                QFile::remove(path);
                m_volumes.removeLast();
                return End::Stopped;
            }
            continue;
        }
        // The last diskette loses its marker, which tells the reader the set ends here.
        QFile::remove(marker);
        return End::Complete;
    }
    return End::Complete;
}

// Retries through askRetry until the one volume is staged and committed; a full folder ends the
// run at once, as there is no other diskette to offer.
SetWriter::End SetWriter::writeFolder(SetSource &source, const SetPlace &place, const QDate &date)
{
    m_volumes.clear();
    for (;;) {
        if (stage(source, place, date) && commitStaged())
            return End::Complete;
        switch (m_stageFailure) {
        case Copy::SourceFailed:
            return End::Failed;
        case Copy::Full:
            // No other diskette to put in: the set is not written.
            m_error += QStringLiteral(" Backup-sættet er ikke gemt; mappen %1 er som før.").arg(place.text.chopped(1));
            return End::Failed;
        case Copy::Written:
        case Copy::Failed:
            if (!askRetry())
                return End::Stopped;
            break;
        }
    }
}

// m_stageFailure starts as Failed, so a place that is not ready leads writeFolder to a retry
// question rather than an end.
bool SetWriter::stage(SetSource &source, const SetPlace &place, const QDate &date)
{
    discardStaged();
    m_error.clear();
    m_stageFailure = Copy::Failed;
    const qint64 end = source.size();
    if (place.diskette || !place.isReady() || !QFileInfo(place.local).isDir()) {
        m_error = place.notReadyText();
        return false;
    }
    if (end <= 0) {
        m_error = SourceUnreadable;
        m_stageFailure = Copy::SourceFailed;
        return false;
    }
    // Written under a work name and given the name of volume 001 only by commitStaged.
    auto volume = std::make_unique<WorkFile>(place.path(BackupSet::volumeName(BackupSet::baseName(date), 1)), &m_medium);
    if (!volume->open()) {
        m_error = volume->error();
        return false;
    }
    Piece piece;
    for (qint64 position = 0; position < end;) {
        const qint64 n = std::min<qint64>(BackupSet::PieceSize, end - position);
        if (!source.read(position, piece.data(), n)) {
            m_error = SourceUnreadable;
            m_stageFailure = Copy::SourceFailed;
            return false;
        }
        if (!volume->write(piece.data(), n)) {
            m_error = volume->error();
            m_stageFailure = volume->full() ? Copy::Full : Copy::Failed;
            return false;
        }
        position += n;
    }
    if (!volume->flush()) {
        m_error = volume->error();
        m_stageFailure = volume->full() ? Copy::Full : Copy::Failed;
        return false;
    }
    // The read-back is of the work file, before anything carries the set's name.
    if (!readBack(source, volume->path(), 0, end)) {
        m_error = QStringLiteral("Filen %1 kunne ikke læses igen, som den blev skrevet.")
                      .arg(QDir::toNativeSeparators(volume->target()));
        return false;
    }
    m_staged = std::move(volume);
    m_stageFailure = Copy::Written;
    return true;
}

// Puts the staged volume under its name; volumes then lists that one file, or nothing on failure.
bool SetWriter::commitStaged()
{
    m_volumes.clear();
    if (!m_staged)
        return false;
    const QFileInfo first(m_staged->target());
    if (!m_staged->commit()) {
        m_error = m_staged->error();
        m_stageFailure = Copy::Failed;
        m_staged.reset();
        return false;
    }
    m_staged.reset();
    // A marker or further volumes of an earlier set of that day would be
    // read with the new first volume.
    const QString folder = first.absolutePath();
    // For "BKUP0415.001" the base is "BKUP0415", so the pattern also matches .002 and .003 of an
    // earlier set of that day, which are removed with any marker.
    QStringList earlier = AppFolder::matching(folder, BackupSet::Marker);
    earlier += AppFolder::matching(folder, first.completeBaseName() + QStringLiteral(".???"));
    for (const QString &path : std::as_const(earlier)) {
        if (QFileInfo(path).fileName() != first.fileName())
            QFile::remove(path);
    }
    m_volumes << first.fileName();
    return true;
}

void SetWriter::discardStaged()
{
    m_staged.reset();
}

// Returns true even when no first volume is found; m_base then stays empty and read asks for
// another diskette.
bool SetReader::findSet(const SetPlace &place)
{
    if (!place.isReady()) {
        m_error = place.notReadyText();
        return false;
    }
    // The most recently written first volume wins; a tie keeps the one listed first.
    const QStringList firsts = AppFolder::matching(place.local, QStringLiteral("BKUP????.001"));
    QString best;
    QDateTime bestTime;
    for (const QString &path : firsts) {
        const QDateTime time = QFileInfo(path).lastModified();
        if (best.isEmpty() || time > bestTime) {
            best = path;
            bestTime = time;
        }
    }
    if (!best.isEmpty()) {
        // The first nine characters: "BKUP0415.001" gives "BKUP0415.".
        m_base = QFileInfo(best).fileName().left(9);
        m_written = bestTime;
    }
    return true;
}

// Compares the running total with the database length from the first volume's header. With a
// length of 3,000,000 and volumes of 1,400,000 bytes, the second gives 2,800,000; if it has no
// marker it is the last, and the set is refused as incomplete.
bool SetReader::fitsTheSet(QFile &volume, bool first, bool last)
{
    const auto refuse = [&](const QString &text) {
        m_error = text;
        return false;
    };
    if (m_anyBytes)
        return true;
    if (first) {
        const std::optional<FileHeader> header = FileHeader::parse(volume.read(FileHeader::Size));
        // Back to the start, so appendVolume copies the header too.
        if (!volume.seek(0))
            return refuse(QStringLiteral("Filen %1 kunne ikke læses. (%2)")
                              .arg(QDir::toNativeSeparators(volume.fileName()), volume.errorString()));
        if (!header)
            return refuse(QStringLiteral("Backup-filen er ikke en database fra dette program."));
        // Every set this program writes is of a file whose header gives its length.
        if (header->length == 0)
            return refuse(QStringLiteral("Backup-filen er beskadiget."));
        m_length = header->length;
    }
    // m_copied holds the bytes of the earlier volumes only.
    const qint64 after = m_copied + volume.size();
    if (after > m_length)
        return refuse(QStringLiteral("Backup-sættet er større end den database, det skal indeholde."));
    if (last && after < m_length)
        return refuse(QStringLiteral("Backup-sættet er ufuldstændigt."));
    return true;
}

// Copies the whole volume into the staging file piece by piece; any read or write error ends with
// m_error saying which file.
bool SetReader::appendVolume(QFile &volume, QFile &staging)
{
    const QString path = volume.fileName();
    const qint64 length = volume.size();
    Piece piece;
    for (qint64 done = 0; done < length;) {
        const qint64 n = std::min<qint64>(BackupSet::PieceSize, length - done);
        if (volume.read(piece.data(), n) != n) {
            m_error = QStringLiteral("Filen %1 kunne ikke læses. (%2)").arg(QDir::toNativeSeparators(path), volume.errorString());
            return false;
        }
        QString why;
        if (const WriteError failed = writeAll(m_medium, staging, piece.data(), n, &why); failed != WriteError::None) {
            m_error = writeFailureText(staging.fileName(), failed, why);
            return false;
        }
        done += n;
    }
    // Added only once the whole volume is copied, so fitsTheSet sums complete volumes.
    m_copied += length;
    return true;
}

// Reads volume after volume into staging; each is checked against the header length before it is
// appended, and a missing volume is asked for again rather than skipped.
SetReader::End SetReader::read(const SetPlace &place, QFile &staging)
{
    m_base.clear();
    m_written = {};
    m_volumes.clear();
    m_error.clear();
    m_length = 0;
    m_copied = 0;
    int number = 0;
    for (;;) {
        // The search is repeated while no set is known, so a diskette put in after a "no backup
        // file" question is searched anew.
        if (m_base.isEmpty() && !findSet(place))
            return End::Failed;
        ++number;
        QString path;
        // path stays empty when the place is not ready or no set was found, which leads to the
        // same question as a missing volume.
        if (!m_base.isEmpty() && place.isReady())
            path = AppFolder::filePath(place.local, BackupSet::volumeName(m_base, number));
        QFile volume(path);
        if (path.isEmpty() || !QFileInfo(path).isFile() || !volume.open(QIODevice::ReadOnly)) {
            if (m_messages.askYesNo(QStringLiteral("Fejl"),
                                    QStringLiteral("Ingen backupfil fundet på diskette %1. Vil du prøve med en anden diskette.")
                                        .arg(number))) {
                // Lowered so the same volume number is looked for again.
                --number;
                continue;
            }
            return End::Stopped;
        }
        // The marker on the same place says whether another volume follows; without it this volume
        // must complete the set.
        const bool more = QFileInfo(AppFolder::filePath(place.local, BackupSet::Marker)).isFile();
        if (!fitsTheSet(volume, number == 1, !more) || !appendVolume(volume, staging))
            return End::Failed;
        m_volumes << QFileInfo(path).fileName();
        if (!more)
            return End::Complete;
        if (insertDiskette(m_messages, QStringLiteral("Ny diskette"),
                           QStringLiteral("Indsæt backup-diskette %1.").arg(number + 1)) != Messages::Ok)
            return End::Stopped;
    }
}

} // namespace devires
