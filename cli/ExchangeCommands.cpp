/*
 * Carries out the exchange commands of the command line: each checks its arguments, opens the
 * member database through the session, runs the import, export or undo procedure and hands its
 * outcome to report for the exit code. The two imports share runImport, which takes the one file
 * argument and a callable that runs the chosen import. When a procedure fails without a message, a
 * fallback line on standard error says that nothing was done.
 */
#include "cli/ExchangeCommands.h"

#include "cli/CliContext.h"
#include "exchange/EntriesExport.h"
#include "exchange/ImportUndo.h"
#include "exchange/ProgrammeImport.h"
#include "exchange/ResultsImport.h"
#include "shell/Startup.h"
#include "support/Outcome.h"

#include <algorithm>
#include <functional>

namespace devires {

namespace {

// Opens the database as every command does; false, after telling, when it
// could not.
bool openDatabase(Context &c, int &rc)
{
    const Outcome opened = ReopenMemberDatabase(c.session, c.messages);
    // Success is judged by whether the database is open, not by the outcome, so an outcome that is
    // not ok still lets the command go on once the database did open.
    if (c.session.memberDb.isOpen())
        return true;
    rc = report(c, opened);
    return false;
}

// Runs an import of the file named by the one argument on the open database.
int runImport(Context &c, const std::function<Outcome(const QString &file)> &import)
{
    // An argument starting with -- is an option, not a file name, so it counts as wrong usage.
    if (c.args.size() != 1 || c.args.first().startsWith(QLatin1String("--")))
        return usage(c.err);
    int rc = 1;
    if (!openDatabase(c, rc))
        return rc;
    const Outcome outcome = import(c.args.first());
    if (outcome.ok())
        c.out << "Importeret: " << c.args.first() << '\n';
    else if (outcome.message().isEmpty())
        c.err << "Fejl: Der er ikke importeret noget.\n";
    return report(c, outcome);
}

} // namespace

int cmdImportProgramme(Context &c)
{
    // The flag is taken out of the arguments before runImport counts them, so "file
    // --season-start" passes as one file argument.
    const bool seasonStart = c.args.removeAll(QStringLiteral("--season-start")) > 0;
    return runImport(c, [&](const QString &file) { return ProgrammeImport(c.session, c.messages).run(file, seasonStart); });
}

int cmdImportResults(Context &c)
{
    return runImport(c, [&](const QString &file) { return ResultsImport(c.session, c.messages).run(file); });
}

int cmdExport(Context &c)
{
    QString week, folder;
    for (int i = 0; i < c.args.size(); ++i) {
        const QString &a = c.args[i];
        if (a == QLatin1String("--week") && i + 1 < c.args.size())
            week = c.args[++i];
        else if (a == QLatin1String("--to") && i + 1 < c.args.size())
            folder = c.args[++i];
        else
            return usage(c.err);
    }
    // As the window's week box, which takes digits only.
    if (week.isEmpty() || folder.isEmpty() || !std::all_of(week.begin(), week.end(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; }))
        return usage(c.err);
    int rc = 1;
    if (!openDatabase(c, rc))
        return rc;
    const Outcome outcome = EntriesExport(c.session, c.messages).run(week, folder);
    if (!outcome.ok() && outcome.message().isEmpty())
        c.err << "Fejl: Der er ikke eksporteret noget.\n";
    return report(c, outcome);
}

int cmdUndoImport(Context &c)
{
    if (!c.args.isEmpty())
        return usage(c.err);
    const Outcome outcome = ImportUndo::undo(c.session, c.messages);
    if (!outcome.ok() && outcome.message().isEmpty())
        c.err << "Fejl: Der er ikke ændret noget.\n";
    return report(c, outcome);
}

} // namespace devires
