/*
 * Tests a process-wide busy count that shows a wait pointer while any section is open. SetBusy
 * opens and closes sections and reports each change to an installed indicator callback. The count
 * never drops below zero and refuses to go past 32767. BusyScope opens a section for its lifetime
 * and closes only what it opened. The state is global, so each test first clears it with
 * ResetBusy.
 */
#include "support/Busy.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace devires;

TEST(Busy, NestedSectionsKeepTheHourglassUntilTheLastCloses)
{
    std::vector<bool> calls;
    // The indicator is installed before the reset, and the vector is cleared afterwards, so only
    // the calls below are recorded.
    SetBusyIndicator([&](bool on) { calls.push_back(on); });
    ResetBusy();
    calls.clear();

    SetBusy(true);
    SetBusy(true);
    SetBusy(false);
    EXPECT_TRUE(IsBusyPointerShown());
    EXPECT_EQ(BusyDepth(), 1);
    SetBusy(false);
    EXPECT_FALSE(IsBusyPointerShown());
    SetBusy(false);
    EXPECT_EQ(BusyDepth(), 0) << "an extra close must not go below zero";
    SetBusy(true);
    EXPECT_TRUE(IsBusyPointerShown()) << "one open after an extra close shows the hourglass again";
    ResetBusy();
    EXPECT_FALSE(IsBusyPointerShown());
    EXPECT_EQ(BusyDepth(), 0);

    // On for the first open, off for the last close, off again for the extra close, on for the
    // reopen and off for the reset. The inner open and close report nothing.
    EXPECT_EQ(calls, (std::vector<bool>{true, false, false, true, false}));
    // Removes the callback before calls goes out of scope.
    SetBusyIndicator({});
}

TEST(Busy, RefusesToOverflow)
{
    ResetBusy();
    for (int i = 0; i < 32767; ++i)
        ASSERT_TRUE(SetBusy(true));
    // A refused open returns false and leaves the count at the limit.
    EXPECT_FALSE(SetBusy(true));
    EXPECT_EQ(BusyDepth(), 32767);
    ResetBusy();
}

TEST(Busy, AnInnerScopeEndingKeepsTheOuterPointer)
{
    ResetBusy();
    {
        BusyScope outer;
        {
            BusyScope inner;
            EXPECT_EQ(BusyDepth(), 2);
        }
        EXPECT_TRUE(IsBusyPointerShown());
        EXPECT_EQ(BusyDepth(), 1);
    }
    EXPECT_FALSE(IsBusyPointerShown());
    EXPECT_EQ(BusyDepth(), 0);
}

TEST(Busy, AScopeNeverClosesASectionItDidNotOpen)
{
    // A scope that outlived a ResetBusy() (an error path inside it) must not
    // close the section that later work opened.
    ResetBusy();
    // std::in_place builds each scope inside its optional, so reset() can end it at a chosen
    // moment.
    std::optional<BusyScope> beforeReset(std::in_place);
    ResetBusy();
    std::optional<BusyScope> afterReset(std::in_place);
    beforeReset.reset();
    EXPECT_TRUE(IsBusyPointerShown());
    EXPECT_EQ(BusyDepth(), 1);
    afterReset.reset();
    EXPECT_EQ(BusyDepth(), 0);

    // A scope that found the count full opened nothing, so it closes nothing.
    for (int i = 0; i < 32767; ++i)
        ASSERT_TRUE(SetBusy(true));
    { BusyScope refused; }
    EXPECT_EQ(BusyDepth(), 32767);
    ResetBusy();
}
