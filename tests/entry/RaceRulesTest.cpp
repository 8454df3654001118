/*
 * Checks that RulesForRace turns one Kapflyvninger row and the Settings into a RaceRules value,
 * and that the ColourCode tests sort codes into classes. The tests check the sport limit, the
 * chosen stake set, the column locks, the entry and marking limits and the loft-game offer.
 * raceRow builds a row with only the named fields. settings() builds stake sets that differ in
 * which classes and games have stakes, and sport limits that all differ, so each expected value
 * shows which set or limit the rules picked.
 */
#include "entry/RaceRules.h"

#include <gtest/gtest.h>

#include <memory>

using namespace devires;
namespace C = EntryColumn;

namespace {

// A row of Kapflyvninger with the fields the rules read; unnamed ones are Null.
Row raceRow(std::initializer_list<std::pair<const char *, Value>> fields)
{
    // Names and values are pushed in the same order, so the n-th name labels the n-th value of the
    // Row.
    auto names = std::make_shared<QStringList>();
    std::vector<Value> values;
    for (const auto &[name, value] : fields) {
        *names << QString::fromLatin1(name);
        values.push_back(value);
    }
    return Row(names, values);
}

// The federation set has stakes only for A classes, pool and R. The section set has them only for
// B classes and all four race games. Each stake and lock expectation therefore shows which set was
// chosen.
Settings settings()
{
    Settings s;
    s.FederationStakes.A_Klasse = {5, 5, 10, 0, 20, 20}; // no B classes
    s.FederationStakes.Kl_P = 10;
    s.FederationStakes.Kl_R = 20; // no zone, no elite stake
    s.SectionStakes.B_Klasse = {4, 4, 8, 8, 16, 16};     // no A classes
    s.SectionStakes.Kl_P = 8;
    s.SectionStakes.Kl_E = 8;
    s.SectionStakes.Kl_Z = 16;
    s.SectionStakes.Kl_R = 16;
    // The five limits are all different, so the maxSport of a case names the one limit it came
    // from.
    s.Limits = {.Sport_ZEF_L = 8, .Sport_ZEF_M = 6, .Sport_ZEF = 3, .Sport_Sektion = 5, .Sport_Privat = 4};
    return s;
}

} // namespace

// 90 and 94 are federation codes, 95 and 96 section codes, and only 91 has group games. 89, 97,
// "9", "9'" and "A1" match none of the four, so a code must equal the whole two-character text to
// count.
TEST(ColourCode, ClassesCompareAsText)
{
    struct {
        const char *code;
        bool federation, section, oncePerWeek, groups;
    } cases[] = {
        {"89", false, false, false, false}, {"90", true, false, true, false},  {"91", true, false, true, true},
        {"94", true, false, true, false},   {"95", false, true, true, false},  {"96", false, true, true, false},
        {"97", false, false, false, false}, {"9", false, false, false, false}, {"9'", false, false, false, false},
        {"A1", false, false, false, false},
    };
    for (const auto &c : cases) {
        const QString code = QString::fromLatin1(c.code);
        EXPECT_EQ(ColourCode::isFederation(code), c.federation) << c.code;
        EXPECT_EQ(ColourCode::isSection(code), c.section) << c.code;
        EXPECT_EQ(ColourCode::isOncePerWeek(code), c.oncePerWeek) << c.code;
        EXPECT_EQ(ColourCode::hasGroupGames(code), c.groups) << c.code;
    }
}

// 90, 91 and 94 take Sport_ZEF (3). 92 and 93 take Sport_ZEF_L (8) or Sport_ZEF_M (6) by the
// upper-cased LMU. 95 and 96 take Sport_Sektion (5), and 89 and 97 take Sport_Privat (4). A
// non-Null MaxAntSport overrides all of these: 70000 comes out as 32767.
TEST(RaceRules, SportLimitByColourCodeAndLMU)
{
    struct {
        const char *code;
        Value lmu;
        Value maxAntSport;
        int maxSport;
    } cases[] = {
        {"91", QStringLiteral("L"), Value(), 3},  // 91 takes Sport_ZEF whatever LMU says
        {"93", QStringLiteral("l"), Value(), 8},  // upper-cased
        {"93", QStringLiteral("L"), Value(), 8},
        {"92", QStringLiteral("m"), Value(), 6},
        {"94", QStringLiteral("U"), Value(), 3},
        {"90", Value(), Value(), 3},
        {"95", QStringLiteral("L"), Value(), 5},
        {"96", Value(), Value(), 5},
        {"97", QStringLiteral("L"), Value(), 4},
        {"89", QStringLiteral("L"), Value(), 4},
        {"93", QStringLiteral("L"), 2, 2},        // the race's own limit wins
        {"97", Value(), 0, 0},
        {"93", Value(), 70000, 32767},            // a 16-bit number
    };
    for (const auto &c : cases) {
        const RaceRules rules = RulesForRace(
            raceRow({{"Farvekode", QString::fromLatin1(c.code)}, {"LMU", c.lmu}, {"MaxAntSport", c.maxAntSport}}),
            settings());
        EXPECT_EQ(rules.maxSport, c.maxSport) << c.code << " " << c.lmu.toText().toStdString();
        // Only a limit of zero locks the two sport columns.
        EXPECT_EQ(rules.isLocked(C::IsSportsdue), c.maxSport == 0) << c.code;
        EXPECT_EQ(rules.isLocked(C::Sportsdue), c.maxSport == 0) << c.code;
    }
}

// 91 and 93 use the federation stakes, and the others use the section stakes. A SektionA or
// SektionB column is locked when the chosen set has no stake for that class. Group columns can
// open only for 91.
TEST(RaceRules, StakeSetAndClassLocks)
{
    struct {
        const char *code;
        bool federationStakes;
        bool sekA, sekB, grpA, grpB; // locked
    } cases[] = {
        {"91", true, false, true, false, true},  // groups open where the federation set has classes
        {"93", true, false, true, true, true},   // no group games outside 91
        {"95", false, true, false, true, true},  // section set; 95 has no group games either
        {"89", false, true, false, true, true},
        {"97", false, true, false, true, true},
    };
    const Settings s = settings();
    for (const auto &c : cases) {
        const RaceRules rules = RulesForRace(raceRow({{"Farvekode", QString::fromLatin1(c.code)}}), s);
        EXPECT_EQ(rules.stakes, c.federationStakes ? s.FederationStakes : s.SectionStakes) << c.code;
        EXPECT_EQ(rules.isLocked(C::SektionA), c.sekA) << c.code;
        EXPECT_EQ(rules.isLocked(C::SektionB), c.sekB) << c.code;
        EXPECT_EQ(rules.isLocked(C::GruppeA), c.grpA) << c.code;
        EXPECT_EQ(rules.isLocked(C::GruppeB), c.grpB) << c.code;
    }

    // A single non-zero class opens the group column of 91.
    Settings one = s;
    // Index 5 is class 6, so classStake is one-based: class 6 gives 1 and class 5 gives 0.
    // SektionA class 3 reads A_Klasse[2], which is 10. Class 7 lies past the six classes and gives
    // 0.
    one.FederationStakes.B_Klasse[5] = 1;
    const RaceRules rules = RulesForRace(raceRow({{"Farvekode", QStringLiteral("91")}}), one);
    EXPECT_FALSE(rules.isLocked(C::GruppeB));
    EXPECT_EQ(rules.classStake(C::GruppeB, 6), 1);
    EXPECT_EQ(rules.classStake(C::GruppeB, 5), 0);
    EXPECT_EQ(rules.classStake(C::SektionA, 3), 10);
    EXPECT_EQ(rules.classStake(C::GruppeA, 4), 0);
    EXPECT_EQ(rules.classStake(C::SektionA, 7), 0);
}

// A race game opens only when the race's flag is true, and a Null flag counts as false. Pool, zone
// and R also need a non-zero stake in the chosen set, so zone stays locked with the federation
// set's stake of 0. Elite opens on its flag alone.
TEST(RaceRules, RaceGamesNeedTheRacesFlagAndAStakeExceptElite)
{
    struct {
        const char *why;
        const char *code;
        Value flag; // Kl_P, Kl_E, Kl_Z and Kl_R of the race
        bool pulje, elite, zone, r;
    } cases[] = {
        // Federation set: pool 10, elite 0, zone 0, R 20.
        {"offered, federation stakes", "92", true, false, false, true, false},
        {"not offered", "92", false, true, true, true, true},
        {"Null flags", "92", Value(), true, true, true, true},
        // Section set: every stake non-zero.
        {"offered, section stakes", "95", true, false, false, false, false},
    };
    for (const auto &c : cases) {
        const RaceRules rules = RulesForRace(raceRow({{"Farvekode", QString::fromLatin1(c.code)},
                                                      {"Kl_P", c.flag},
                                                      {"Kl_E", c.flag},
                                                      {"Kl_Z", c.flag},
                                                      {"Kl_R", c.flag}}),
                                             settings());
        EXPECT_EQ(rules.isLocked(C::IsPulje), c.pulje) << c.why;
        EXPECT_EQ(rules.isLocked(C::IsElite), c.elite) << c.why;
        EXPECT_EQ(rules.isLocked(C::IsZspil), c.zone) << c.why;
        EXPECT_EQ(rules.isLocked(C::IsRspil), c.r) << c.why;
    }
}

// A Null MaxAntDuer means no limit, while a Null MaxAntMark gives maxMark 0 and locks both marking
// columns.
TEST(RaceRules, LimitsAndLoftGame)
{
    const RaceRules open = RulesForRace(raceRow({{"Farvekode", QStringLiteral("92")},
                                                 {"MaxAntDuer", 10},
                                                 {"MaxAntMark", 2},
                                                 {"Slagspil_S", true}}),
                                        settings());
    EXPECT_EQ(open.maxAntDuer, 10);
    EXPECT_EQ(open.maxMark, 2);
    EXPECT_FALSE(open.isLocked(C::IsDueMarkering));
    EXPECT_TRUE(open.offersLoftGame);

    const RaceRules none = RulesForRace(raceRow({{"Farvekode", QStringLiteral("92")}}), settings());
    EXPECT_FALSE(none.maxAntDuer.has_value()) << "Null: no limit on entries";
    EXPECT_EQ(none.maxMark, 0);
    EXPECT_TRUE(none.isLocked(C::IsDueMarkering)) << "Null MaxAntMark locks the marking";
    EXPECT_TRUE(none.isLocked(C::DueMarkering));
    EXPECT_FALSE(none.offersLoftGame);
    // These columns stay open even in a race whose other fields are all Null.
    for (int column : {int(C::Ringnummer), int(C::Koen), int(C::Forening), int(C::Kommentarer)})
        EXPECT_FALSE(none.isLocked(column)) << column;
}
