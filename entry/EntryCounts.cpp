/*
 * Counts a race's entries in one pass over the rows of RaceEntries.
 */
#include "entry/EntryCounts.h"

#include "entry/RaceEntries.h"

namespace devires {

EntryCounts CalcAntal(const RaceEntries &entries)
{
    namespace C = EntryColumn;
    EntryCounts counts;
    for (int r = 0; r < entries.size(); ++r) {
        ++counts.antDuer;
        // A stored yes of -1 reads as true, so it counts.
        counts.antSport += entries.value(r, C::Sportsdue).toBool() ? 1 : 0;
        counts.antMark += entries.value(r, C::DueMarkering).toBool() ? 1 : 0;
        // Read in upper case, so "a" counts as a male ("A").
        const QString sex = entries.value(r, C::Koen).toText().toUpper();
        if (sex == u"A")
            ++counts.hanner;
        else if (sex == u"U")
            ++counts.hunner;
        else if (sex == u"X")
            ++counts.unger;
    }
    return counts;
}

} // namespace devires
