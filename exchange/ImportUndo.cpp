#include "exchange/ImportUndo.h"

#include "backup/Backup.h"
#include "backup/KeptCopies.h"
#include "support/Medium.h"
#include "database/Database.h"
#include "database/MemberFiles.h"
#include "shell/Session.h"
#include "support/AppFolder.h"
#include "support/FileNames.h"
#include "support/FileReplace.h"

#include <QFile>

namespace devires::ImportUndo {

namespace {

const QString CopyFailed = QStringLiteral("Databasen kunne ikke kopieres før importen. Der er ikke importeret noget.");

} // namespace

Outcome UndoPoint::stage(Database &db, const QString &appFolder, Messages &messages)
{
    discard();
    const QString kept = AppFolder::filePath(appFolder, FileNames::BeforeImport);
    // A name of this run's own: an import of another program at the same
    // time stages its own copy.
    const QString staged = MemberFiles::newWorkPath(appFolder, FileNames::BeforeImport, QStringLiteral("ny"));
    // One read of the committed state, through the connection that has the
    // file open (a second handle on it would drop that one's locks): the
    // read lock keeps every writer out until the copy is made.
    Transaction read(db);
    if (read.isActive())
        db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    if (!read.isActive() || db.lastError())
        return Outcome::failed(CopyFailed, db.lastError().description);
    // What runs cut short left beside the kept copies is told, never
    // removed; this import replaces its own kept copy and holds no lock
    // that would let it complete the other.
    for (const QString &name : {FileNames::BeforeImport, FileNames::BeforeRestore})
        KeptCopies::settle(db, appFolder, name, KeptCopies::Completion::ReportOnly, messages);
    QString error;
    if (!db.writeFileCopy(staged, &error))
        return Outcome::failed(CopyFailed, error);
    m_staged = staged;
    m_kept = kept;
    return Outcome::done();
}

Outcome UndoPoint::keep()
{
    if (m_staged.isEmpty())
        return Outcome::failed(QStringLiteral("Der er ingen kopi af databasen fra før importen."));
    QString error;
    if (!replaceFile(m_staged, m_kept, &error)) {
        // The only copy of the database as it was before the import: it
        // stays, and the text says where.
        const QString staged = m_staged;
        m_staged.clear();
        return Outcome::failed(QStringLiteral("Importen er gennemført.\r\n\r\n")
                                   + KeptCopies::notKeptText(FileNames::BeforeImport, staged),
                               error);
    }
    m_staged.clear();
    return Outcome::done();
}

void UndoPoint::discard()
{
    if (!m_staged.isEmpty())
        QFile::remove(m_staged);
    m_staged.clear();
}

Outcome undo(Session &session, Messages &messages)
{
    DiskMedium disk;
    RestoreRun run(session, messages, disk);
    return run.putBack({FileNames::BeforeImport,
                        QStringLiteral("Der er ingen database fra før en import (%1).").arg(FileNames::BeforeImport),
                        QStringLiteral("Ønsker du at overskrive den nuværende database med databasen fra før den "
                                       "sidste import?"),
                        QStringLiteral("Databasen fra før den sidste import er lagt tilbage."),
                        QStringLiteral("Fejl ved fortrydelse af import."), Messages::Icon::Information});
}

} // namespace devires::ImportUndo
