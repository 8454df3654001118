#pragma once

#include "entry/EligiblePigeons.h"
#include "entry/EntryCounts.h"
#include "entry/GameKeys.h"
#include "entry/RaceEntries.h"
#include "entry/RaceRules.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace devires {

class Messages;
struct Session;

// The state of one entry window: the week whose races are listed, the race
// shown with its limits, locks and entries, and the counts. Each window has
// its own. Every write is announced through the session's change notices.
class RaceState {
public:
    RaceState(Session &session, Messages &messages);

    // --- Week and race selection -------------------------------------------
    struct WeekResult {
        enum class Status { Unchanged, Loaded, Failed } status = Status::Unchanged;
        QStringList races; // "Farvekode - station name", by colour code
    };
    // The week combo's text chosen. Unchanged when it is the week already
    // listed; otherwise the race is cleared and the week's races listed.
    // Failed (the message shown): the combo goes back to curUge().
    WeekResult selectWeek(const QString &weekText);
    // Makes the next selectWeek reload the week even when it is the same,
    // after the race programme has changed under the window.
    void forgetWeek() { m_curUge = QStringLiteral(" "); }

    enum class RaceResult {
        Unchanged, // the race already shown: nothing done
        Loaded,    // the race is shown; its combo text is curKFK()
        Cleared,   // the empty text: no race
        NotFound,  // "Kapflyvning er ikke registreret." shown; the combo goes back to curKFK()
        Failed,    // a database error shown; the combo goes back to curKFK()
    };
    // The race combo's text chosen (the user may type just the colour code).
    RaceResult selectRace(const QString &raceText);
    // Shows races without writing anything: a race that no longer offers
    // the loft game keeps its row of it (and shows it unchecked), for a
    // look that only reads.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    const QString &curUge() const { return m_curUge; }
    const QString &curKFK() const { return m_curKFK; }
    bool hasRace() const { return m_hasRace; }

    // --- The race shown -----------------------------------------------------
    int week() const { return m_entries.week(); }
    const QString &colourCode() const { return m_entries.colourCode(); }
    const QString &releaseText() const { return m_release; } // "dd-mm-yyyy hh:mm"
    const QString &comment() const { return m_comment; }
    const RaceRules &rules() const { return m_rules; }
    const RaceEntries &entries() const { return m_entries; }
    const EntryCounts &counts() const { return m_counts; }
    bool loftGameEnabled() const { return m_hasRace && m_rules.offersLoftGame; }
    bool loftGameChecked() const { return m_loftGame; }

    // --- Games, counts and the questions before leaving ---------------------
    void calcAntal();
    // Reads the race's entries, loft game and comment again (changed
    // elsewhere) and recounts.
    bool reloadEntries();
    // The grid's keys. An entry that another program deleted meanwhile
    // comes back as Gone: the race's rows have been read again.
    KeyResult keyPress(int row, int column, QChar key);
    KeyResult deleteKey(int row, int column);
    KeyResult finishClub(int row, const QString &text);
    // The entry's own comment (column 19), edited as text: Saved, Failed,
    // Gone, or Refused (with a message) for a character that the club
    // program's code page lacks.
    KeyResult setEntryComment(int row, const QString &text);
    // True when the user may leave the race; false keeps him in the grid.
    bool checkSportsduer();

    // --- Loft game and race comment -----------------------------------------
    // The user checked or unchecked "Slagspil".
    bool setLoftGame(bool on);
    // The comment box was left with that text.
    bool saveComment(const QString &text);

    // --- Entering and removing ---------------------------------------------
    // Enters the pigeons of those rings into the race shown, within the
    // race's limit and the rules of the list as the file holds them when
    // writing, reads its entries again and recounts. A refusal is shown;
    // the rows before a refused pigeon stay. Returns the number entered.
    int addEntries(const QStringList &rings);
    // Deletes the entry of that row, without a question. Returns the row to
    // make current afterwards (the next one, or the last; -1 when none is
    // left), or nothing when the entry could not be deleted (shown). An
    // entry that another program deleted first is not taken as deleted
    // here: it is told, and the race is read again without it.
    std::optional<int> removeEntry(int row);

    // --- The pigeons that may be entered ------------------------------------
    // A database error is shown; the list then holds what was read.
    QStringList eligiblePigeons(const QString &weekText, const QString &raceText, PigeonFilter filter);

    // True while this state sends a change notice, so that the window that
    // owns it can tell its own changes from those of others.
    bool isNotifying() const { return m_notifying; }

private:
    void clearRace();
    bool reloadRows();
    GameKeys gameKeys();
    KeyResult afterKey(const KeyResult &result);
    void entriesWritten();

    Session &m_session;
    Messages &m_messages;
    QString m_curUge;
    QString m_curKFK = QStringLiteral("00"); // the first selection is always a change
    bool m_hasRace = false;
    QString m_release;
    QString m_comment;
    RaceRules m_rules;
    RaceEntries m_entries;
    EntryCounts m_counts;
    bool m_loftGame = false;
    bool m_notifying = false;
    bool m_readOnly = false;
};

} // namespace devires
