// Keyboard input of the frames, driven end to end: OS input records go
// through the input pump's translator into events, which the frame system's
// own handlers route by focus, registration and the player's key bindings.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "FrInputFixture.h"

namespace frtest {
namespace {

constexpr u32 KEY_W = 60;
constexpr u32 KEY_Q = 61;
constexpr u32 KEY_E = 62;
constexpr u32 KEY_F5 = OS_KEY_F5;
constexpr u32 ACTION_FORWARD = CONST_KEY_FIRST + 3;

std::function<void(char name, const FrameMsgHdr* hdr)> g_action;

std::string W(u32 value) {
    return std::to_string(value);
}

template <char N>
int KeyProc(const FrameMsgHdr* hdr, const void* msg, void*) {
    const std::string name(1, N);
    switch (hdr->msgId) {
        case FRAME_MSG_KEY_ACTION: {
            const auto* k = (const FrameMsgKey*)msg;
            InputLog().push_back(name + " action " + W(k->key) + " r" + W(k->repeat) + " m" + W(k->modifiers));
            break;
        }
        case FRAME_MSG_KEY_UP: {
            const auto* k = (const FrameMsgKey*)msg;
            InputLog().push_back(name + " up " + W(k->key) + " " + W(k->repeat) + " m" + W(k->modifiers));
            break;
        }
        case FRAME_MSG_KEY_CHAR: {
            const auto* c = (const FrameMsgKeyChar*)msg;
            InputLog().push_back(name + " char " + W(c->character) + " r" + W(c->repeat) + " m" + W(c->modifiers));
            break;
        }
        case FRAME_MSG_FOCUS:
            InputLog().push_back(name + " focus " + W((u32)(unsigned_ptr)msg));
            break;
        case FRAME_MSG_KEY_REMAP:
            InputLog().push_back(name + " remap");
            break;
        case FRAME_MSG_DESTROY:
            InputLog().push_back(name + " destroy");
            break;
        case FRAME_MSG_IME_STATUS: {
            const auto* s = (const FrameMsgImeStatus*)msg;
            InputLog().push_back(name + " ime-status " + W(s->param) + " " + W(s->mode));
            break;
        }
        case FRAME_MSG_IME_CANDIDATES_OPENED: {
            const auto* c = (const FrameMsgImeCandidates*)msg;
            InputLog().push_back(name + " ime-candidates " + W(c->header[6]) + " bytes=" + W(c->stringBytes));
            break;
        }
        case FRAME_MSG_IME_READING: {
            const auto* r = (const FrameMsgImeReading*)msg;
            InputLog().push_back(name + " ime-reading " + W(r->header[1]) + " bytes=" + W(r->bytes));
            break;
        }
        case FRAME_MSG_IME_COMPOSITION: {
            const auto* c = (const FrameMsgImeComposition*)msg;
            std::string text;
            for (u32 i = 0; i < c->chars; ++i)
                text += (char)c->text[i];
            InputLog().push_back(name + " ime-composition " + W(c->header[0]) + " " + text + " clauses=" +
                            W(c->clauseCount) + (c->clauses ? " at+" + W((u32)((const u8*)c->clauses -
                                                                              (const u8*)c->text))
                                                            : std::string(" null")));
            break;
        }
        default:
            return 0;
    }
    if (g_action)
        g_action(N, hdr);
    return 0;
}

OsMsg Msg(u32 type, u32 param = 0, u32 param2 = 0) {
    return {type, 0, 0, param, param2, nullptr};
}

class FrKey : public FrInput {
protected:
    FrKey() : FrInput({.manualClock = false, .sizedRoot = false, .identityKeys = true}) {}

    void SetUp() override {
        g_action = nullptr;
        FrInput::SetUp();
    }
    void TearDown() override {
        g_action = nullptr;
        FrInput::TearDown();
    }

    // One OS record through the translator, then every event it made through
    // the context's dispatcher (and so the frame system's handlers).
    void Inject(OsMsg msg) { EventTestInput(msg, false); }
    void Down(u32 osKey, u32 repeat = 0) { Inject(Msg(OS_MSG_KEY_DOWN, osKey, repeat)); }
    void Up(u32 osKey) { Inject(Msg(OS_MSG_KEY_UP, osKey)); }
    void Char(u32 unit, u32 repeat = 0) { Inject(Msg(OS_MSG_CHAR, unit, repeat)); }
    void Event(u32 id, const void* data, u32 bytes) {
        EventTestDispatch(id, bytes, data);
    }

    template <char N>
    static FrameId Make(FrameId parent = 0, u32 styles = 0) {
        return FrameCreate(parent, styles, (u32)N, &KeyProc<N>, nullptr, nullptr);
    }
};

// The focused edit box gets the raw key and its character; the game view,
// registered for the action W is bound to, gets it only without a focus.
TEST_F(FrKey, FocusTakesKeyAndCharacterBeforeTheBoundAction) {
    const FrameId game = Make<'G'>();
    const FrameId edit = Make<'E'>();
    u32 table[KEYS];
    for (u32 i = 0; i < KEYS; ++i)
        table[i] = i;
    table[KEY_W] = ACTION_FORWARD;
    FrameSetKeyRemap(KEYS, table);
    FrameRegisterKey(game, ACTION_FORWARD, 0);
    FrameSetFocus(edit);
    EXPECT_EQ(FrameGetFocus(), edit);
    EXPECT_TRUE(FrameHasFocus(edit));

    Down(KEY_W);
    Char('w');
    Up(KEY_W);
    EXPECT_EQ(Take(), (Log{"E focus 1", "E action 60 r0 m0", "E char 119 r0 m0", "E up 60 1 m0"}));

    FrameSetFocus(0);
    EXPECT_FALSE(FrameHasFocus(edit));
    Down(KEY_W);
    Down(KEY_W, OS_KEY_REPEAT);  // the game view did not ask for repeats
    Char('w');                   // nobody types it: no focus, no character registration
    Up(KEY_W);
    EXPECT_EQ(Take(), (Log{"E focus 0", "G action 131 r0 m0", "G up 131 1 m0"}));
}

TEST_F(FrKey, RegistrationsGetTheirKeysAndTheBindingsCanBeListed) {
    const FrameId a = Make<'A'>();
    const FrameId b = Make<'B'>();
    FrameSetLayer(b, 1);  // drawn above a
    FrameRegisterMessage(a, FRAME_MSG_KEY_REMAP);
    FrameRegisterKey(a, KEY_Q, 0);
    FrameRegisterKey(b, KEY_E, FRAME_KEY_REPEAT);
    FrameRegisterKey(b, KEY_E, FRAME_KEY_REPEAT);  // once only

    Down(KEY_Q);
    Down(KEY_Q);  // a second press of a held key is ignored
    Down(KEY_E);
    Down(KEY_E, OS_KEY_REPEAT);
    Up(KEY_E);
    Up(KEY_Q);
    EXPECT_EQ(Take(), (Log{"A action 61 r0 m0", "B action 62 r0 m0", "B action 62 r16384 m0", "B up 62 1 m0",
                           "A up 61 1 m0"}));

    // Two OS keys bound to one action, listed in OS key order; the frames
    // registered for the remap message hear of the new table.
    u32 table[KEYS];
    for (u32 i = 0; i < KEYS; ++i)
        table[i] = i;
    table[KEY_E] = ACTION_FORWARD;
    table[KEY_Q] = ACTION_FORWARD;
    FrameSetKeyRemap(KEYS, table);
    EXPECT_EQ(Take(), (Log{"A remap"}));
    u32 index = 0, osKey = 0;
    std::vector<u32> bound;
    while (FrameEnumOsKeys(ACTION_FORWARD, &index, &osKey))
        bound.push_back(osKey);
    EXPECT_EQ(bound, (std::vector<u32>{KEY_Q, KEY_E}));
    index = 0;
    EXPECT_EQ(FrameEnumOsKeys(KEY_Q, &index, &osKey), 0);

    // The raw registration and the action compete: the frame drawn above wins.
    FrameRegisterKey(b, ACTION_FORWARD, 0);
    Down(KEY_Q);
    Up(KEY_Q);
    EXPECT_EQ(Take(), (Log{"B action 131 r0 m0", "B up 131 1 m0"}));

    FrameUnregisterKey(b, ACTION_FORWARD, 0);
    FrameUnregisterKey(a, KEY_Q, 0);
    Down(KEY_Q);
    Up(KEY_Q);
    EXPECT_TRUE(Take().empty());
}

TEST_F(FrKey, ModifiersMustMatchExactlyUnlessAnyIsAllowed) {
    const FrameId a = Make<'A'>();
    const FrameId b = Make<'B'>();
    FrameRegisterKey(a, KEY_Q, FRAME_KEY_PRIORITY | FRAME_KEY_CTRL | FRAME_KEY_SHIFT);  // 0x29
    FrameRegisterKey(a, OS_KEY_CTRL, 0);
    FrameRegisterKey(b, KEY_E, FRAME_KEY_ANY_MODIFIERS);
    FrameRegisterKey(b, KEY_E, FRAME_KEY_CTRL);  // covered by the any-modifiers one

    Down(OS_KEY_CTRL);  // Ctrl itself, with only Ctrl held
    Down(KEY_Q);        // Ctrl alone: no match
    Up(KEY_Q);
    Down(OS_KEY_SHIFT);
    Down(KEY_Q);
    Up(KEY_Q);
    Down(KEY_E);
    Up(KEY_E);
    EXPECT_EQ(FrameGetKeyModifiers(), (u32)(EVENT_MOD_CTRL | EVENT_MOD_SHIFT));
    Up(OS_KEY_SHIFT);
    Up(OS_KEY_CTRL);
    EXPECT_EQ(Take(), (Log{"A action 1 r0 m2", "A action 61 r0 m6", "A up 61 1 m6", "B action 62 r0 m6",
                           "B up 62 1 m6", "A up 1 1 m0"}));
}

// Function keys go to their registration even against the focus; otherwise
// priority, then the focus, then exact modifiers, then the drawing order.
TEST_F(FrKey, TheBestTargetFollowsTheComparisonRules) {
    const FrameId edit = Make<'E'>();
    const FrameId low = Make<'L'>();
    const FrameId high = Make<'H'>();
    FrameSetLayer(high, 1);
    FrameSetFocus(edit);
    Take();
    struct Case {
        u32 key;
        u32 lowFlags, highFlags;
        bool focus;
        const char* winner;
    };
    const Case cases[] = {
        {KEY_F5, 0, 0, true, "H"},  // a registration beats the focus for F1..F12
        {KEY_Q, 0, 0, true, "E"},   // but not for other keys
        {KEY_Q, FRAME_KEY_PRIORITY, 0, true, "L"},
        {KEY_Q, 0, 0, false, "H"},  // drawn above
        {KEY_Q, 0, FRAME_KEY_ANY_MODIFIERS, false, "L"},
        {KEY_Q, FRAME_KEY_PRIORITY, FRAME_KEY_ANY_MODIFIERS, false, "L"},
    };
    for (const Case& c : cases) {
        FrameRegisterKey(low, c.key, c.lowFlags);
        FrameRegisterKey(high, c.key, c.highFlags);
        FrameSetFocus(c.focus ? edit : 0);
        Take();
        Down(c.key);
        Up(c.key);
        const Log log = Take();
        ASSERT_EQ(log.size(), 2u) << c.key;
        EXPECT_EQ(log[0].substr(0, 1), c.winner) << "key " << c.key << " flags " << c.lowFlags << "/" << c.highFlags;
        FrameUnregisterAllKeys(low);
        FrameUnregisterAllKeys(high);
    }

    // A hidden or disabled frame takes no keys.
    FrameRegisterKey(high, KEY_Q, FRAME_KEY_PRIORITY);
    FrameRegisterKey(low, KEY_Q, 0);
    FrameSetFocus(0);
    FrameEnable(high, false);
    Down(KEY_Q);
    Up(KEY_Q);
    FrameEnable(high, true);
    FrameShow(high, false);
    Down(KEY_Q);
    Up(KEY_Q);
    EXPECT_EQ(Take(), (Log{"L action 61 r0 m0", "L up 61 1 m0", "L action 61 r0 m0", "L up 61 1 m0"}));
}

TEST_F(FrKey, ReleasesGoWhereThePressWentEvenWhenFramesChange) {
    const FrameId a = Make<'A'>();
    const FrameId b = Make<'B'>();
    FrameSetFocus(a);
    Down(KEY_Q);
    FrameSetFocus(b);
    Up(KEY_Q);
    EXPECT_EQ(Take(), (Log{"A focus 1", "A action 61 r0 m0", "A focus 0", "B focus 1", "A up 61 1 m0"}));

    // Destroying or disabling a frame that holds a key hands it back first.
    Down(KEY_Q);
    FrameDestroy(b);
    EXPECT_EQ(FrameGetFocus(), 0u);
    Up(KEY_Q);
    FrameSetFocus(a);
    Down(KEY_E);
    FrameEnable(a, false);
    Up(KEY_E);
    EXPECT_EQ(Take(), (Log{"B action 61 r0 m0", "B up 61 0 m0", "B destroy", "A focus 1", "A action 62 r0 m0",
                           "A up 62 0 m0"}));

    // Hiding the focus takes the focus away.
    FrameEnable(a, true);
    FrameShow(a, false);
    EXPECT_EQ(FrameGetFocus(), 0u);
    EXPECT_EQ(FrameSetFocus(a), 0);  // a hidden frame cannot take it
    EXPECT_EQ(Take(), (Log{"A focus 0"}));

    // The root may hold keys and the focus too; shutdown frees it cleanly.
    const FrameId root = FrameGetParent(a);
    FrameRegisterKey(root, KEY_W, 0);
    FrameSetFocus(root);
    Down(KEY_W);
    EXPECT_EQ(FrameGetFocus(), root);
}

TEST_F(FrKey, EscapeClosesTheEphemeralFrameBeforeAnyoneGetsIt) {
    const FrameId edit = Make<'E'>();
    FrameSetFocus(edit);
    const FrameId menu = Make<'M'>(0, FRAME_STYLE_EPHEMERAL);
    Down(OS_KEY_ESCAPE);
    Up(OS_KEY_ESCAPE);
    EXPECT_FALSE(FrameIsValid(menu));
    Down(OS_KEY_ESCAPE);
    Up(OS_KEY_ESCAPE);
    EXPECT_EQ(Take(), (Log{"E focus 1", "M destroy", "E action 9 r0 m0", "E up 9 1 m0"}));
}

TEST_F(FrKey, ModalDialogsSaveTheFocusAndFenceKeysOff) {
    const FrameId edit = Make<'E'>();
    const FrameId game = Make<'G'>();
    FrameRegisterKey(game, KEY_Q, 0);
    FrameSetFocus(edit);
    const FrameId dialog = Make<'D'>(0, FRAME_STYLE_MODAL);
    const FrameId button = Make<'B'>(dialog);
    FrameRegisterKey(button, KEY_E, 0);
    EXPECT_EQ(FrameGetFocus(), 0u);
    Down(KEY_Q);  // the game view is outside the dialog
    Up(KEY_Q);
    Down(KEY_E);
    Up(KEY_E);
    FrameDestroy(dialog);
    EXPECT_EQ(FrameGetFocus(), edit);
    Down(KEY_Q);
    Up(KEY_Q);
    EXPECT_EQ(Take(), (Log{"E focus 1", "E focus 0", "B action 62 r0 m0", "B up 62 1 m0", "B destroy", "D destroy",
                           "E focus 1", "E action 61 r0 m0", "E up 61 1 m0"}));

    // A saved focus destroyed while the dialog is open is not restored.
    const FrameId second = Make<'D'>(0, FRAME_STYLE_MODAL);
    FrameDestroy(edit);
    FrameDestroy(second);
    EXPECT_EQ(FrameGetFocus(), 0u);
}

TEST_F(FrKey, CharactersGoToTheirRegistrationOrTheFocusThatHoldsTheKey) {
    const FrameId edit = Make<'E'>();
    const FrameId chat = Make<'C'>();
    const FrameId game = Make<'G'>();
    FrameRegisterKey(game, KEY_F5, 0);
    FrameSetFocus(edit);
    Take();

    // The F5 press went to the game view: its character is not typed.
    Down(KEY_F5);
    Char('x');
    Up(KEY_F5);
    EXPECT_EQ(Take(), (Log{"G action 36 r0 m0", "G up 36 1 m0"}));

    FrameRegisterChars(chat, 0);
    FrameRegisterChars(chat, 0);  // replaces, not adds
    Down(KEY_W);
    Char('w');
    Char('w', OS_KEY_REPEAT);  // consumed without FRAME_KEY_REPEAT
    Up(KEY_W);
    FrameRegisterChars(chat, FRAME_KEY_REPEAT);
    Char('v', OS_KEY_REPEAT);
    EXPECT_EQ(Take(), (Log{"E action 60 r0 m0", "C char 119 r0 m0", "E up 60 1 m0", "C char 118 r16384 m0"}));

    // A handler that unregisters during delivery leaves consistent lists.
    g_action = [&](char name, const FrameMsgHdr* hdr) {
        if (name == 'C' && hdr->msgId == FRAME_MSG_KEY_CHAR)
            FrameUnregisterAllKeys(chat);
    };
    Char('a');
    Char('b');
    EXPECT_EQ(Take(), (Log{"C char 97 r0 m0"}));
}

TEST_F(FrKey, InputMethodRecordsReachAnEnabledVisibleFocus) {
    const FrameId edit = Make<'E'>();
    FrameSetFocus(edit);
    Take();
    const u32 status[3] = {0, 1, 3};
    Event(EVENT_IME_STATUS, status, sizeof(status));
    EXPECT_EQ(FrameGetImeMode(), 3u);

    // {start, end, cursor, composing, Korean, clauses, text bytes, clause bytes}, the tail length, text, clauses.
    alignas(4) u8 record[36 + 6 + 12] = {};
    const u32 header[9] = {4, 7, 7, 1, 0, 1, 6, 12, 18};
    std::memcpy(record, header, sizeof(header));
    const wchar text[3] = {u'a', u'b', u'c'};
    std::memcpy(record + 36, text, sizeof(text));
    Event(EVENT_IME_COMPOSITION, record, sizeof(record));
    // Truncated records (a bad recording) are dropped, and so are more clauses than their bytes hold.
    Event(EVENT_IME_COMPOSITION, record, sizeof(record) - 1);
    Event(EVENT_IME_COMPOSITION, record, 20);
    // A tail length that disagrees with the header is dropped too.
    record[32] = 17;
    Event(EVENT_IME_COMPOSITION, record, sizeof(record));
    record[32] = 18;
    alignas(4) u8 twoClauses[sizeof(record)];
    std::memcpy(twoClauses, record, sizeof(record));
    twoClauses[5 * 4] = 2;
    Event(EVENT_IME_COMPOSITION, twoClauses, sizeof(twoClauses));
    EXPECT_EQ(Take(), (Log{"E ime-status 1 3", "E ime-composition 4 abc clauses=1 at+6"}));

    // Candidates and reading strings carry the size of what follows their header.
    alignas(4) u8 candidates[32 + 10] = {};
    candidates[6 * 4] = 2;
    Event(EVENT_IME_CANDIDATES_OPENED, candidates, sizeof(candidates));
    alignas(4) u8 reading[16 + 8] = {};
    reading[4] = 3;
    Event(EVENT_IME_READING, reading, sizeof(reading));
    EXPECT_EQ(Take(), (Log{"E ime-candidates 2 bytes=10", "E ime-reading 3 bytes=8"}));

    FrameEnable(edit, false);
    Event(EVENT_IME_COMPOSITION, record, sizeof(record));
    EXPECT_TRUE(Take().empty());
}

TEST_F(FrKey, GamepadBindingsAreFoundInWalkOrder) {
    FrGamepadBindings* bindings = FrameKeyGamepadBindings();
    std::memset(bindings, 0, sizeof(*bindings));
    bindings->working[0][4][2] = ACTION_FORWARD;  // hold slot of button 4, no modifier
    bindings->working[2][1][0] = ACTION_FORWARD;
    bindings->configured[1][1][1] = ACTION_FORWARD;  // not the working copy: never found
    FrameGamepadBindingDesc desc = {};
    std::vector<std::vector<u32>> found;
    while (FrameGamepadFindBinding(ACTION_FORWARD, &desc)) {
        EXPECT_EQ(desc.key, ACTION_FORWARD);
        found.push_back({desc.modifier, desc.button, desc.slot});
        ++desc.slot;
    }
    EXPECT_EQ(found, (std::vector<std::vector<u32>>{{0, 4, 2}, {2, 1, 0}}));
    EXPECT_EQ(desc.key, 0u);
    EXPECT_EQ(desc.modifier, 3u);
    EXPECT_EQ(desc.button, 0u);
    EXPECT_EQ(desc.slot, 0u);
    std::memset(bindings, 0, sizeof(*bindings));
}

// The whole path from SDL: scancodes and text input on the dummy video
// driver become OS keys and characters, then events, then frame messages.
TEST_F(FrKey, SdlKeysAndTextReachTheFocusOrTheBoundAction) {
    SDL_Window* window = SdlTestOpenWindow(800, 600);
    ASSERT_NE(window, nullptr);
    PumpSdl(false);  // the window's own start-up records

    const FrameId game = Make<'G'>();
    const FrameId edit = Make<'E'>();
    u32 table[KEYS];
    for (u32 i = 0; i < KEYS; ++i)
        table[i] = i;
    table[OS_KEY_W] = ACTION_FORWARD;
    FrameSetKeyRemap(KEYS, table);
    FrameRegisterKey(game, ACTION_FORWARD, 0);
    FrameSetFocus(edit);

    SdlTestKey(true, SDL_SCANCODE_W);
    SdlTestText("w");
    SdlTestKey(false, SDL_SCANCODE_W);
    PumpSdl(false);
    FrameSetFocus(0);
    SdlTestKey(true, SDL_SCANCODE_W);
    SdlTestText("w");
    SdlTestKey(false, SDL_SCANCODE_W);
    PumpSdl(false);
    EXPECT_EQ(Take(), (Log{"E focus 1", "E action 87 r0 m0", "E char 119 r0 m0", "E up 87 1 m0", "E focus 0",
                           "G action 131 r0 m0", "G up 131 1 m0"}));

    SdlTestCloseWindow(window);
}

TEST_F(FrKey, BadCallsAreFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    u32 table[KEYS] = {};
    EXPECT_DEATH(FrameSetKeyRemap(KEYS - 1, table), "count == arrsize\\(s_remapTable\\)");
    EXPECT_DEATH(FrameRegisterKey(0, KEY_Q, 0), "frameId");
    u32 index = 0;
    EXPECT_DEATH(FrameEnumOsKeys(KEY_Q, &index, nullptr), "osKey");
}

}  // namespace
}  // namespace frtest
