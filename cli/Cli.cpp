#include "cli/Cli.h"

#include "cli/ConsoleMessages.h"
#include "cli/CsvWriter.h"
#include "database/Schema.h"
#include "database/SqlText.h"
#include "database/Repair.h"
#include "support/AppFolder.h"
#include "shell/DatabaseMaintenance.h"
#include "shell/ProgramIcon.h"
#include "shell/Session.h"
#include "shell/Startup.h"
#include "support/FileNames.h"
#include "support/Outcome.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <functional>
#include <map>

namespace devires {

namespace {

struct Context {
    Session session;
    ConsoleMessages &messages;
    QTextStream &out;
    QTextStream &err;
    QStringList args; // the command's own arguments
};

struct Command {
    std::function<int(Context &)> run;
    bool paints = false; // needs the GUI application object (pictures, later reports)
};

const char usageText[] =
    "usage: devires [--folder DIR] [--yes|--no] COMMAND [ARGS]\n"
    "\n"
    "  init          create medldata.mdb from the template when missing, bring it\n"
    "                to the current schema and print its version\n"
    "  query TEXT    print the rows of an SQL statement or a stored query as CSV\n"
    "  upgrade       rebuild medldata.mdb from the template TOM.MDB, keeping every row\n"
    "  repair        repair and compact medldata.mdb; a damaged file is salvaged\n"
    "  icon FILE [SIZE]\n"
    "                write the program's icon as a PNG picture (default 48 pixels)\n"
    "\n"
    "  --folder DIR  the program folder (default: the installed program folder)\n"
    "  --yes, --no   the answer to the program's questions (default: the\n"
    "                question's default button)\n";

int usage(QTextStream &err)
{
    err << usageText;
    return 2;
}

// Prints what a procedure did: a completion note on standard output, a
// refusal or failure on standard error. The exit code follows from it.
int report(Context &c, const Outcome &outcome)
{
    QString text = outcome.message();
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (!text.isEmpty()) {
        if (outcome.ok())
            c.out << text << '\n';
        else
            c.err << "Fejl: " << text << '\n';
    }
    return outcome.ok() ? 0 : 1;
}

void printVersion(Context &c)
{
    if (c.session.memberDb.isOpen())
        c.out << "version " << Schema::readVersion(c.session.memberDb).value_or(0) << '\n';
}

int cmdInit(Context &c)
{
    if (!c.args.isEmpty())
        return usage(c.err);
    const Outcome opened = OpenMemberDatabase(c.session, c.messages);
    printVersion(c);
    return report(c, opened);
}

int cmdQuery(Context &c)
{
    if (c.args.size() != 1)
        return usage(c.err);
    // An upgrade that went wrong has been told; the rows can still be read.
    const Outcome opened = ReopenMemberDatabase(c.session, c.messages);
    if (!c.session.memberDb.isOpen())
        return report(c, opened);
    Database &db = c.session.memberDb;
    const QString text = c.args.first().trimmed();
    const QString sql = db.hasStoredQuery(text) ? QStringLiteral("SELECT * FROM ") + sqlIdentifier(text) : text;
    Statement st = db.prepare(sql);
    if (!st.isValid()) {
        c.messages.error(st.error().description);
        return 1;
    }
    // Statements that return no columns (action queries) print nothing.
    if (st.columnCount() > 0) {
        QStringList names;
        for (int i = 0; i < st.columnCount(); ++i)
            names << st.columnName(i);
        writeCsvHeader(c.out, names);
    }
    while (st.next())
        writeCsvRow(c.out, st.row());
    if (st.error()) {
        c.messages.error(st.error().description);
        return 1;
    }
    return 0;
}

int cmdUpgrade(Context &c)
{
    if (!c.args.isEmpty())
        return usage(c.err);
    const Outcome outcome = RunTemplateUpgrade(c.session, c.messages);
    const int rc = report(c, outcome);
    if (outcome.ok())
        printVersion(c);
    return rc;
}

int cmdRepair(Context &c)
{
    if (!c.args.isEmpty())
        return usage(c.err);
    RepairReport done;
    const Outcome outcome = RunRepair(c.session, c.messages, &done);
    if (!outcome.ok())
        return report(c, outcome);
    if (done.salvaged) {
        c.out << "salvaged; damaged original kept as " << done.keptCopy << '\n';
        for (const QString &lost : done.lostRows)
            c.out << "lost " << lost << '\n';
    } else if (done.putAside) {
        c.out << "put aside as " << done.keptCopy << "; started from the template\n";
    } else {
        c.out << "compacted\n";
    }
    return 0;
}

int cmdIcon(Context &c)
{
    if (c.args.isEmpty() || c.args.size() > 2)
        return usage(c.err);
    bool ok = true;
    const int size = c.args.size() == 2 ? c.args[1].toInt(&ok) : 48;
    if (!ok || size < 1 || size > 1024)
        return usage(c.err);
    // Written beside and renamed, so an existing picture is replaced whole or not at all.
    QSaveFile file(c.args[0]);
    if (!file.open(QIODevice::WriteOnly) || !ProgramIcon::picture(size).save(&file, "PNG") || !file.commit()) {
        c.err << "Fejl: Billedet kunne ikke gemmes som " << c.args[0] << ".\n";
        return 1;
    }
    return 0;
}

const std::map<QString, Command> &commands()
{
    static const std::map<QString, Command> table = {
        {QStringLiteral("init"), {cmdInit}},
        {QStringLiteral("query"), {cmdQuery}},
        {QStringLiteral("upgrade"), {cmdUpgrade}},
        {QStringLiteral("repair"), {cmdRepair}},
        {QStringLiteral("icon"), {cmdIcon, true}},
    };
    return table;
}

// The command word of the arguments, after the options.
QString commandWord(const QStringList &args)
{
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--folder"))
            ++i;
        else if (!args[i].startsWith(QLatin1String("--")))
            return args[i];
    }
    return {};
}

} // namespace

bool cliCommandPaints(const QStringList &args)
{
    const auto command = commands().find(commandWord(args));
    return command != commands().end() && command->second.paints;
}

int runCli(const QStringList &args, const QString &installedFolder, QTextStream &out, QTextStream &err)
{
    QString folder = installedFolder;
    ConsoleMessages::Answer answer = ConsoleMessages::Answer::Default;
    int i = 0;
    for (; i < args.size() && args[i].startsWith(QLatin1String("--")); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--folder") && i + 1 < args.size())
            folder = args[++i];
        else if (a == QLatin1String("--yes"))
            answer = ConsoleMessages::Answer::Yes;
        else if (a == QLatin1String("--no"))
            answer = ConsoleMessages::Answer::No;
        else
            return usage(err);
    }
    if (i >= args.size())
        return usage(err);
    const auto command = commands().find(args[i]);
    if (command == commands().end())
        return usage(err);

    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        err << "Fejl: Mappen " << folder << " findes ikke.\n";
        return 1;
    }
    ConsoleMessages messages(err, answer);
    Context c{Session(), messages, out, err, args.mid(i + 1)};
    c.session.appFolder = AppFolder::withSlash(QDir(folder).absolutePath());
    c.session.countryCode = ReadCountryCode(c.session.appFolder);
    if (!installedFolder.isEmpty())
        c.session.installedTemplate = AppFolder::filePath(AppFolder::withSlash(installedFolder), FileNames::Template);
    const int rc = command->second.run(c);
    out.flush();
    err.flush();
    return rc;
}

} // namespace devires
