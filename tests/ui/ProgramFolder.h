#pragma once

#include "database/Database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A temporary program folder for start-up tests. It holds a template TOM.MDB
// (the built one when the build has made it, otherwise a small database of the
// current version), so that the program folder resolves to it.
class ProgramFolder {
public:
    ProgramFolder() { m_ok = m_dir.isValid() && m_userData.isValid() && addTemplate(); }

    bool isValid() const { return m_ok; }
    QString path() const { return m_dir.path(); }
    QString userDataPath() const { return m_userData.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    bool write(const QString &name, const QByteArray &bytes) const
    {
        QFile file(filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    QByteArray read(const QString &name) const
    {
        QFile file(filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    bool addTemplate()
    {
        const QString built = QStringLiteral(DEVIRES_PROGRAM_DIR "/TOM.MDB");
        const QString target = filePath(QStringLiteral("TOM.MDB"));
        if (QFile::exists(built))
            return QFile::copy(built, target)
                && QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
        devires::Database db;
        return db.create(target)
            && db.executeScript(QStringLiteral("CREATE TABLE Generelt (Version INTEGER);"
                                               "INSERT INTO Generelt VALUES (10);"
                                               "CREATE TABLE Indskud (Regi TEXT);"
                                               "CREATE TABLE Markering (Sport_ZEF INTEGER);"));
    }

    QTemporaryDir m_dir;
    QTemporaryDir m_userData;
    bool m_ok = false;
};
