#include "exchange/ImportUndo.h"

#include "backup/Backup.h"
#include "backup/Medium.h"
#include "database/Database.h"
#include "shell/Session.h"
#include "support/AppFolder.h"
#include "support/FileNames.h"
#include "support/FileReplace.h"

#include <QFile>

namespace devires::ImportUndo {

namespace {

const QString CopyFailed = QStringLiteral("Databasen kunne ikke kopieres før importen. Der er ikke importeret noget.");

} // namespace

Outcome keepCopy(Database &db, const QString &appFolder)
{
    const QString kept = AppFolder::filePath(appFolder, FileNames::BeforeImport);
    const QString beside = kept + QStringLiteral(".ny");
    QFile::remove(beside);
    QString error;
    {
        Database copy;
        if (!copy.create(beside))
            return Outcome::failed(CopyFailed, copy.lastError().description);
        // One read of the committed state, through the connection that has
        // the file open: a second handle on it would drop that one's locks.
        if (!db.copyInto(copy))
            error = copy.lastError().description;
    }
    if (error.isEmpty() && replaceFile(beside, kept, &error))
        return Outcome::done();
    QFile::remove(beside);
    return Outcome::failed(CopyFailed, error);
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
                        QStringLiteral("Fejl ved fortrydelse af import.")});
}

} // namespace devires::ImportUndo
