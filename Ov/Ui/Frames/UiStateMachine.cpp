// The page flow of the wizards: the current page and, per page, where "next"
// and "back" lead.
#include "Ov/Ui/Frames/UiWizard.h"

// Keeps a current page and, for each page, a next and a back link, and moves along those links.
// Pages are indexes below the count, and links start out as none, so one must be set before GoNext
// or GoBack can follow it. GoNext writes the back link of the page it enters, which lets GoBack
// retrace a branch.
UiInterfaceState::UiInterfaceState(u32 count) : m_count(count) {
    m_links.SetCountExact(count);
}

// The delegated constructor has already stored the count that the check of the first page relies
// on: with 3 pages, 0 to 2 pass.
UiInterfaceState::UiInterfaceState(u32 count, u32 initial) : UiInterfaceState(count) {
    ASSERTMSG(ValidateState(initial), "ValidateState(newState)");
    m_current = initial;
}

u32 UiInterfaceState::GetNextState() const {
    ASSERTMSG(ValidateState(m_current), "ValidateState(fromState)");
    return m_links[m_current].next;
}

u32 UiInterfaceState::GetBackState() const {
    ASSERTMSG(ValidateState(m_current), "ValidateState(fromState)");
    return m_links[m_current].back;
}

// Without a current page m_current is UI_STATE_LINK_NONE, which the fromState check in
// SetNextStateOf rejects.
void UiInterfaceState::SetNextState(u32 toState) {
    SetNextStateOf(m_current, toState);
}

void UiInterfaceState::ClearNextState() {
    ASSERTMSG(ValidateState(m_current), "ValidateState(fromState)");
    // Written directly because SetNextStateOf accepts real pages only and would reject
    // UI_STATE_LINK_NONE as a target.
    m_links[m_current].next = UI_STATE_LINK_NONE;
}

void UiInterfaceState::SetNextStateOf(u32 fromState, u32 toState) {
    ASSERTMSG(ValidateState(fromState), "ValidateState(fromState)");
    ASSERTMSG(ValidateState(toState), "ValidateState(newState)");
    ASSERTMSG(fromState != toState, "fromState != toState");
    m_links[fromState].next = toState;
}

void UiInterfaceState::SetBackStateOf(u32 fromState, u32 toState) {
    ASSERTMSG(ValidateState(fromState), "ValidateState(fromState)");
    ASSERTMSG(ValidateState(toState), "ValidateState(newState)");
    ASSERTMSG(fromState != toState, "fromState != toState");
    m_links[fromState].back = toState;
}

void UiInterfaceState::SetState(u32 newState) {
    ASSERTMSG(ValidateState(newState), "ValidateState(newState)");
    m_current = newState;
}

bool UiInterfaceState::GoToState(u32 newState) {
    ASSERTMSG(ValidateState(newState), "ValidateState(newState)");
    if (newState == m_current)
        return false;
    // Before the first page there is no chain to splice into; going to the
    // page before keeps its own links rather than linking it to itself.
    const u32 back = ValidateState(m_current) ? m_links[m_current].back : UI_STATE_LINK_NONE;
    // From page 1 with back link 0, going to 4 sets the next of 0 to 4 and the back of 4 to 0, so
    // page 1 drops out of the chain. If page 1 has no back link, page 4 ends up without one too.
    if (ValidateState(m_current) && back != newState) {
        if (back != UI_STATE_LINK_NONE)
            m_links[back].next = newState;
        m_links[newState].back = back;
    }
    m_current = newState;
    return true;
}

u32 UiInterfaceState::GoNext() {
    ASSERTMSG(ValidateState(m_current), "ValidateState(fromState)");
    const u32 next = m_links[m_current].next;
    ASSERTMSG(ValidateState(next), "ValidateState(newState)");
    // This overwrites an earlier back link: when pages 1 and 2 both lead to 5, back from 5 goes to
    // whichever was left last.
    m_links[next].back = m_current;
    m_current = next;
    return next;
}

u32 UiInterfaceState::GoBack() {
    ASSERTMSG(ValidateState(m_current), "ValidateState(fromState)");
    const u32 back = m_links[m_current].back;
    ASSERTMSG(ValidateState(back), "ValidateState(newState)");
    m_current = back;
    return back;
}
