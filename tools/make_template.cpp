// Builds the empty template database TOM.MDB from the schema in the
// program's resources: make_template <output file>.
#include "database/Database.h"
#include "database/Schema.h"
#include "support/FileReplace.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

using namespace devires;

int main(int argc, char **argv)
{
    // Two arguments are expected, the program name and the output path; a wrong count exits with
    // 2, and any other failure exits with 1.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() != 2) {
        err << "usage: make_template <output file>\n";
        return 2;
    }
    const QString target = args.at(1);
    const QString partial = target + QStringLiteral(".ny");
    // The database is built under a side name and only replaces the target when complete, so a
    // failed build never leaves a half-made target; any stale leftover is removed first.
    QFile::remove(partial);
    {
        Database db;
        if (!db.create(partial) || !Schema::createTemplate(db)) {
            err << "make_template: " << db.lastError().description << '\n';
            // The database is closed before its file is removed.
            db.close();
            QFile::remove(partial);
            return 1;
        }
    }
    // db has gone out of scope here, so its file is closed before the replace.
    QString error;
    if (!replaceFile(partial, target, &error)) {
        err << "make_template: " << error << '\n';
        QFile::remove(partial);
        return 1;
    }
    return 0;
}
