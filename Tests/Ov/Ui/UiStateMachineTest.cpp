// The wizards' page flow: branching forward and returning the way it came.
#include <gtest/gtest.h>

#include "Ov/Ui/Frames/UiWizard.h"

namespace {

// Exercises a table of pages in which each page has its own next and back link, plus one current
// page. Moving forward writes the back link of the page reached, a jump rewires the chain around
// the page it leaves, and a plain set moves without touching links. Pages run from 0 to the count
// less one.
TEST(UiStateMachine, StartsWithoutPagesOrLinks) {
    const UiInterfaceState none(4);
    EXPECT_EQ(none.GetState(), UI_STATE_LINK_NONE);
    const UiInterfaceState started(4, 3);
    EXPECT_EQ(started.GetState(), 3u);
    EXPECT_EQ(started.GetNextState(), UI_STATE_LINK_NONE);
    EXPECT_EQ(started.GetBackState(), UI_STATE_LINK_NONE);
    EXPECT_TRUE(started.ValidateState(3));
    EXPECT_FALSE(started.ValidateState(4));
}

TEST(UiStateMachine, NextRecordsTheWayBackAndAJumpTakesThePagesPlace) {
    UiInterfaceState s(7, 1);
    s.SetNextState(2);
    EXPECT_EQ(s.GoNext(), 2u);
    EXPECT_EQ(s.GetBackState(), 1u);

    // Going to the current page changes nothing.
    EXPECT_FALSE(s.GoToState(2));
    EXPECT_EQ(s.GetState(), 2u);
    EXPECT_EQ(s.GetBackState(), 1u);

    // Page 5 replaces page 2 in the chain: back leads to 1, whose next is 5.
    EXPECT_TRUE(s.GoToState(5));
    EXPECT_EQ(s.GetBackState(), 1u);
    EXPECT_EQ(s.GoBack(), 1u);
    EXPECT_EQ(s.GetNextState(), 5u);
    EXPECT_EQ(s.GoNext(), 5u);
    EXPECT_EQ(s.GetBackState(), 1u);

    // Links of other pages, and a move that touches none.
    s.SetNextStateOf(5, 6);
    s.SetBackStateOf(6, 0);
    s.SetState(6);
    EXPECT_EQ(s.GetBackState(), 0u);
    s.SetState(5);
    // Going forward records page 5 as the way back from page 6, over the 0 set by hand above.
    EXPECT_EQ(s.GoNext(), 6u);
    EXPECT_EQ(s.GetBackState(), 5u);
}

TEST(UiStateMachine, JumpingToThePageBeforeKeepsItsOwnWayBack) {
    UiInterfaceState s(4, 0);
    s.SetNextState(1);
    s.GoNext();
    s.SetNextState(2);
    s.GoNext();  // 0 -> 1 -> 2
    // The page before 2 is the jump's target, so the usual replacement would make page 1 its own
    // way back.
    EXPECT_TRUE(s.GoToState(1));
    EXPECT_EQ(s.GetBackState(), 0u);  // not a loop onto itself
    EXPECT_EQ(s.GetNextState(), 2u);
    EXPECT_EQ(s.GoBack(), 0u);
}

TEST(UiStateMachine, FirstJumpWithoutACurrentPageOnlyMoves) {
    UiInterfaceState s(3);
    // With no current page there is no place in a chain to take over, so page 2 gets no way back.
    EXPECT_TRUE(s.GoToState(2));
    EXPECT_EQ(s.GetState(), 2u);
    EXPECT_EQ(s.GetBackState(), UI_STATE_LINK_NONE);
}

TEST(UiStateMachine, ClearingTheNextPageLeavesTheWayBack) {
    UiInterfaceState s(4, 1);
    s.SetNextState(2);
    s.GoNext();
    s.SetNextState(3);
    s.ClearNextState();
    EXPECT_EQ(s.GetNextState(), UI_STATE_LINK_NONE);
    EXPECT_EQ(s.GetBackState(), 1u);
    s.GoBack();
    EXPECT_EQ(s.GetNextState(), 2u) << "only the current page's link goes";
}

TEST(UiStateMachineDeathTest, MissingLinksAndBadPagesAreProgrammingErrors) {
    // Each death check runs in a child process, so s stays on page 0. A missing link is caught as
    // an invalid new page, and page 3 is out of range when the pages are 0 to 2.
    UiInterfaceState s(3, 0);
    EXPECT_DEATH(s.GoNext(), "ValidateState\\(newState\\)");
    EXPECT_DEATH(s.GoBack(), "ValidateState\\(newState\\)");
    EXPECT_DEATH(s.SetNextState(0), "fromState != toState");
    EXPECT_DEATH(s.SetNextStateOf(3, 1), "ValidateState\\(fromState\\)");
    EXPECT_DEATH(UiInterfaceState(3).GetNextState(), "ValidateState\\(fromState\\)");
}

}  // namespace
