// The name creator on the real controls and the real name rules: the modes a
// territory offers, the rule lines of a mode, the marks of the rejected
// characters and the verdict its parent reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Rtl/RtlTime.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlImg.h"
#include "Engine/Controls/CtlList.h"
#include "Fakes/FakeNetGameClient.h"
#include "FrInputFixture.h"
#include "Net/GameLib/GmRules.h"
#include "Ov/Ui/Dialog/UiDialog.h"

namespace {

// The marks of the last CTL_EDIT_MSG_SET_CHAR_MARKS message, one entry per character, 0 for an
// accepted one. They live outside the fixture because frame procs are plain functions without
// access to its members; SetUp clears them for each test.
std::vector<u32> s_nameMarks;
u32 s_nameChanges = 0;

// Listens to what the creator tells the edit box.
int RecordNameMarksProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // The marks are copied out because the tests compare them after the message has returned. The
    // message still goes on to FrameDefProc.
    if (hdr->msgId == CTL_EDIT_MSG_SET_CHAR_MARKS) {
        const auto& marks = *(const CtlEditCharMarks*)msg;
        s_nameMarks.assign(marks.marks, marks.marks + marks.count);
    }
    return FrameDefProc(hdr, msg, out);
}

// Plays the dialog that owns the creator. It counts only the changed notification, so other child
// notifications leave s_nameChanges alone.
int NameParentProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY && ((const FrameMsgNotify*)msg)->code == UI_NAME_CREATOR_NOTIFY_CHANGED)
        ++s_nameChanges;
    return FrameDefProc(hdr, msg, out);
}

// Open builds a creator under the counting parent and hooks its edit box; Type and ChooseMode then
// act as the user would, and Valid, Rules and Icon read the outcome back from the frames.
class UiNameCreator : public frtest::FrInput {
protected:
    void SetUp() override {
        FrInput::SetUp();
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
        // The fake client is shared between tests, so a territory set by an earlier one must not
        // remain.
        FakeNetGameClientGet() = {};
        s_nameMarks.clear();
        s_nameChanges = 0;
        parent = MakeAt(NameParentProc, 0, {0, 0, 600, 500});
    }

    FrameId Open(u32 type, i32 territory) {
        // The territory is set before the creator exists, so that it is in place when the creator
        // picks its modes.
        FakeNetGameClientGet().accountTerritory = territory;
        // The creator type travels as a number inside the creation pointer; it is not an address.
        const FrameId creator = FrameCreate(parent, 0, 1, UiNameCreatorProc, (void*)(unsigned_ptr)type, nullptr);
        // The edit box exists only once the creator is built, so marks sent during creation are
        // not recorded.
        FrameSubclass(FrameGetChild(creator, UI_NAME_CHILD_EDIT), RecordNameMarksProc, 0);
        return creator;
    }

    static void Type(FrameId creator, const wchar* text) {
        const FrameId edit = FrameGetChild(creator, UI_NAME_CHILD_EDIT);
        CtlEditSetText(edit, text);
        // The notification is sent by hand after the text is set. One call of Type must reach the
        // creator's parent as exactly one change.
        FrameNotifyParent(edit, CTL_EDIT_NOTIFY_CHANGED, 0, nullptr);
    }

    // The index is a position in the list, not a mode's own number: in territory 1, 0 is Korean
    // and 1 is English.
    static void ChooseMode(FrameId creator, u32 index) {
        const FrameId list = FrameGetChild(creator, UI_NAME_CHILD_MODES);
        CtlSendValue<CTL_DROPLIST_MSG_SELECT>(list, index);
        FrameNotifyParent(list, CTL_DROPLIST_NOTIFY_CHANGED, index, nullptr);
    }

    static u32 Valid(FrameId creator) {
        // The start value is neither 0 nor 1, so a message that nobody answers fails either
        // expectation.
        u32 valid = 0xDEAD;
        FrameSendMessage(creator, UI_NAME_CREATOR_MSG_IS_VALID, nullptr, &valid);
        return valid;
    }

    // The checks whose lines show.
    static std::vector<u32> Rules(FrameId creator) {
        std::vector<u32> shown;
        for (u32 check = 0; check < UI_NAME_CHECKS; ++check) {
            // Rule lines have consecutive child ids, one per check. A line that was not created
            // counts as hidden, and the result is in ascending check order, which expected lists
            // must follow.
            const FrameId line = FrameGetChild(creator, UI_NAME_CHILD_RULE_FIRST + check);
            if (line && FrameIsShown(line))
                shown.push_back(check);
        }
        return shown;
    }

    // Pass only a check whose line exists: unlike Rules, this does not test for a missing one.
    static u32 Icon(FrameId creator, u32 check) {
        const FrameId line = FrameGetChild(creator, UI_NAME_CHILD_RULE_FIRST + check);
        u32 index = 0;
        FrameSendMessage(FrameGetChild(line, UI_NAME_RULE_CHILD_ICON), CTL_IMAGELIST_MSG_GET_INDEX, nullptr, &index);
        return index;
    }

    FrameId parent = 0;
};

TEST_F(UiNameCreator, OneModeHidesTheListAndShowsItsRules) {
    const FrameId creator = Open(UI_NAME_CREATOR_CHARACTER, 0);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(creator, UI_NAME_CHILD_MODES)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(creator, UI_NAME_CHILD_MODE_LABEL)));
    // English: lengths, the character rules and two words; no script of its own.
    EXPECT_EQ(Rules(creator), (std::vector<u32>{UI_NAME_CHECK_MAX_LENGTH, UI_NAME_CHECK_MIN_LENGTH,
                                                UI_NAME_CHECK_CHARS, UI_NAME_CHECK_TWO_WORDS}));
    // With no text yet, the minimum length fails while the maximum length already passes.
    EXPECT_EQ(Valid(creator), 0u);
    EXPECT_EQ(Icon(creator, UI_NAME_CHECK_MIN_LENGTH), UI_NAME_IMAGE_FAILED);
    EXPECT_EQ(Icon(creator, UI_NAME_CHECK_MAX_LENGTH), UI_NAME_IMAGE_PASSED);

    Type(creator, u"Abe Lincoln");
    EXPECT_EQ(Valid(creator), 1u);
    // Eleven characters give eleven marks, the space included.
    EXPECT_EQ(s_nameMarks, std::vector<u32>(11, 0));
    EXPECT_EQ(Icon(creator, UI_NAME_CHECK_MIN_LENGTH), UI_NAME_IMAGE_PASSED);
    EXPECT_EQ(s_nameChanges, 1u);

    wchar name[20] = {};
    // The message pointer carries the buffer's size as a number, and the out pointer the buffer
    // itself.
    FrameSendMessage(creator, UI_NAME_CREATOR_MSG_GET_NAME, (const void*)(unsigned_ptr)arrsize(name), name);
    EXPECT_EQ(std::u16string(name), u"Abe Lincoln");
    u32 length = 0;
    FrameSendMessage(creator, UI_NAME_CREATOR_MSG_GET_LENGTH, nullptr, &length);
    EXPECT_EQ(length, 11u);
}

TEST_F(UiNameCreator, MarksTheRejectedCharacters) {
    const FrameId creator = Open(UI_NAME_CREATOR_CHARACTER, 0);
    // Marks follow character positions. In "Abe L1n" the digit at 5 and the letter after it are
    // both marked; of twenty letters only the last is, so nineteen fit.
    struct Case {
        const char16_t* typed;
        std::vector<u32> marks;
        u32 failedCheck;
    } cases[] = {
        {u"Ab\u00E9 Lin", {0, 0, 1, 0, 0, 0, 0}, UI_NAME_CHECK_CHARS},
        {u"Abe L1n", {0, 0, 0, 0, 0, 1, 1}, UI_NAME_CHECK_CHARS},
        {u"Abcdefghijklmnopqrst", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
         UI_NAME_CHECK_MAX_LENGTH},
    };
    // One creator serves all cases, so each text must replace the marks and icons of the one
    // before. The icon shows which rule failed, which the verdict alone does not.
    for (const Case& c : cases) {
        Type(creator, c.typed);
        EXPECT_EQ(s_nameMarks, c.marks) << FakeNarrow(c.typed);
        EXPECT_EQ(Valid(creator), 0u);
        EXPECT_EQ(Icon(creator, c.failedCheck), UI_NAME_IMAGE_FAILED) << FakeNarrow(c.typed);
    }
}

TEST_F(UiNameCreator, SwitchingTheModeChecksTheTextAgain) {
    // Territory 1 offers Korean first, then English.
    const FrameId creator = Open(UI_NAME_CREATOR_CHARACTER, 1);
    EXPECT_TRUE(FrameIsShown(FrameGetChild(creator, UI_NAME_CHILD_MODES)));
    EXPECT_EQ(CtlDropListGetCount(FrameGetChild(creator, UI_NAME_CHILD_MODES)), 2u);
    EXPECT_EQ(Rules(creator), (std::vector<u32>{UI_NAME_CHECK_MAX_LENGTH, UI_NAME_CHECK_MIN_LENGTH,
                                                UI_NAME_CHECK_CHARS, UI_NAME_CHECK_NATIVE}));
    ChooseMode(creator, 1);
    Type(creator, u"Abe Lincoln");
    EXPECT_EQ(Valid(creator), 1u);
    EXPECT_EQ(Rules(creator), (std::vector<u32>{UI_NAME_CHECK_MAX_LENGTH, UI_NAME_CHECK_MIN_LENGTH,
                                                UI_NAME_CHECK_CHARS, UI_NAME_CHECK_TWO_WORDS}));
    // Choosing English and typing were counted too; from zero, the final 1 belongs to the switch
    // alone.
    s_nameChanges = 0;
    // Nothing is typed again: the text that passed as English must now fail the native script
    // check.
    ChooseMode(creator, 0);
    EXPECT_EQ(Valid(creator), 0u);
    EXPECT_EQ(Icon(creator, UI_NAME_CHECK_NATIVE), UI_NAME_IMAGE_FAILED);
    EXPECT_EQ(s_nameChanges, 1u);
}

TEST_F(UiNameCreator, GuildTagsShowTheirFourRulesInEveryMode) {
    for (i32 territory = 0; territory < (i32)NAME_TERRITORIES; ++territory) {
        const FrameId creator = Open(UI_NAME_CREATOR_GUILD_TAG, territory);
        EXPECT_EQ(Rules(creator), (std::vector<u32>{UI_NAME_CHECK_MAX_LENGTH, UI_NAME_CHECK_MIN_LENGTH,
                                                    UI_NAME_CHECK_CHARS, UI_NAME_CHECK_NO_SPACES}))
            << territory;
        EXPECT_FALSE(FrameIsShown(FrameGetChild(creator, UI_NAME_CHILD_MODE_TEXT)));
        // Each round opens its creator under the same parent with the same child id, so the
        // previous one has to go first.
        FrameDestroy(creator);
    }
}

TEST_F(UiNameCreator, EnablingReachesEveryChildAndTheFocusTheEdit) {
    const FrameId creator = Open(UI_NAME_CREATOR_CHARACTER, 1);
    // Only the creator itself is disabled; the state must reach its children from there.
    FrameEnable(creator, false);
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(creator, UI_NAME_CHILD_EDIT)));
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(creator, UI_NAME_CHILD_MODES)));
    FrameEnable(creator, true);
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(creator, UI_NAME_CHILD_EDIT)));
    // The focus is given to the creator, and the edit box must end up holding it.
    FrameSetFocus(creator);
    EXPECT_TRUE(FrameHasFocus(FrameGetChild(creator, UI_NAME_CHILD_EDIT)));
    FrameSendMessage(creator, UI_NAME_CREATOR_MSG_DROP_FOCUS, nullptr, nullptr);
    EXPECT_FALSE(FrameHasFocus(FrameGetChild(creator, UI_NAME_CHILD_EDIT)));
}

}  // namespace
