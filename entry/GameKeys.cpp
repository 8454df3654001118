#include "entry/GameKeys.h"

#include "database/Database.h"
#include "entry/EntryCounts.h"
#include "entry/RaceRules.h"
#include "support/Cp1252.h"
#include "support/Messages.h"

namespace devires {

namespace C = EntryColumn;

namespace {

bool isX(QChar key) { return key == u'X' || key == u'x'; }

} // namespace

KeyResult GameKeys::keyPress(int row, int column, QChar key)
{
    if (row < 0 || row >= m_entries.size())
        return {};
    switch (column) {
    case C::IsSportsdue:
    case C::IsDueMarkering:
        return countedGame(row, column, key);
    case C::SektionA:
    case C::SektionB:
    case C::GruppeA:
    case C::GruppeB:
        return classGame(row, column, key);
    case C::IsPulje:
    case C::IsElite:
    case C::IsZspil:
    case C::IsRspil:
        return plainGame(row, column, key);
    case C::Forening:
        return clubKey(row, key);
    default:
        return {};
    }
}

// Sport pigeons and markings: set only while the count is below its limit.
KeyResult GameKeys::countedGame(int row, int column, QChar key)
{
    const int target = C::valueColumn(column);
    if (m_rules.isLocked(column))
        return {};
    const bool set = m_entries.value(row, target).toBool();
    if (key == u' ' || isX(key)) {
        if (set && isX(key))
            return KeyResult::of(KeyResult::Action::Discarded);
        return setCounted(row, target, !set);
    }
    if (key == Backspace)
        return set ? setCounted(row, target, false) : KeyResult::of(KeyResult::Action::Discarded);
    return {};
}

// Section and group games: a class from 1 to 6 that has a stake.
KeyResult GameKeys::classGame(int row, int column, QChar key)
{
    if (m_rules.isLocked(column))
        return {};
    if (key == Backspace)
        return set(row, column, Value());
    if (key.unicode() < 32)
        return {};
    if (key < u'1' || key > u'6')
        return KeyResult::of(KeyResult::Action::Discarded);
    const int classNumber = key.digitValue();
    if (m_rules.classStake(column, classNumber) == 0)
        return KeyResult::of(KeyResult::Action::Discarded);
    return set(row, column, classNumber);
}

// Pool, elite, zone and R games: no count, no limit.
KeyResult GameKeys::plainGame(int row, int column, QChar key)
{
    const int target = C::valueColumn(column);
    if (m_rules.isLocked(column))
        return {};
    if (key == u' ')
        return set(row, target, !m_entries.value(row, target).toBool());
    if (isX(key))
        return set(row, target, true);
    if (key == Backspace)
        return set(row, target, false);
    return {};
}

KeyResult GameKeys::clubKey(int row, QChar key)
{
    if (key == u' ')
        return set(row, C::Forening, Value());
    if (key.unicode() <= 32)
        return {};
    // The club goes into the entries file, which holds only its code page.
    if (!Cp1252::canEncode(key)) {
        m_messages.error(Cp1252::refusalText(key));
        return KeyResult::of(KeyResult::Action::Refused);
    }
    return KeyResult::of(KeyResult::Action::EditAs, -1, Cp1252::toUpper(key));
}

KeyResult GameKeys::finishClub(int row, const QString &text)
{
    if (const QString refused = Cp1252::firstUnencodable(text); !refused.isEmpty()) {
        m_messages.error(Cp1252::refusalText(refused));
        return KeyResult::of(KeyResult::Action::Refused);
    }
    const QString club = Cp1252::toUpper(text).left(C::ForeningWidth);
    if (club == m_entries.value(row, C::Forening).toText() && club.isEmpty() == m_entries.value(row, C::Forening).isNull())
        return KeyResult::of(KeyResult::Action::Discarded);
    const KeyResult result = set(row, C::Forening, club.isEmpty() ? Value() : Value(club));
    // Typing ends in the same cell; only the keys above move on.
    return result.action == KeyResult::Action::Saved ? KeyResult::of(KeyResult::Action::Saved, row) : result;
}

KeyResult GameKeys::deleteKey(int row, int column)
{
    if (row < 0 || row >= m_entries.size())
        return {};
    switch (column) {
    case C::IsSportsdue:
    case C::IsDueMarkering: {
        const int target = C::valueColumn(column);
        if (m_rules.isLocked(column) || !m_entries.value(row, target).toBool())
            return {};
        return setCounted(row, target, false);
    }
    case C::SektionA:
    case C::SektionB:
    case C::GruppeA:
    case C::GruppeB:
        return m_rules.isLocked(column) ? KeyResult{} : set(row, column, Value());
    case C::Forening:
        return set(row, column, Value());
    case C::IsPulje:
    case C::IsElite:
    case C::IsZspil:
    case C::IsRspil:
        return m_rules.isLocked(column) ? KeyResult{} : set(row, C::valueColumn(column), false);
    default:
        return {};
    }
}

// Save and advance: the value is written, and the grid goes one row down,
// staying on the last row at the end.
KeyResult GameKeys::set(int row, int column, const Value &value)
{
    const EntryWrite written = m_entries.setValue(m_db, row, column, value);
    return written == EntryWrite::Saved ? saved(row) : notWritten(written);
}

// The count and the limit are those of the file when the key writes, not
// what the window read before: another program may have set some since, or
// imported the race with other limits.
KeyResult GameKeys::setCounted(int row, int column, bool on)
{
    int count = counterOf(column);
    const auto limitInFile = [&](DbError *error) {
        return CountedLimitInFile(m_db, m_entries.week(), m_entries.colourCode(), column, m_settings, error);
    };
    const EntryWrite written = m_entries.setCounted(m_db, row, column, on, limitInFile, &count);
    if (written == EntryWrite::Saved || written == EntryWrite::LimitReached)
        counterOf(column) = count;
    if (written == EntryWrite::LimitReached) {
        m_messages.error(column == C::Sportsdue ? QStringLiteral("Der kan ikke anmeldes flere sportsduer.")
                                                : QStringLiteral("Der kan ikke foretages flere markeringer."));
        return KeyResult::of(KeyResult::Action::Refused);
    }
    return written == EntryWrite::Saved ? saved(row) : notWritten(written);
}

KeyResult GameKeys::saved(int row)
{
    if (m_written)
        m_written();
    return KeyResult::of(KeyResult::Action::Saved, std::min(row + 1, m_entries.size() - 1));
}

KeyResult GameKeys::notWritten(EntryWrite written)
{
    m_messages.error(m_entries.lastError().description);
    return KeyResult::of(written == EntryWrite::RowGone ? KeyResult::Action::Gone : KeyResult::Action::Failed);
}

int &GameKeys::counterOf(int valueColumn)
{
    return valueColumn == C::Sportsdue ? m_counts.antSport : m_counts.antMark;
}

} // namespace devires
