/*
 * Holds one entry window's chosen week and race and carries each user action through to the member
 * database. selectWeek lists a week's races, and selectRace reads the race row, its entries, rules
 * and loft game, committing them to the members only once every read has succeeded. The key,
 * comment, loft-game, entry and removal methods write through RaceEntries or the entry helpers,
 * then read the rows again and recount as needed. A successful write ends in entriesWritten, which
 * emits the session's entriesChanged notice with m_notifying set. The last chosen combo texts,
 * m_curUge and m_curKFK, make a repeated selection a no-op.
 */
#include "entry/RaceState.h"

#include "entry/EntryRows.h"
#include "entry/LoftGameAndComment.h"
#include "shell/Session.h"
#include "shell/Startup.h"
#include "support/Busy.h"
#include "support/Cp1252.h"
#include "support/Messages.h"

#include <algorithm>
#include <optional>

namespace devires {

namespace {

std::optional<int> weekNumber(const QString &text)
{
    bool ok = false;
    const int week = text.toInt(&ok);
    // Text that is not a whole number, such as "" or "12a", gives no week.
    return ok ? std::optional<int>(week) : std::nullopt;
}

QString raceComboText(const Value &code, const Value &station)
{
    return code.toText() + QStringLiteral(" - ") + station.toText();
}

} // namespace

RaceState::RaceState(Session &session, Messages &messages) : m_session(session), m_messages(messages) {}

RaceState::WeekResult RaceState::selectWeek(const QString &weekText)
{
    WeekResult result;
    // The same text returns Unchanged with no races listed; forgetWeek sets m_curUge to " " so the
    // next call always reads.
    if (weekText == m_curUge)
        return result;
    const std::optional<int> week = weekNumber(weekText);
    if (!week) {
        // Only digits can be typed: this is an empty box, which lists nothing.
        result.status = WeekResult::Status::Failed;
        return result;
    }
    const auto races = m_session.memberDb.select(
        QStringLiteral("SELECT k.Farvekode, s.Navn FROM Kapflyvninger k LEFT JOIN Stationer s ON k.Station = s.Nr"
                       " WHERE k.Uge = ? ORDER BY k.Farvekode"),
        {*week});
    if (!races) {
        m_messages.error(m_session.memberDb.lastError().description);
        result.status = WeekResult::Status::Failed;
        return result;
    }
    // The race is cleared only after the week's query succeeded, so a failed week leaves the shown
    // race in place.
    selectRace(QString());
    for (const Row &race : *races)
        result.races << raceComboText(race[0], race[1]);
    // m_curUge changes only on success, which is what lets a failed selection fall back to
    // curUge().
    m_curUge = weekText;
    m_session.currentWeek = *week;
    result.status = WeekResult::Status::Loaded;
    return result;
}

RaceState::RaceResult RaceState::selectRace(const QString &raceText)
{
    if (raceText == m_curKFK)
        return RaceResult::Unchanged;
    if (raceText.isEmpty()) {
        clearRace();
        return RaceResult::Cleared;
    }

    Database &db = m_session.memberDb;
    // A race chosen before any week was listed, or after forgetWeek, has no week and is reported
    // as not registered.
    const std::optional<int> week = weekNumber(m_curUge);
    if (!week) {
        m_messages.error(QStringLiteral("Kapflyvning er ikke registreret."));
        return RaceResult::NotFound;
    }
    // Only the first two characters are the colour code, so "91 - station" and a typed "91" find
    // the same race.
    const auto rows = db.select(
        QStringLiteral("SELECT k.*, s.Navn AS Navn, x.Kommentarer AS RaceComment"
                       " FROM (Kapflyvninger k LEFT JOIN Stationer s ON k.Station = s.Nr)"
                       " LEFT JOIN Kapflyvninger_X x ON k.Uge = x.Uge AND k.Farvekode = x.Farvekode"
                       " WHERE k.Uge = ? AND k.Farvekode = ?"),
        {*week, raceText.left(2)});
    if (!rows) {
        m_messages.error(db.lastError().description);
        return RaceResult::Failed;
    }
    if (rows->empty()) {
        m_messages.error(QStringLiteral("Kapflyvning er ikke registreret."));
        return RaceResult::NotFound;
    }
    const Row &race = rows->front();
    const QString code = race[u"Farvekode"].toText();
    RaceEntries entries;
    // The entries go into a local object first, so a failed read leaves the race already shown
    // untouched.
    if (!entries.load(db, *week, code)) {
        m_messages.error(entries.lastError().description);
        return RaceResult::Failed;
    }
    const RaceRules rules = RulesForRace(race, m_session.settings);
    DbError error;
    bool loftGame = HasLoftGame(db, *week, code, &error);
    // A race that no longer offers the loft game loses its row.
    const bool removeLoftGame = !error && loftGame && !rules.offersLoftGame && !m_readOnly;
    // In read-only mode the stale loft-game row stays in the file but is shown unchecked.
    // Otherwise it is deleted, and loftGame stays true only if that delete failed, in which case
    // error is set and the race is not loaded.
    if (loftGame && !rules.offersLoftGame && m_readOnly)
        loftGame = false;
    else if (removeLoftGame)
        loftGame = !SetLoftGame(db, *week, code, false, &error);
    // An error from either the loft-game read or its removal stops here, before any member has
    // been changed.
    if (error) {
        m_messages.error(error.description);
        return RaceResult::Failed;
    }

    m_hasRace = true;
    m_entries = std::move(entries);
    m_rules = rules;
    m_loftGame = loftGame;
    const QDate released = race[u"Slipdato"].toDate();
    // A valid date gives "dd-MM-yyyy", then a space and Sliptid. An invalid date leaves only the
    // space and the time.
    m_release = (released.isValid() ? released.toString(QStringLiteral("dd-MM-yyyy")) : QString()) + u' '
        + race[u"Sliptid"].toText();
    m_comment = race[u"RaceComment"].toText();
    // The combo text is rebuilt from the stored code and station name, so a typed "91" becomes the
    // full text and choosing it again gives Unchanged.
    m_curKFK = raceComboText(race[u"Farvekode"], race[u"Navn"]);
    calcAntal();
    // Announced once this race is the one shown, so the notice names it.
    if (removeLoftGame)
        entriesWritten();
    return RaceResult::Loaded;
}

void RaceState::clearRace()
{
    m_hasRace = false;
    // Loading with no week reads no rows and resets the entries' week and colour code.
    m_entries.load(m_session.memberDb, std::nullopt, QString());
    m_rules = {};
    m_loftGame = false;
    m_release.clear();
    m_comment.clear();
    m_curKFK.clear();
    calcAntal();
}

void RaceState::calcAntal()
{
    m_counts = CalcAntal(m_entries);
}

bool RaceState::reloadEntries()
{
    // With no race there is nothing to read, which counts as success.
    if (!m_hasRace)
        return true;
    if (!reloadRows())
        return false;
    // The loft game and the comment may have been changed in another window.
    Database &db = m_session.memberDb;
    DbError error;
    const bool loftGame = HasLoftGame(db, week(), colourCode(), &error);
    const Value comment = db.scalar(
        QStringLiteral("SELECT Kommentarer FROM Kapflyvninger_X WHERE Uge = ? AND Farvekode = ?"), {week(), colourCode()});
    // An error from HasLoftGame takes precedence; otherwise the error left by the scalar read is
    // used.
    if (!error)
        error = db.lastError();
    if (error) {
        m_messages.error(error.description);
        return false;
    }
    // The loft game and comment change only when both reads succeeded, although the rows were
    // already read again above.
    m_loftGame = loftGame;
    m_comment = comment.toText();
    return true;
}

GameKeys RaceState::gameKeys()
{
    // A GameKeys is built for each key, over references to the current entries, rules and counts,
    // with entriesWritten as its notice callback.
    return GameKeys(m_session.memberDb, m_entries, m_rules, m_session.settings, m_counts, m_messages, [this] { entriesWritten(); });
}

// An entry deleted by another program: the race is read again, so that the
// grid and the counts show what the file holds.
KeyResult RaceState::afterKey(const KeyResult &result)
{
    // Only Gone reads the rows again; the result is passed on unchanged.
    if (result.action == KeyResult::Action::Gone)
        reloadRows();
    return result;
}

KeyResult RaceState::keyPress(int row, int column, QChar key)
{
    return afterKey(gameKeys().keyPress(row, column, key));
}

KeyResult RaceState::deleteKey(int row, int column)
{
    return afterKey(gameKeys().deleteKey(row, column));
}

KeyResult RaceState::finishClub(int row, const QString &text)
{
    return afterKey(gameKeys().finishClub(row, text));
}

KeyResult RaceState::setEntryComment(int row, const QString &text)
{
    using Action = KeyResult::Action;
    // The entry's texts keep to the code page of the club program's files.
    if (const QString refused = Cp1252::firstUnencodable(text); !refused.isEmpty()) {
        // The text is refused before anything is written.
        m_messages.error(Cp1252::refusalText(refused));
        return KeyResult::of(Action::Refused);
    }
    // The text is cut to the column's width, and an empty comment is stored as null.
    const QString comment = text.left(EntryColumn::KommentarerWidth);
    const EntryWrite written =
        m_entries.setValue(m_session.memberDb, row, EntryColumn::Kommentarer, comment.isEmpty() ? Value() : Value(comment));
    if (written != EntryWrite::Saved) {
        m_messages.error(m_entries.lastError().description);
        // Gone goes through afterKey so that the rows are read again; LimitReached and Failed only
        // report the error.
        return afterKey(KeyResult::of(written == EntryWrite::RowGone ? Action::Gone : Action::Failed));
    }
    entriesWritten();
    return KeyResult::of(Action::Saved, row);
}

bool RaceState::checkSportsduer()
{
    const int maxSport = m_rules.maxSport;
    EntryCounts &c = m_counts;
    // No question is asked when no race is shown, when the sport count already reaches the limit,
    // or when every entry is already a sport pigeon. A limit of 0 always passes this test.
    if (!m_hasRace || c.antSport >= maxSport || c.antSport >= c.antDuer)
        return true;
    // With more entries than the limit, they cannot all be marked: Yes keeps the user in the grid
    // to mark them, and No lets him leave.
    if (c.antDuer > maxSport) {
        return !m_messages.askYesNo(QStringLiteral("Sportsduer"),
                                    QStringLiteral("Der er ikke registreret maksimalt antal sportsduer. "
                                                   "Ønsker du at markere sportsduer nu?"));
    }
    const Messages::Button answer = m_messages.show(
        {QString::fromUtf16(ApplicationTitle),
         QStringLiteral("Der er ikke registreret maksimalt antal sportsduer. Skal sportsduer markeres automatisk?"),
         Messages::Icon::Question, Messages::Buttons(Messages::Yes) | Messages::No | Messages::Cancel, Messages::Yes});
    // Cancel keeps the user in the grid, and No lets him leave without marking.
    if (answer == Messages::Cancel)
        return false;
    if (answer != Messages::Yes)
        return true;
    BusyScope busy;
    // Another program may have entered pigeons since the question was
    // worked out: the file's entries must all fit within the limit.
    const EntryWrite written = m_entries.setAllSportsduer(m_session.memberDb, [this](DbError *error) {
        return CountedLimitInFile(m_session.memberDb, week(), colourCode(), EntryColumn::Sportsdue, m_session.settings, error);
    });
    if (written != EntryWrite::Saved) {
        ResetBusy();
        m_messages.error(written == EntryWrite::LimitReached ? QStringLiteral("Der kan ikke anmeldes flere sportsduer.")
                                                             : m_entries.lastError().description);
        // The rows are read again after a refusal as well, so the counts show the file's.
        reloadRows();
        return false;
    }
    reloadRows();
    entriesWritten();
    return true;
}

bool RaceState::setLoftGame(bool on)
{
    if (!m_hasRace)
        return false;
    BusyScope busy;
    DbError error;
    if (!SetLoftGame(m_session.memberDb, week(), colourCode(), on, &error)) {
        ResetBusy();
        m_messages.error(error.description);
        return false;
    }
    // The checkbox state follows only a write that succeeded.
    m_loftGame = on;
    entriesWritten();
    return true;
}

bool RaceState::saveComment(const QString &text)
{
    // An unchanged comment writes nothing and counts as success.
    if (!m_hasRace || text == m_comment)
        return true;
    DbError error;
    if (!SaveRaceComment(m_session.memberDb, week(), colourCode(), text, &error)) {
        m_messages.error(error.description);
        return false;
    }
    m_comment = text;
    entriesWritten();
    return true;
}

int RaceState::addEntries(const QStringList &rings)
{
    if (!m_hasRace)
        return 0;
    BusyScope busy;
    const EntryInsert inserted = InsertEntries(m_session.memberDb, week(), colourCode(), rings);
    if (inserted.refusal != EntryInsert::Refusal::None) {
        ResetBusy();
        m_messages.error(inserted.message());
    }
    // Read again also after a refusal: the counts it was refused on are
    // the file's, which may differ from what was shown.
    if (inserted.added > 0 || inserted.refusal != EntryInsert::Refusal::None)
        reloadRows();
    // The notice goes out only when at least one pigeon was entered.
    if (inserted.added > 0)
        entriesWritten();
    return inserted.added;
}

std::optional<int> RaceState::removeEntry(int row)
{
    // A row outside the grid is ignored, with no message.
    if (!m_hasRace || row < 0 || row >= m_entries.size())
        return std::nullopt;
    DbError error;
    if (!DeleteEntry(m_session.memberDb, week(), colourCode(), m_entries.ring(row), &error)) {
        m_messages.error(error.description);
        // Gone already: show what the file holds.
        if (error.number == DbError::ItemNotFound)
            reloadRows();
        return std::nullopt;
    }
    // The entry is already deleted, so the notice goes out even if reading the rows again fails.
    const bool reloaded = reloadRows();
    entriesWritten();
    if (!reloaded)
        return std::nullopt;
    // With five entries, deleting row 4 leaves four, so min(4, 3) gives 3. Deleting the only entry
    // gives min(0, -1), which is -1.
    return std::min(row, m_entries.size() - 1);
}

// The entries alone, after this window wrote them.
bool RaceState::reloadRows()
{
    // colourCode() refers to a string held inside m_entries, which load replaces, so it is copied
    // before the call.
    const bool ok = m_entries.load(m_session.memberDb, week(), QString(colourCode()));
    if (!ok)
        m_messages.error(m_entries.lastError().description);
    // The counts are worked out even after a failed read, from whatever rows the entries then
    // hold.
    calcAntal();
    return ok;
}

QStringList RaceState::eligiblePigeons(const QString &weekText, const QString &raceText, PigeonFilter filter)
{
    DbError error;
    QStringList items = EligiblePigeons(m_session.memberDb, weekText, raceText, filter, &error);
    // The items read are returned even after an error.
    if (error)
        m_messages.error(error.description);
    return items;
}

void RaceState::entriesWritten()
{
    // The flag is true only while the signal is being emitted, so only slots that run during the
    // emit see it set.
    m_notifying = true;
    Q_EMIT m_session.notices.entriesChanged(week(), colourCode());
    m_notifying = false;
}

} // namespace devires
