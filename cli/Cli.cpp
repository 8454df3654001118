/*
 * Runs the program's commands from the command line. runCli reads the leading options (--folder,
 * --yes, --no), looks the command word up in a fixed table, checks that the folder exists, and
 * builds a Context holding a fresh Session for that folder and console messages that answer
 * questions as told. It then calls the command. The commands here check their own argument counts
 * and return usage's code 2 on a mismatch; otherwise they return 0 or 1, mostly through report,
 * which prints an Outcome's message to out on success or to err after "Fejl:" on failure.
 * cliCommandPaints reads the same table so the caller can learn, before runCli, whether the GUI
 * application object is needed.
 */
#include "cli/Cli.h"

#include "backup/Backup.h"
#include "support/Medium.h"
#include "support/WorkFile.h"

#include "cli/CliContext.h"
#include "cli/ConsoleMessages.h"
#include "cli/PigeonCommands.h"
#include "cli/RaceArgs.h"
#include "cli/ReportCommand.h"
#include "cli/CsvWriter.h"
#include "cli/ExchangeCommands.h"
#include "database/Schema.h"
#include "database/SqlText.h"
#include "database/ReadAgain.h"
#include "database/Repair.h"
#include "entry/EntryColumns.h"
#include "entry/RaceState.h"
#include "support/AppFolder.h"
#include "shell/DatabaseMaintenance.h"
#include "shell/ProgramIcon.h"
#include "shell/Session.h"
#include "shell/Startup.h"
#include "support/FileNames.h"
#include "support/Outcome.h"

#include <QDir>
#include <QFileInfo>
#include <QBuffer>

#include <algorithm>
#include <functional>
#include <map>
#include <utility>

namespace devires {

namespace {

// One table entry: the function called with the Context, and whether the command paints.
// cliCommandPaints reads this flag before runCli runs.
struct Command {
    std::function<int(Context &)> run;
    bool paints = false; // needs the GUI application object (pictures, later reports)
};

// Printed by usage() for every malformed invocation, which then exits with code 2.
const char usageText[] =
    "usage: devires [--folder DIR] [--yes|--no] COMMAND [ARGS]\n"
    "\n"
    "  init          create medldata.mdb from the template when missing, bring it\n"
    "                to the current schema and print its version\n"
    "  query TEXT    print the rows of an SQL statement or a stored query as CSV\n"
    "  upgrade       rebuild medldata.mdb from the template TOM.MDB, keeping every row\n"
    "  repair        repair and compact medldata.mdb; a damaged file is salvaged\n"
    "  backup DIR    repair and compact medldata.mdb and write it as a backup set\n"
    "                into DIR (a folder, or A:\\ for diskettes)\n"
    "  restore DIR   read the newest backup set in DIR back into medldata.mdb,\n"
    "                keeping the database as it was as medldata-før-gendannelse.mdb\n"
    "  restore --previous\n"
    "                put medldata-før-gendannelse.mdb back in the same way\n"
    "  icon FILE [SIZE]\n"
    "                write the program's icon as a PNG picture (default 48 pixels)\n"
    "  game --week W --race KFK --ring RING FIELD=KEY...\n"
    "                press keys in the row of one entry of the race, in the order\n"
    "                given, as in the entry window (same locks, limits, messages\n"
    "                and saves). FIELD: Sportsdue, SektionA, SektionB, GruppeA,\n"
    "                GruppeB, Pulje, Elite, Z_spil, R_spil, DueMarkering or\n"
    "                Forening. KEY: the key typed (X, a space, a digit), DEL for\n"
    "                the Delete key; for Forening the text typed (a space clears\n"
    "                the club; it is upper-cased, so del types DEL). A key that is\n"
    "                refused or changes nothing stops with exit code 1; the keys\n"
    "                before it stay saved. When every key was taken, the sport-\n"
    "                pigeon questions of leaving the race are asked (--yes, --no):\n"
    "                Yes to the automatic question marks every entry of the race\n"
    "                as a sport pigeon, so without --yes it is answered No\n"
    "  counts --week W --race KFK\n"
    "                print the race's counts of cocks, hens and young birds\n"
    "  enter --week W --race KFK RING...\n"
    "                enter the pigeons into the race as the entry window does:\n"
    "                only pigeons it offers, all or none within the race's limit.\n"
    "                A RING of up to four digits is a serial number. Each pigeon\n"
    "                refused is named on standard error (exit code 1)\n"
    "  remove --week W --race KFK RING...\n"
    "                delete the pigeons' entries from the race, with their games\n"
    "                (a RING of up to four digits is a serial number, here, in\n"
    "                history and in game --ring)\n"
    "  history RING  print the races the pigeon is entered in, as CSV\n"
    "  retire [--undo] RING...\n"
    "                mark the pigeons as gone (\"Udgået\"), or no longer gone, so\n"
    "                that they are no longer (or again) offered for entering\n"
    "  report KIND --week W [--race KFK] (--pdf FILE | --csv FILE)\n"
    "  report statistik [--sort race|ring] [--with-unhomed] [--with-club-races]\n"
    "                [--result-week W] [--ring PATTERN] (--pdf FILE | --csv FILE)\n"
    "                prepare a report as the print window does (KIND: anmeld,\n"
    "                regnskab, journal, statistik) and write it as a PDF, or the\n"
    "                rows its layout receives as CSV\n"
    "  import-programme FILE [--season-start]\n"
    "                import the club program's race-programme file (A:\\ paths\n"
    "                through [Drev]); --season-start also clears every entry,\n"
    "                loft game and race comment (asks; needs --yes)\n"
    "  import-results FILE\n"
    "                replace the results by those of the club program's file\n"
    "  export --week W --to DIR\n"
    "                write the week's entries file ANM<loft><week>.TXT into DIR\n"
    "  undo-import   put medldata-før-import.mdb, the database as it was before\n"
    "                the last import, back in place (asks; needs --yes)\n"
    "\n"
    "  --folder DIR  the program folder (default: the installed program folder);\n"
    "                the template and report layouts it lacks are the installed ones\n"
    "  --yes, --no   the answer to the program's questions (default: the\n"
    "                question's default button)\n";

// Prints only when the member database is open. A version that cannot be read prints as 0 through
// value_or.
void printVersion(Context &c)
{
    if (c.session.memberDb.isOpen())
        c.out << "version " << Schema::readVersion(c.session.memberDb).value_or(0) << '\n';
}

// Takes no arguments. The version is printed even after a failed outcome, as long as the database
// ended up open.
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
    // Only a database left closed stops here. An open database goes on to the query, and the
    // reopen outcome is then dropped.
    if (!c.session.memberDb.isOpen())
        return report(c, opened);
    Database &db = c.session.memberDb;
    const QString text = c.args.first().trimmed();
    // Text that names a stored query is read through SELECT * FROM and the quoted name; any other
    // text runs as SQL as given.
    const QString sql = db.hasStoredQuery(text) ? QStringLiteral("SELECT * FROM ") + sqlIdentifier(text) : text;
    Statement st = db.prepare(sql);
    // A statement that cannot be prepared reports its error through the messages and exits with 1,
    // before any header is written.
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
    // Rows are written as they are stepped, so an error partway through leaves the rows already
    // printed on out.
    while (st.next())
        writeCsvRow(c.out, st.row());
    // Checked after the loop because next() returning false covers both the end of the rows and a
    // failure.
    if (st.error()) {
        c.messages.error(st.error().description);
        return 1;
    }
    return 0;
}

// Takes no arguments. The outcome's message comes first, and the version follows only on success.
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

// A successful repair is told in one of three ways: salvaged, with the kept copy and each lost row
// listed; put aside, with a new database from the template; or just compacted.
int cmdRepair(Context &c)
{
    if (!c.args.isEmpty())
        return usage(c.err);
    RepairReport done;
    const Outcome outcome = RunRepair(c.session, c.messages, &done);
    if (!outcome.ok())
        return report(c, outcome);
    if (done.salvaged) {
        c.out << "Reddet; den beskadigede database er gemt som " << done.keptCopy << '\n';
        for (const QString &lost : done.lostRows)
            c.out << "Ikke reddet: " << lost << '\n';
    } else if (done.putAside) {
        c.out << "Lagt til side som " << done.keptCopy << "; ny database ud fra skabelonen\n";
    } else {
        c.out << "Komprimeret\n";
    }
    return 0;
}

// Each volume already written is listed even when the run fails, so a partial set shows what
// reached the medium.
int cmdBackup(Context &c)
{
    if (c.args.size() != 1)
        return usage(c.err);
    c.messages.refuseRepeatedQuestions();
    DiskMedium disk;
    BackupRun backup(c.session, c.messages, disk);
    const Outcome outcome = backup.run(c.args.first());
    for (const QString &volume : backup.report().volumes)
        c.out << "Skrevet: " << backup.report().folder << volume << '\n';
    // A failure with no message of its own gets a generic one, so it never ends silently with exit
    // code 1.
    if (!outcome.ok() && outcome.message().isEmpty())
        c.err << "Fejl: Backup-kopieringen blev standset, før sættet var helt skrevet.\n";
    return report(c, outcome);
}

// The single argument "--previous" selects putBackPrevious; any other argument is the folder of
// the backup set.
int cmdRestore(Context &c)
{
    if (c.args.size() != 1)
        return usage(c.err);
    c.messages.refuseRepeatedQuestions();
    DiskMedium disk;
    RestoreRun restore(c.session, c.messages, disk);
    const bool previous = c.args.first() == QLatin1String("--previous");
    const Outcome outcome = previous ? restore.putBackPrevious() : restore.run(c.args.first());
    const RestoreRun::Report &done = restore.report();
    if (outcome.ok()) {
        if (previous)
            c.out << "Gendannet: " << FileNames::BeforeRestore << '\n';
        else
            c.out << "Gendannet: sættet " << done.base.chopped(1) << " fra "
                  << done.written.toString(QStringLiteral("yyyy-MM-dd HH:mm")) << ": " << done.volumes.join(QStringLiteral(", "))
                  << '\n';
        // Printed only when the run kept a copy of the database as it was.
        if (!done.keptCopy.isEmpty())
            c.out << "Databasen, som den var, er gemt som " << QFileInfo(done.keptCopy).fileName() << '\n';
    } else if (outcome.message().isEmpty()) {
        // As with backup, a failure without a message still gets a line on err.
        c.err << "Fejl: Der er ikke gendannet noget; databasen er uændret.\n";
    }
    return report(c, outcome);
}

// One or two arguments: the file and an optional size. The size defaults to 48 and must be in
// 1..1024, so "icon a.png 0" or "icon a.png big" (toInt clears ok) prints the usage.
int cmdIcon(Context &c)
{
    if (c.args.isEmpty() || c.args.size() > 2)
        return usage(c.err);
    bool ok = true;
    const int size = c.args.size() == 2 ? c.args[1].toInt(&ok) : 48;
    if (!ok || size < 1 || size > 1024)
        return usage(c.err);
    // Written beside and renamed, so an existing picture is replaced whole or not at all.
    QByteArray png;
    QBuffer buffer(&png);
    QString error;
    // The picture is encoded into memory first, so writeFileWhole receives the complete bytes.
    if (!buffer.open(QIODevice::WriteOnly) || !ProgramIcon::picture(size).save(&buffer, "PNG")
        || !writeFileWhole(c.args[0], png, &error)) {
        c.err << "Fejl: Billedet kunne ikke gemmes som " << c.args[0] << ". " << error << "\n";
        return 1;
    }
    return 0;
}

// Names the field of the key being pressed in front of what the key's rules
// say, so that a refusal tells which of several keys it was.
class FieldMessages : public Messages {
public:
    // Passes every message on to the wrapped Messages, prefixed with the current field name.
    explicit FieldMessages(Messages &to) : m_to(to) {}
    void setField(const QString &field) { m_field = field; }

    // An empty field passes the message through unchanged. With field "Pulje", the text "X" is
    // shown as "Pulje: X".
    Button show(const Message &message) override
    {
        if (m_field.isEmpty())
            return m_to.show(message);
        Message named = message;
        named.text = m_field + QStringLiteral(": ") + message.text;
        return m_to.show(named);
    }

private:
    Messages &m_to;
    QString m_field;
};

// The game fields and the grid column in which their keys are handled.
int keyColumnOf(const QString &field, QString *name)
{
    namespace C = EntryColumn;
    // Matched case-insensitively, and the name is handed back in the table's spelling: "pulje"
    // gives "Pulje" and C::IsPulje. An unknown field gives -1 and leaves the name as typed.
    static const struct {
        const char *name;
        int column;
    } fields[] = {
        {"Sportsdue", C::IsSportsdue}, {"SektionA", C::SektionA}, {"SektionB", C::SektionB},
        {"GruppeA", C::GruppeA},       {"GruppeB", C::GruppeB},   {"Pulje", C::IsPulje},
        {"Elite", C::IsElite},         {"Z_spil", C::IsZspil},    {"R_spil", C::IsRspil},
        {"DueMarkering", C::IsDueMarkering}, {"Forening", C::Forening},
    };
    for (const auto &f : fields) {
        if (field.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0) {
            *name = QString::fromLatin1(f.name);
            return f.column;
        }
    }
    *name = field;
    return -1;
}

// Types the text into the club cell: a space clears the club, other
// characters are edited into the cell, which is completed at the end.
bool typeClub(RaceState &state, FieldMessages &messages, int row, const QString &text)
{
    // Holds the characters typed since the last key that saved the cell; a Saved result starts the
    // cell over.
    QString cell;
    bool editing = text.isEmpty(); // nothing typed: the cell completed empty
    for (const QChar key : text) {
        const KeyResult r = state.keyPress(row, EntryColumn::Forening, key);
        if (r.action == KeyResult::Action::EditAs) {
            cell += r.typed;
            editing = true;
        } else if (r.action == KeyResult::Action::Saved) {
            cell.clear();
            editing = false;
        } else {
            // A refusal or a failure has told its own reason.
            if (!r.failed() && r.action != KeyResult::Action::Refused)
                messages.error(QStringLiteral("Tasten \"%1\" kan ikke bruges i feltet.").arg(key));
            // Any other result stops the typing at this character; keys saved before it stay
            // saved.
            return false;
        }
    }
    // Completing the cell with the text it holds already changes nothing and is fine.
    if (!editing)
        return true;
    // Completes the club with the characters still pending. Both a save and a discard count as
    // success.
    const KeyResult finished = state.finishClub(row, cell);
    return finished.action == KeyResult::Action::Saved || finished.action == KeyResult::Action::Discarded;
}

// Every argument after the race arguments must be FIELD=KEY, and the ring must be given; otherwise
// the usage is printed.
int cmdGame(Context &c)
{
    RaceArgs a;
    if (!parseRaceArgs(c.args, true, a) || a.ring.isEmpty() || a.rest.isEmpty()
        || !std::all_of(a.rest.begin(), a.rest.end(), [](const QString &key) { return key.contains(u'='); }))
        return usage(c.err);
    FieldMessages messages(c.messages);
    RaceState state(c.session, messages);
    int rc = 0;
    if (!showRace(c, state, a, rc))
        return rc;
    a.ring = enteredRing(c, state, a.ring);
    if (a.ring.isEmpty())
        return 1;

    for (const QString &pair : std::as_const(a.rest)) {
        // Split at the first '=', so the key may contain one: "Forening=A=B" types "A=B" into the
        // club.
        const qsizetype equals = pair.indexOf(u'=');
        QString field;
        const int column = keyColumnOf(pair.left(equals), &field);
        const QString key = pair.mid(equals + 1);
        messages.setField(field);
        // The error is prefixed with the field as typed, because keyColumnOf left it unchanged.
        if (column < 0) {
            messages.error(QStringLiteral("Ukendt felt."));
            return 1;
        }
        // The row of the ring is current before each key, wherever the last one moved.
        const int row = state.entries().rowOf(a.ring);
        // Any club key except DEL is typed as text, possibly several characters. An empty key
        // ("Forening=") completes the club empty.
        if (column == EntryColumn::Forening && key != QLatin1String("DEL")) {
            if (!typeClub(state, messages, row, key))
                return 1;
            continue;
        }
        // Every other field takes exactly one character or DEL.
        if (key != QLatin1String("DEL") && key.size() != 1) {
            messages.error(QStringLiteral("Angiv én tast eller DEL."));
            return 1;
        }
        const KeyResult r = key == QLatin1String("DEL") ? state.deleteKey(row, column)
                                                        : state.keyPress(row, column, key.front());
        // Only a saved key goes on to the next pair; every other result ends the command with 1.
        if (r.action == KeyResult::Action::Saved)
            continue;
        // Limits, database errors and an entry deleted meanwhile have shown their own message.
        if (r.action != KeyResult::Action::Refused && !r.failed()) {
            // Refusals and failures have already spoken, so only the remaining cases are told
            // here: a locked column, or a key that changed nothing.
            messages.error(state.rules().isLocked(column)
                               ? QStringLiteral("Feltet er låst i denne kapflyvning.")
                               : QStringLiteral("Tasten \"%1\" ændrer intet i feltet.")
                                     .arg(key == QLatin1String("DEL") ? QStringLiteral("Delete") : key));
        }
        return 1;
    }
    // Cleared so the questions asked on leaving the race are not prefixed with the last field.
    messages.setField({});
    // As leaving the race in the window: the answers come from --yes or --no.
    // Yes would mark every entry of the race, not only the one named, so
    // without --yes the question is answered No.
    c.messages.answerNoUnlessTold();
    state.checkSportsduer();
    return 0;
}

// Takes only the race arguments and nothing else.
int cmdCounts(Context &c)
{
    RaceArgs a;
    if (!parseRaceArgs(c.args, false, a) || !a.rest.isEmpty())
        return usage(c.err);
    RaceState state(c.session, c.messages);
    // Counting only reads: not even the loft game of a race that no longer offers it goes.
    state.setReadOnly(true);
    // Set by showRace to the exit code used when the race cannot be shown.
    int rc = 0;
    if (!showRace(c, state, a, rc))
        return rc;
    const EntryCounts &counts = state.counts();
    c.out << "Hanner : " << counts.hanner << '\n'
          << "Hunner : " << counts.hunner << '\n'
          << "Unger : " << counts.unger << '\n';
    return 0;
}

const std::map<QString, Command> &commands()
{
    // Keyed on the exact command word. Only icon and report are marked as needing the GUI
    // application object.
    static const std::map<QString, Command> table = {
        {QStringLiteral("init"), {cmdInit}},
        {QStringLiteral("query"), {cmdQuery}},
        {QStringLiteral("upgrade"), {cmdUpgrade}},
        {QStringLiteral("repair"), {cmdRepair}},
        {QStringLiteral("backup"), {cmdBackup}},
        {QStringLiteral("restore"), {cmdRestore}},
        {QStringLiteral("icon"), {cmdIcon, true}},
        {QStringLiteral("game"), {cmdGame}},
        {QStringLiteral("counts"), {cmdCounts}},
        {QStringLiteral("enter"), {cmdEnter}},
        {QStringLiteral("remove"), {cmdRemove}},
        {QStringLiteral("history"), {cmdHistory}},
        {QStringLiteral("retire"), {cmdRetire}},
        {QStringLiteral("report"), {cmdReport, true}},
        {QStringLiteral("import-programme"), {cmdImportProgramme}},
        {QStringLiteral("import-results"), {cmdImportResults}},
        {QStringLiteral("export"), {cmdExport}},
        {QStringLiteral("undo-import"), {cmdUndoImport}},
    };
    return table;
}

// The command word of the arguments, after the options.
QString commandWord(const QStringList &args)
{
    // The word after --folder is its value and is skipped; every other option takes no value. For
    // "--folder x --yes repair" this gives "repair", and with options only it gives an empty
    // string that matches no command.
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--folder"))
            ++i;
        else if (!args[i].startsWith(QLatin1String("--")))
            return args[i];
    }
    return {};
}

} // namespace

int usage(QTextStream &err)
{
    err << usageText;
    return 2;
}

// Windows line breaks in the message become "\n". An empty message prints nothing, and the result
// is 0 or 1 from ok() alone.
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

// Only errors that leave a change uncertain are checked. The file is probed with the query and its
// parameters, and the user is told either way: Information when the change is there, Exclamation
// when it is not or cannot be told. Returns true only when the change was found.
bool changeSavedAfterError(Context &c, const DbError &error, const QString &probe, const std::vector<Value> &params)
{
    if (!leavesChangeUncertain(error))
        return false;
    const std::optional<bool> there = changeIsThere(c.session.filePath(FileNames::MemberDb), probe, params);
    c.messages.info(changeIsThereText(there), there.value_or(false) ? Messages::Icon::Information : Messages::Icon::Exclamation);
    return there.value_or(false);
}

// Uses commandWord rather than runCli's parsing, so it gives the same answer for any valid
// invocation and false for an unknown word.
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
    // Options must come before the command word. A later --yes or --no overrides an earlier one,
    // and --folder without a following value falls through to the usage.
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
    // Only options, and no command word.
    if (i >= args.size())
        return usage(err);
    const auto command = commands().find(args[i]);
    if (command == commands().end())
        return usage(err);

    // Checked only once the command is known, so an unknown command prints the usage even when the
    // folder is missing.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        err << "Fejl: Mappen " << folder << " findes ikke.\n";
        return 1;
    }
    ConsoleMessages messages(err, answer);
    // The command sees only the arguments after its own word.
    Context c{Session(), messages, out, err, args.mid(i + 1)};
    // The folder is made absolute and given a trailing slash before the country code is read from
    // it. The installed folder is kept beside it as well.
    c.session.appFolder = AppFolder::withSlash(QDir(folder).absolutePath());
    c.session.countryCode = ReadCountryCode(c.session.appFolder);
    c.session.installedFolder = AppFolder::withSlash(installedFolder);
    const int rc = command->second.run(c);
    // Flushed before returning, so all output is written whatever the caller does next.
    out.flush();
    err.flush();
    return rc;
}

} // namespace devires
