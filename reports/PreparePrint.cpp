/*
 * Turns the print window's choices into a report ready to print. It checks the choices, picks the
 * stored query, layout file and title, builds the statement, and asks the caller's target check.
 * It then writes the statement into the stored query, checks that the layout file opens, and runs
 * the statement to collect column names and rows. Each refusal or failure returns a PrepareResult
 * without a report and with the refusal set; every case except Target also sends a message.
 * RaceListItems fills the race box and parseWeek reads the week boxes.
 */
#include "reports/PreparePrint.h"

#include "reports/ReportStatements.h"
#include "shell/Session.h"
#include "support/Messages.h"

#include <QFile>
#include <QRegularExpression>

namespace devires {

namespace {

struct ReportKind {
    QString storedQuery;
    QString layout;
    QString title;
};

// Reports the text and returns a result whose report stays empty.
PrepareResult refuse(Messages &messages, PrepareResult::Refusal refusal, const QString &text)
{
    messages.error(text);
    PrepareResult result;
    result.refusal = refusal;
    return result;
}

PrepareResult failed(Messages &messages, const QString &text)
{
    return refuse(messages, PrepareResult::Refusal::Failed, text);
}

} // namespace

int parseWeek(const QString &text)
{
    // Accepts one or two digits with whitespace around them, so "7" and " 12 " pass while "1.5",
    // "-3" and "123" give 0. The range check then turns "54" and "00" into 0 as well.
    static const QRegularExpression digits(QStringLiteral("^\\s*[0-9]{1,2}\\s*$"));
    if (!digits.match(text).hasMatch())
        return 0;
    const int week = text.trimmed().toInt();
    return week >= 1 && week <= 53 ? week : 0;
}

std::optional<QStringList> RaceListItems(Database &db, int week)
{
    // The LEFT JOIN keeps a race even when no station matches its Station number.
    const auto races = db.select(QStringLiteral("SELECT Kapflyvninger.Farvekode, Stationer.Navn FROM Kapflyvninger"
                                                " LEFT JOIN Stationer ON Kapflyvninger.Station = Stationer.Nr"
                                                " WHERE Kapflyvninger.Uge = ? ORDER BY Kapflyvninger.Farvekode"),
                                 {week});
    if (!races)
        return std::nullopt;
    // AllRaces always comes first, so "all races" can be chosen even in a week with no races.
    QStringList items{AllRaces};
    for (const Row &race : *races)
        items << race[0].toText() + QStringLiteral(" - ") + race[1].toText();
    return items;
}

PrepareResult PreparePrint(Session &session, const PrintChoices &choices, Messages &messages,
                           const std::function<bool(const QString &title)> &targetReady)
{
    using Refusal = PrepareResult::Refusal;
    ReportKind kind;
    QString statement;
    if (choices.tab == PrintChoices::Tab::Anmeldelse) {
        if (choices.kind == PrintChoices::Kind::None)
            return refuse(messages, Refusal::Kind, QStringLiteral("Vælg en rapporttype."));
        // The week goes into the statement as a number: only 1 to 53 is taken.
        const int week = parseWeek(choices.anmUge);
        if (week == 0)
            return refuse(messages, Refusal::Week, QStringLiteral("Angiv uge."));
        // anmKfk holds "KK - Station", and left(2) takes the colour code: "91 - Station" gives
        // "91". An empty choice or AllRaces means no race filter.
        const bool oneRace = !choices.anmKfk.isEmpty() && choices.anmKfk != AllRaces;
        const QString code = oneRace ? choices.anmKfk.left(2) : QString();
        switch (choices.kind) {
        case PrintChoices::Kind::Korrektionsskema:
            kind = {QStringLiteral("Q_Anmeld"), QStringLiteral("ANMELD.RPT"), QStringLiteral("Anmeldelse")};
            statement = ReportStatements::anmeld(week, code);
            break;
        case PrintChoices::Kind::Regnskab:
            // Regnskab uses KAPANM.RPT for one race and KAPANM2.RPT for all races.
            kind = {QStringLiteral("Q_RegnskabDetaljeret"),
                    oneRace ? QStringLiteral("KAPANM.RPT") : QStringLiteral("KAPANM2.RPT"), QStringLiteral("Regnskab")};
            statement = ReportStatements::regnskabDetaljeret(week, code);
            break;
        // This branch is Kapflyvningsjournal, since Kind::None has already returned.
        default:
            kind = {QStringLiteral("Q_Kapfljournal"), QStringLiteral("KAPJOURN.RPT"),
                    QStringLiteral("Kapflyvningsjournal")};
            statement = ReportStatements::kapfljournal(week, code);
            break;
        }
    } else {
        if (choices.sort == PrintChoices::Sort::None)
            return refuse(messages, Refusal::Sort, QStringLiteral("Vælg sortering."));
        ReportStatements::ResultFilter filter;
        filter.withUnhomed = choices.duerUdenHjemk;
        filter.withClubRaces = choices.medtagForenFlyvn;
        // An empty or blank week means every week, and filter.week stays 0. A typed week that
        // doesn't parse is refused rather than ignored.
        if (!choices.resUge.trimmed().isEmpty()) {
            filter.week = parseWeek(choices.resUge);
            if (filter.week == 0)
                return refuse(messages, Refusal::Week, QStringLiteral("Angiv uge."));
        }
        filter.ringPattern = choices.ringnr.trimmed();
        // The sort choice picks only the layout, STAT2.RPT for ring number and STAT.RPT otherwise;
        // the statement is the same for both.
        kind = {QStringLiteral("Q_Statistik"),
                choices.sort == PrintChoices::Sort::Ringnummer ? QStringLiteral("STAT2.RPT") : QStringLiteral("STAT.RPT"),
                QStringLiteral("Statistik")};
        statement = ReportStatements::statistik(filter);
    }

    // The target is asked after validation but before any write, so a refusal here leaves the
    // stored query untouched. The caller handles the user here, and no message is sent.
    if (targetReady && !targetReady(kind.title)) {
        PrepareResult result;
        result.refusal = Refusal::Target;
        return result;
    }

    // The stored query mirrors the report for other tools; the rows are
    // read from the statement, so a file that takes no write still prints.
    Database &db = session.memberDb;
    // A file that cannot be written is passed over and the report goes on from the statement; any
    // other error fails.
    if (!db.setStoredQuerySql(kind.storedQuery, statement) && !db.lastError().isUnwritableFile())
        return failed(messages, db.lastError().description);

    PreparedReport report;
    report.storedQuery = kind.storedQuery;
    report.statement = statement;
    report.layoutPath = session.installedFilePath(kind.layout);
    // The layout is opened only to check that it can be read; the report carries its path, and the
    // QFile closes at the end of the function.
    QFile layout(report.layoutPath);
    if (!layout.open(QIODevice::ReadOnly))
        return failed(messages, QStringLiteral("Layoutet %1 kan ikke åbnes: %2").arg(kind.layout, layout.errorString()));

    Statement st = db.prepare(statement);
    if (!st.isValid())
        return failed(messages, st.error().description);
    // Column names come from the prepared statement before any row is stepped, so a report with no
    // rows still has its columns.
    for (int i = 0; i < st.columnCount(); ++i)
        report.columns << st.columnName(i);
    while (st.next())
        report.rows.push_back(st.row());
    // Checking the error after stepping separates a failure part way through from a normal end of
    // the rows.
    if (st.error())
        return failed(messages, st.error().description);
    report.title = kind.title;

    PrepareResult result;
    result.report = std::move(report);
    return result;
}

} // namespace devires
