#include "exchange/ClubFile.h"

#include "exchange/ImportUndo.h"
#include "exchange/RecordWriter.h"
#include "shell/Session.h"
#include "support/DriveMap.h"

namespace devires::ClubFile {

Outcome open(Session &session, Messages &messages, const QString &fileName, QList<FixedRecord> *records,
             LoftIdentity *identity, ImportUndo::UndoPoint *undo)
{
    if (fileName.trimmed().isEmpty())
        return Outcome::refused(NoFileName);
    QString error;
    const auto path =
        FixedColumnText::localPath(fileName, DriveMap::fromConfig(session.filePath(QStringLiteral("CONFIG.INI"))), &error);
    QByteArray bytes;
    if (!path || !FixedColumnText::readFile(*path, &bytes, &error))
        return Outcome::failed(error);
    *records = FixedColumnText::parse(bytes);
    const std::optional<LoftIdentity> file = LoftIdentity::fromHeaders(*records);
    if (!file)
        return Outcome::refused(InvalidFormat);
    // Checked before the question, so a refused file changes nothing.
    const struct {
        int line;
        const char16_t *field;
        const QString &text;
    } fields[] = {{1, u"Foreningsnr", file->clubNumber},
                  {1, u"Foreningsnavn", file->clubName},
                  {2, u"Slagnr", file->loftNumber},
                  {2, u"Slagnavn", file->loftName}};
    for (const auto &f : fields) {
        if (QString refused = RecordWriter::controlIn(f.line, QString::fromUtf16(f.field), f.text); !refused.isEmpty())
            return Outcome::failed(refused);
    }

    Database &db = session.memberDb;
    const std::optional<StoredIdentity> stored = LoftIdentityCheck::read(db, &error);
    if (!stored)
        return Outcome::failed(error);
    if (!LoftIdentityCheck::confirm(*stored, *file, messages))
        return Outcome::refused(QString());
    if (Outcome staged = undo->stage(db, session.appFolder, messages); !staged.ok())
        return staged;
    *identity = *file;
    return Outcome::done();
}

Outcome committed(ImportUndo::UndoPoint &undo)
{
    // The import itself is done either way; a kept copy that did not take
    // its name is a failure the user must hear of, with where the copy is.
    return undo.keep();
}

} // namespace devires::ClubFile
