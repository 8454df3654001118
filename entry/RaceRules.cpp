/*
 * Works out a race's limits, stakes and column locks from its row of Kapflyvninger and the loaded
 * settings, and can read that row again from the file when a write must not rely on what a window
 * read earlier. RulesForRace does the work from a row in hand. RulesInFile selects the row by week
 * and colour code and passes it to RulesForRace. CountedLimitInFile then picks the sport or
 * marking limit from the result. Colour codes are compared as text, by string order, not as
 * numbers.
 */
#include "entry/RaceRules.h"

#include "database/Database.h"

#include <algorithm>
#include <limits>

namespace devires {

namespace ColourCode {
bool isFederation(const QString &code) { return code >= u"90" && code < u"95"; }
bool isSection(const QString &code) { return code >= u"95" && code < u"97"; }
bool isOncePerWeek(const QString &code) { return code >= u"90" && code < u"97"; }
bool hasGroupGames(const QString &code) { return code == u"91"; }
} // namespace ColourCode

namespace {

// The limits are 16-bit numbers in the window state.
int toShort(qint64 v)
{
    // Out-of-range values are pinned to the qint16 range rather than wrapped: 40000 gives 32767
    // and -40000 gives -32768.
    return int(std::clamp<qint64>(v, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()));
}

bool allZero(const std::array<double, 6> &stakes)
{
    // True when all six class stakes are 0, which means no class game of that letter (A or B) has
    // a stake.
    return std::all_of(stakes.begin(), stakes.end(), [](double s) { return s == 0; });
}

} // namespace

double RaceRules::classStake(int column, int classNumber) const
{
    // A class outside 1..6 has no stake.
    if (classNumber < 1 || classNumber > 6)
        return 0;
    // Only SektionA and GruppeA use the A stakes; every other column, SektionB and GruppeB
    // included, reads the B stakes.
    const bool a = column == EntryColumn::SektionA || column == EntryColumn::GruppeA;
    return (a ? stakes.A_Klasse : stakes.B_Klasse)[size_t(classNumber - 1)];
}

int DefaultMaxSport(const QString &code, const QString &lmu, const MarkingLimits &limits)
{
    // A code below "90" or from "97" upward, such as "12" or "97", is a private race.
    if (code >= u"97" || code < u"90")
        return limits.Sport_Privat;
    // This is reached only for codes below "97", so it covers "95" and "96".
    if (code >= u"95")
        return limits.Sport_Sektion;
    // "91" takes the ZEF limit whatever its LMU says.
    if (code == u"91")
        return limits.Sport_ZEF;
    // LMU is matched without regard to case, so "l" counts as "L". An empty or other LMU falls
    // back to the ZEF limit.
    const QString kind = lmu.toUpper();
    if (kind == u"L")
        return limits.Sport_ZEF_L;
    if (kind == u"M")
        return limits.Sport_ZEF_M;
    return limits.Sport_ZEF;
}

std::optional<int> EntryLimitOf(const Value &maxAntDuer)
{
    // Only a null value means no limit. A stored 0 is kept as a limit of 0 entries.
    return maxAntDuer.isNull() ? std::nullopt : std::optional<int>(toShort(maxAntDuer.toInt()));
}

RaceRules RulesForRace(const Row &race, const Settings &settings)
{
    namespace C = EntryColumn;
    const QString code = race[u"Farvekode"].toText();
    RaceRules rules;
    rules.offersLoftGame = race[u"Slagspil_S"].toBool();
    rules.maxAntDuer = EntryLimitOf(race[u"MaxAntDuer"]);
    const Value maxSport = race[u"MaxAntSport"];
    // A stored MaxAntSport wins over the default even when it is 0, and a 0 locks Sportsdue below.
    rules.maxSport = toShort(maxSport.isNull() ? DefaultMaxSport(code, race[u"LMU"].toText(), settings.Limits)
                                               : maxSport.toInt());
    rules.maxMark = toShort(race[u"MaxAntMark"].toInt());
    // Only federation codes take the federation stakes; section and private races both use the
    // section stakes.
    rules.stakes = ColourCode::isFederation(code) ? settings.FederationStakes : settings.SectionStakes;

    const bool noA = allZero(rules.stakes.A_Klasse);
    const bool noB = allZero(rules.stakes.B_Klasse);
    const bool groups = ColourCode::hasGroupGames(code);
    // A game is open when the race offers it and its stake is not 0; Elite
    // needs only the race's word, as its stake is never missing.
    const auto offered = [&](const char16_t *flag, double stake) { return race[flag].toBool() && stake != 0; };
    auto &locked = rules.locked;
    locked[C::SektionA] = noA;
    locked[C::SektionB] = noB;
    // Group columns are locked for every race but "91", and also when that letter has no stakes.
    locked[C::GruppeA] = noA || !groups;
    locked[C::GruppeB] = noB || !groups;
    locked[C::Sportsdue] = rules.maxSport == 0;
    locked[C::Pulje] = !offered(u"Kl_P", rules.stakes.Kl_P);
    locked[C::Elite] = !race[u"Kl_E"].toBool();
    locked[C::Zspil] = !offered(u"Kl_Z", rules.stakes.Kl_Z);
    locked[C::Rspil] = !offered(u"Kl_R", rules.stakes.Kl_R);
    locked[C::DueMarkering] = rules.maxMark == 0;
    return rules;
}

std::optional<RaceRules> RulesInFile(Database &db, int week, const QString &colourCode, const Settings &settings,
                                     DbError *error)
{
    const auto race =
        db.select(QStringLiteral("SELECT * FROM Kapflyvninger WHERE Uge = ? AND Farvekode = ?"), {week, colourCode});
    *error = !race ? db.lastError() : race->empty() ? RaceGoneError() : DbError();
    if (*error)
        return std::nullopt;
    return RulesForRace(race->front(), settings);
}

std::optional<int> CountedLimitInFile(Database &db, int week, const QString &colourCode, int valueColumn,
                                      const Settings &settings, DbError *error)
{
    const std::optional<RaceRules> rules = RulesInFile(db, week, colourCode, settings, error);
    if (!rules)
        return std::nullopt;
    // Any column other than Sportsdue is given the marking limit.
    return valueColumn == EntryColumn::Sportsdue ? rules->maxSport : rules->maxMark;
}

DbError RaceGoneError()
{
    return DbError::make(DbError::ItemNotFound, QStringLiteral("Kapflyvning er ikke registreret."));
}

} // namespace devires
