// Writes a generated season (2,000 pigeons, 60 races, 300 entries a race, with results) as
// <folder>/medldata.mdb, beside a copy of the template: make_season <folder>.
#include "bench/SeasonGenerator.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: make_season <folder>\n";
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QFile::remove(folder + QStringLiteral("/medldata.mdb"));
    QFile::remove(folder + QStringLiteral("/TOM.MDB"));
    if (!QFile::copy(QStringLiteral(DEVIRES_PROGRAM_DIR "/TOM.MDB"), folder + QStringLiteral("/TOM.MDB"))
        || !devires::createSeasonDatabase(folder, {2000, 60, 300, 6, true})) {
        QTextStream(stderr) << "make_season: cannot write the season into " << folder << '\n';
        return 1;
    }
    return 0;
}
