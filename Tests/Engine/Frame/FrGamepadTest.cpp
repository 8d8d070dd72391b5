// The gamepad layer through the frame system's own event handlers: pad
// events go to the dispatcher (or come from SDL's virtual joystick through
// the input pump), the draw pass's update runs on the stepped clock, and the
// frames' messages become a log compared with the expected one.
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "FrGamepadLocal.h"
#include "FrInputFixture.h"

namespace frtest {
namespace {

// Sends pad events, clock steps and direct calls into the gamepad layer and checks the messages,
// cursor position and state that follow. GpProc turns the messages it handles into text lines, and
// Take hands over the log and empties it. FrPad supplies a watcher frame W, which registers for
// the layer's broadcasts. FrGamepadBind adds three binding sets and a frame G with the keyboard
// focus, while FrGamepadOff leaves the layer disabled. A cursor test usually builds frames with
// Make, calls EnterMode, sends input, runs updates with Step and compares the log.
constexpr u32 KEY_FIRE = CONST_KEY_FIRST + 10;
// The expected logs hold the keys as plain numbers: KEY_FIRE is 138, KEY_TAP 139, KEY_HOLD 140,
// KEY_ALT_FIRE 158 and KEY_OVERRIDE 168. Changing an offset here means changing those texts.
constexpr u32 KEY_TAP = CONST_KEY_FIRST + 11;
constexpr u32 KEY_HOLD = CONST_KEY_FIRST + 12;
constexpr u32 KEY_MOD1 = CONST_KEY_FIRST + 20;
constexpr u32 KEY_MOD2 = CONST_KEY_FIRST + 21;
constexpr u32 KEY_ALT_FIRE = CONST_KEY_FIRST + 30;
constexpr u32 KEY_OVERRIDE = CONST_KEY_FIRST + 40;
// These numbers pick the rows of the binding tables and also appear in the log, so BUTTON_X shows
// up as "raw-down 3".
constexpr u32 BUTTON_A = 1, BUTTON_B = 2, BUTTON_X = 3, BUTTON_Y = 4, BUTTON_LB = 7, BUTTON_RB = 8;

// Filled by Make and emptied by SetUp. A frame without an entry is logged as 'f' and its id.
std::map<FrameId, std::string> g_names;
// Answers to messages: runs after the message was logged.
std::function<void(FrameId, u32 msgId, const void* msg, void* out)> g_answer;

std::string Name(FrameId id) {
    const auto found = g_names.find(id);
    return found == g_names.end() ? "f" + std::to_string(id) : found->second;
}

// Logs a handled message first and then lets g_answer write the reply into out, so a line shows
// what the layer sent and not what the test answered. Messages that reach the default branch go to
// FrameDefProc and are neither logged nor answered.
int GpProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const std::string n = Name(hdr->frameId);
    switch (hdr->msgId) {
        case FRAME_MSG_GAMEPAD_BUTTON:
            InputLog().push_back(n + " action " + std::to_string(((const FrameMsgGamepadButton*)msg)->action));
            break;
        case FRAME_MSG_GAMEPAD_STICK: {
            const auto* s = (const FrameMsgGamepadStick*)msg;
            InputLog().push_back(n + " stick " + std::to_string(s->binding) + " " + Num(s->x) + "," + Num(s->y));
            break;
        }
        case FRAME_MSG_GAMEPAD_BUTTON_DOWN:
        case FRAME_MSG_GAMEPAD_BUTTON_UP:
            InputLog().push_back(n + (hdr->msgId == FRAME_MSG_GAMEPAD_BUTTON_DOWN ? " raw-down " : " raw-up ") +
                            std::to_string(((const FrameMsgGamepadRawButton*)msg)->button));
            break;
        case FRAME_MSG_GAMEPAD_MOVE: {
            const auto* m = (const FrameMsgGamepadMove*)msg;
            InputLog().push_back(n + " move " + Num(m->direction.x) + "," + Num(m->direction.y));
            break;
        }
        case FRAME_MSG_GAMEPAD_NAVIGATE: {
            const auto* m = (const FrameMsgGamepadNavigate*)msg;
            // The reply block is read before it is answered: the sender has already set
            // fromDescendant, which tells a container whether it is asked on behalf of a frame
            // inside it.
            const auto* r = (const FrameGamepadNavigateReply*)out;
            InputLog().push_back(n + " navigate " + Num(m->point.x) + "," + Num(m->point.y) + " from" +
                            std::to_string(r->fromDescendant));
            break;
        }
        case FRAME_MSG_GAMEPAD_MODE:
            InputLog().push_back(n + " mode " + std::to_string(((const FrameMsgGamepadMode*)msg)->on));
            break;
        case FRAME_MSG_GAMEPAD_OVERRIDES:
            InputLog().push_back(n + " overrides");
            break;
        case FRAME_MSG_GAMEPAD_MODIFIER: {
            const auto* m = (const FrameMsgGamepadModifier*)msg;
            InputLog().push_back(n + " modifier " + std::to_string(m->modifier) + "," + std::to_string(m->active));
            break;
        }
        case FRAME_MSG_GAMEPAD_ACTIVE: {
            const auto* a = (const FrameMsgGamepadActive*)msg;
            InputLog().push_back(n + " active " + std::to_string(a->pad) + "," + std::to_string(a->active));
            break;
        }
        case FRAME_MSG_KEY_ACTION:
            InputLog().push_back(n + " key " + std::to_string(((const FrameMsgKey*)msg)->key));
            break;
        case FRAME_MSG_KEY_UP:
            InputLog().push_back(n + " key-up " + std::to_string(((const FrameMsgKey*)msg)->key));
            break;
        case FRAME_MSG_WHEEL:
            InputLog().push_back(n + " wheel " + Num(((const FrameMouseEvent*)msg)->wheelDelta));
            break;
        case FRAME_MSG_MOUSE_DOWN: {
            const auto* e = (const FrameMouseEvent*)msg;
            InputLog().push_back(n + " click" + ((e->flags & FRAME_MOUSE_EVENT_DOUBLE_CLICK) ? " double" : ""));
            break;
        }
        default:
            return FrameDefProc(hdr, msg, out);
    }
    if (g_answer)
        g_answer(hdr->frameId, hdr->msgId, msg, out);
    return 0;
}

class FrPad : public FrInput {
protected:
    // The choice is made in the constructor because googletest runs SetUp after it, and SetUp is
    // where the layer is enabled.
    explicit FrPad(bool enable = true) : m_enable(enable) {}

    void SetUp() override {
        g_names.clear();
        g_answer = nullptr;
        FrInput::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so without this
        // check the code below would create frames on a setup that failed.
        if (HasFatalFailure())
            return;
        m_watch = FrameCreate(0, 0, 999, &GpProc, nullptr, nullptr);
        g_names[m_watch] = "W";
        // These messages reach frames that registered for them. Other frames that use GpProc do
        // not, which is why the expected logs show them for W.
        for (u32 id : {FRAME_MSG_GAMEPAD_MODE, FRAME_MSG_GAMEPAD_OVERRIDES, FRAME_MSG_GAMEPAD_MODIFIER,
                       FRAME_MSG_GAMEPAD_ACTIVE})
            FrameRegisterMessage(m_watch, id);
        // The mouse has been idle long enough for the pad to be wanted.
        Step(2500);
        if (m_enable)
            FrameEnableGamepad();
    }
    void TearDown() override {
        // The answers capture locals of the test body by reference, and those are gone by now. A
        // message sent while the base class tears down must not call them.
        g_answer = nullptr;
        FrInput::TearDown();
    }

    // The clock moves on and the draw pass's updates run.
    static void Step(u32 ms) {
        // The clock moves before the updates so that they see the new time. Tests that need time
        // to pass without an update call ExeTimeTestStep directly.
        ExeTimeTestStep(ms);
        FrameMouseUpdate();
        FrameGamepadUpdate(ms);
    }
    static void Button(u32 button, bool down, u32 pad = 0) {
        const EventPadButtonRecord r = {pad, button};
        EventTestDispatch(down ? EVENT_PAD_BUTTON_DOWN : EVENT_PAD_BUTTON_UP, sizeof(r), &r);
    }
    // No time passes between the two events, so to the layer this is the shortest possible tap.
    static void Press(u32 button) {
        Button(button, true);
        Button(button, false);
    }
    static void Stick(u32 axis, float x, float y) {
        const EventPadAxisRecord r = {0, axis, x, y};
        EventTestDispatch(EVENT_PAD_AXIS, sizeof(r), &r);
    }

    FrameId Make(const char* name, FrameId parent, FrameRect rect, u32 padFlags, u32 mouseFlags,
                 u32 styles = 0) {
        const FrameId id = MakeAt(&GpProc, parent, rect, styles);
        // The name is set after the frame exists, so a message logged during its creation would
        // carry the 'f' form of the name.
        g_names[id] = name;
        // Sets the laid-out state by hand, as this helper calls no layout pass.
        FrameFromId(id)->state.Change(FRAME_STATE_LAID_OUT, 0, 0);
        FrameSetMouseFlags(id, mouseFlags, 0);
        FrameSetGamepadFlags(id, padFlags, 0);
        return id;
    }
    // Gamepad mode with a 2 x 2 cursor whose point is its bottom-left corner
    // (radius 1), the area a cursor user.
    void EnterMode(FrameId area) {
        const u32 dims[2] = {2, 2};
        const u32 hotSpot[2] = {0, 2};
        FrameSetGamepadCursorArt(u"Cursor.tga", dims, hotSpot, 8);
        // The area has to be a user of the cursor before the pad event arrives, since pad input
        // switches the mode on when there is someone who wants it.
        FrameSetGamepadFocus(area);
        // A centred stick still counts as pad input, so it starts the mode without moving the
        // cursor.
        Stick(EVENT_PAD_AXIS_LEFT_STICK, 0, 0);
        ASSERT_TRUE(FrameIsGamepadActive());
        // The first update arms the flick machine.
        Step(16);
        // Drops the lines that entering the mode has logged, so tests start from an empty log.
        Take();
    }
    static FramePoint Cursor() { return FrGamepadCursorPoint(); }
    static std::string At() { return Num(Cursor().x) + "," + Num(Cursor().y); }

    FrameId m_watch = 0;

private:
    bool m_enable;
};

// ---------------------------------------------------------------------------
// Focus moves
// ---------------------------------------------------------------------------
struct MoveCase {
    const char* what;
    u32 dir;
    std::vector<FrameRect> candidates;  // B, C, ... in child order
    // Entry i belongs to candidate i. Candidates past the end of the list keep the margin they
    // were created with.
    std::vector<float> margins;
    const char* expected;  // the candidate the cursor lands on, or "-" to stay
};

// The reference R is {100, 100, 200, 150}; the cursor starts at its centre.
const MoveCase MOVE_CASES[] = {
    {"5 over the edge is distance 0", FRAME_GAMEPAD_DIR_RIGHT, {{195, 100, 295, 150}}, {}, "B"},
    {"10 over the edge is dropped", FRAME_GAMEPAD_DIR_RIGHT, {{190, 100, 290, 150}}, {}, "-"},
    {"touching across only is dropped", FRAME_GAMEPAD_DIR_RIGHT, {{220, 150, 300, 200}}, {}, "-"},
    {"a margin makes a touching frame overlap", FRAME_GAMEPAD_DIR_RIGHT, {{220, 150, 300, 200}}, {5}, "B"},
    {"the margin is taken from the distance", FRAME_GAMEPAD_DIR_RIGHT,
     {{210, 100, 250, 150}, {215, 100, 255, 150}}, {0, 10}, "C"},
    {"B wins on overlap, visited second", FRAME_GAMEPAD_DIR_RIGHT,
     {{210, 130, 260, 200}, {212, 100, 262, 150}}, {}, "C"},
    {"B wins on overlap, visited first", FRAME_GAMEPAD_DIR_RIGHT,
     {{212, 100, 262, 150}, {210, 130, 260, 200}}, {}, "B"},
    {"a tie keeps the first", FRAME_GAMEPAD_DIR_RIGHT, {{210, 100, 260, 150}, {208, 120, 258, 170}}, {}, "B"},
    {"nothing to the left", FRAME_GAMEPAD_DIR_LEFT, {{210, 100, 260, 150}}, {}, "-"},
    {"up finds the frame above", FRAME_GAMEPAD_DIR_UP, {{100, 300, 200, 350}, {100, 10, 200, 60}}, {}, "B"},
    {"down finds the frame below", FRAME_GAMEPAD_DIR_DOWN, {{100, 300, 200, 350}, {100, 10, 200, 60}}, {}, "C"},
};

// Rectangles are left, bottom, right, top with y growing upwards. R's right edge is 200, so a
// candidate starting at 210 is 10 away. In the margin case C starts at 215, but its margin of 10
// brings it to 5 and it beats B at 10. In the overlap cases a gap of 12 with the full height of 50
// shared beats a gap of 10 with 20 shared.
TEST_F(FrPad, FocusMovesScoreDistanceOverlapAndMargin) {
    for (const MoveCase& c : MOVE_CASES) {
        SCOPED_TRACE(c.what);
        const FrameId area = Make("Area", 0, {0, 0, 600, 500}, 0, 0);
        Make("R", area, {100, 100, 200, 150}, FRAME_GAMEPAD_CANDIDATE | FRAME_GAMEPAD_FOCUSABLE, FRAME_MOUSE_HOVER);
        std::vector<FrameId> ids;
        for (size_t i = 0; i < c.candidates.size(); ++i) {
            const char* names[] = {"B", "C"};
            ids.push_back(Make(names[i], area, c.candidates[i], FRAME_GAMEPAD_CANDIDATE, FRAME_MOUSE_LEFT));
            if (i < c.margins.size())
                FrameSetGamepadMargin(ids.back(), c.margins[i]);
        }
        EnterMode(area);
        FrameMoveGamepadCursor({150, 125});
        // The search starts from the frame under the cursor, so this makes sure that R is the
        // reference before the move is asked for.
        EXPECT_EQ(Name(FrameGetMouseFocus()), "R");
        // The result is true in the "-" cases as well, so it does not tell whether the cursor
        // moved. The position is checked for that.
        EXPECT_TRUE(FrameGamepadMoveFocus(c.dir));
        std::string landed = "-";
        for (FrameId id : ids) {
            const FrameRect& r = FrameFromId(id)->rect.frameRect;
            // The cursor lands on the exact centre of its target. Halves of these small whole
            // numbers are exact in a float, so a plain comparison will do.
            if (Cursor().x == (r.left + r.right) / 2 && Cursor().y == (r.bottom + r.top) / 2)
                landed = Name(id);
        }
        EXPECT_EQ(landed, c.expected) << At();
        // Without this check a cursor that stopped somewhere between the frames would also pass as
        // "-".
        if (landed == "-") {
            EXPECT_EQ(At(), "150,125");
        }
        // Takes away the cursor art and the frames, so that the next case enters the mode again
        // with its own candidates.
        const u32 none[2] = {0, 0};
        FrameSetGamepadCursorArt(nullptr, none, none, 1);
        FrameDestroy(area);
        Take();
    }
}

TEST_F(FrPad, ContainersAndFramesThatMoveThemselves) {
    const FrameId area = Make("Area", 0, {0, 0, 600, 500}, 0, 0);
    const FrameId r = Make("R", area, {100, 100, 200, 150}, FRAME_GAMEPAD_MOVES, FRAME_MOUSE_HOVER);
    // A group whose only child lies too far back: the group is no candidate either.
    const FrameId group = Make("G", area, {160, 90, 400, 160}, FRAME_GAMEPAD_CANDIDATE, FRAME_MOUSE_LEFT);
    Make("G1", group, {140, 100, 240, 150}, FRAME_GAMEPAD_CANDIDATE, FRAME_MOUSE_LEFT);
    EnterMode(area);
    FrameMoveGamepadCursor({150, 125});
    int moves = 0;
    g_answer = [&](FrameId id, u32 msgId, const void*, void* out) {
        // Claims the first move by writing 1 to the reply and lets later ones through. The counter
        // goes up just for R's move messages because the conditions before it are tested first.
        if (id == r && msgId == FRAME_MSG_GAMEPAD_MOVE && moves++ == 0)
            *(u32*)out = 1;
    };
    EXPECT_TRUE(FrameGamepadMoveFocus(FRAME_GAMEPAD_DIR_RIGHT));
    EXPECT_EQ(Take(), Log{"R move 1,0"});
    EXPECT_EQ(At(), "150,125");
    // Not handled: the search runs, and the group's child keeps the group out.
    EXPECT_TRUE(FrameGamepadMoveFocus(FRAME_GAMEPAD_DIR_RIGHT));
    EXPECT_EQ(Take(), Log{"R move 1,0"});
    EXPECT_EQ(At(), "150,125");
    // A container steers the cursor: asked on behalf of its child, it names another child.
    const FrameId far = Make("F", group, {300, 100, 350, 150}, 0, 0);
    g_answer = [&](FrameId id, u32 msgId, const void*, void* out) {
        auto* reply = (FrameGamepadNavigateReply*)out;
        // Answers just when asked for a frame inside the group, so a question about the group
        // itself would not be redirected.
        if (id == group && msgId == FRAME_MSG_GAMEPAD_NAVIGATE && reply->fromDescendant) {
            reply->containerFlags = FRAME_GAMEPAD_NAV_CONTAINER;
            reply->child = far;
        }
        if (id == FrameGetChild(group, 4) && msgId == FRAME_MSG_GAMEPAD_NAVIGATE)
            reply->point = {-10, 0};  // outside its own rectangle
    };
    FrGamepadPlaceCursor(FrameFromId(FrameGetChild(group, 4)));
    // Points are relative to the bottom-left of the frame asked. The cursor at 150,125 is 10,25 in
    // G1, -10,35 in G and -150,25 in F. G1's reply lies outside its rectangle and is not used: G
    // is still asked about the old cursor position. F gives no answer of its own, so the cursor
    // goes to its centre, 325,125.
    EXPECT_EQ(Take(), (Log{"G1 navigate 10,25 from0", "G navigate -10,35 from1", "F navigate -150,25 from0"}));
    EXPECT_EQ(At(), "325,125");
    // This style runs the test binary again for the death test instead of continuing in a forked
    // copy. It stays set until the flag is changed or restored.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(FrameGamepadMoveFocus(FLICK_DIR_COUNT), "flickDir < FLICK_DIR_COUNT");
}

TEST_F(FrPad, AFlickMovesTheFocusOnceAndAHeldStickDoesNot) {
    const FrameId area = Make("Area", 0, {0, 0, 600, 500}, 0, 0);
    Make("R", area, {100, 100, 200, 150}, FRAME_GAMEPAD_CANDIDATE | FRAME_GAMEPAD_FOCUSABLE, FRAME_MOUSE_HOVER);
    Make("B", area, {250, 100, 300, 150}, FRAME_GAMEPAD_CANDIDATE | FRAME_GAMEPAD_FOCUSABLE, FRAME_MOUSE_HOVER);
    Make("C", area, {350, 100, 400, 150}, FRAME_GAMEPAD_CANDIDATE | FRAME_GAMEPAD_FOCUSABLE, FRAME_MOUSE_HOVER);
    EnterMode(area);
    FrameSetGamepadCursorSpeed(0, 0);  // only flicks move the cursor
    FrameMoveGamepadCursor({150, 125});
    // The gamepad focus follows the cursor in the update, so one step is needed before R can be
    // reported.
    Step(16);
    EXPECT_EQ(Name(FrameGetGamepadFocus()), "R");
    Stick(EVENT_PAD_AXIS_LEFT_STICK, 1, 0);
    // The stick is out for 10 x 16 = 160 ms and then back at rest, which counts as one flick: the
    // cursor goes from R to B's centre at 275 and not on to C. The second try below lasts 30 x 16
    // = 480 ms and counts as holding, so the time limit lies between the two.
    for (int i = 0; i < 10; ++i)
        Step(16);
    Stick(EVENT_PAD_AXIS_LEFT_STICK, 0, 0);
    for (int i = 0; i < 10; ++i)
        Step(16);
    EXPECT_EQ(At(), "275,125");
    EXPECT_EQ(Name(FrameGetGamepadFocus()), "B");
    // Held past the time limit: no move.
    Stick(EVENT_PAD_AXIS_LEFT_STICK, 1, 0);
    for (int i = 0; i < 30; ++i)
        Step(16);
    Stick(EVENT_PAD_AXIS_LEFT_STICK, 0, 0);
    for (int i = 0; i < 10; ++i)
        Step(16);
    EXPECT_EQ(At(), "275,125");
}

TEST_F(FrPad, TheStickMovesTheCursorAndTheRightStickScrolls) {
    const FrameId area = Make("Area", 0, {0, 0, 600, 500}, 0, FRAME_MOUSE_WHEEL);
    EnterMode(area);
    FrameMoveGamepadCursor({100, 100});
    // Full deflection: 1 unit per ms; half: (0.45 / 0.95)^3 of it, outside the dead zone.
    Stick(EVENT_PAD_AXIS_LEFT_STICK, 1, 0);
    Step(10);
    EXPECT_EQ(At(), "110,100");
    // The dead zone is 0.05 on an axis, so x at 0.04 does nothing and y at 0.5 leaves 0.45 of
    // 0.95. Its cube is about 0.106 units per ms, which over 100 ms moves the cursor from 100 to
    // about 110.6.
    Stick(EVENT_PAD_AXIS_LEFT_STICK, 0.04f, 0.5f);
    Step(100);
    EXPECT_NEAR(Cursor().y, 100 + 100 * std::pow(0.45f / 0.95f, 3.0f), 0.01);
    EXPECT_EQ(Cursor().x, 110);
    // Clamped to the root.
    Stick(EVENT_PAD_AXIS_LEFT_STICK, -1, 0);
    // Unclamped, 500 ms at full speed would take the cursor from 110 to -390.
    Step(500);
    EXPECT_EQ(Cursor().x, 0);
    // Acceleration: from rest the speed grows by 0.5 units per ms each second.
    FrameSetGamepadCursorSpeed(1, 500);
    Stick(EVENT_PAD_AXIS_LEFT_STICK, 0, 0);
    // An update with the stick centred brings the cursor to rest, so that the next step measures
    // acceleration from zero.
    Step(1);
    Stick(EVENT_PAD_AXIS_LEFT_STICK, 1, 0);
    Step(1);
    // One millisecond from rest moves the cursor 0.5, where a cursor already at its full speed of
    // 1 would have moved by 1.
    EXPECT_FLOAT_EQ(Cursor().x, 0.5f);
    Stick(EVENT_PAD_AXIS_LEFT_STICK, 0, 0);
    Stick(EVENT_PAD_AXIS_RIGHT_STICK, 0, 1);
    Step(10);
    // Ten milliseconds at full deflection scroll by 12, so 1.2 per ms. The message goes to Area,
    // which lies under the cursor and takes the wheel. The left stick was centred first so that
    // the cursor stays put.
    EXPECT_EQ(Take(), Log{"Area wheel 12"});
}

// ---------------------------------------------------------------------------
// Buttons, bindings and modifiers
// ---------------------------------------------------------------------------
class FrGamepadBind : public FrPad {
protected:
    // The first index of a table is the button. The three columns hold the key for a plain press,
    // for a tap and for a hold. Which of the three sets applies depends on the modifier in force,
    // with set 0 for none.
    void SetUp() override {
        FrPad::SetUp();
        u32 set0[GAMEPAD_BUTTON_COUNT][3] = {};
        u32 set1[GAMEPAD_BUTTON_COUNT][3] = {};
        u32 set2[GAMEPAD_BUTTON_COUNT][3] = {};
        set0[BUTTON_X][0] = KEY_FIRE;
        set0[BUTTON_Y][1] = KEY_TAP;
        set0[BUTTON_Y][2] = KEY_HOLD;
        set0[BUTTON_LB][0] = KEY_MOD1;
        set0[BUTTON_RB][0] = KEY_MOD2;
        set1[BUTTON_X][0] = KEY_ALT_FIRE;
        // The modifier keys are repeated in the other sets because buttons are looked up in the
        // set in force. Without them a second modifier could not be pressed while the first is
        // held.
        set1[BUTTON_LB][0] = KEY_MOD1;
        set1[BUTTON_RB][0] = KEY_MOD2;
        set2[BUTTON_LB][0] = KEY_MOD1;
        set2[BUTTON_RB][0] = KEY_MOD2;
        // A binding of 0 leaves a stick unbound: in set 0 just the right stick reports, as 7,
        // while in set 1 just the left one does, as 9.
        const u32 axes0[GAMEPAD_AXIS_COUNT] = {0, 7};
        const u32 axes1[GAMEPAD_AXIS_COUNT] = {9};
        FrameSetGamepadBindings(0, GAMEPAD_BUTTON_COUNT, &set0[0][0], GAMEPAD_AXIS_COUNT, axes0);
        FrameSetGamepadBindings(1, GAMEPAD_BUTTON_COUNT, &set1[0][0], GAMEPAD_AXIS_COUNT, axes1);
        FrameSetGamepadBindings(2, GAMEPAD_BUTTON_COUNT, &set2[0][0], GAMEPAD_AXIS_COUNT, axes0);
        // Entry 0 stands for "no modifier" and holds no key. FrameGetGamepadModifierKey refuses
        // that index.
        const u32 keys[3] = {0, KEY_MOD1, KEY_MOD2};
        FrameSetGamepadModifierKeys(3, keys);
        m_game = Make("G", 0, {0, 0, 100, 100}, FRAME_GAMEPAD_STICKS | FRAME_GAMEPAD_RAW_BUTTONS, 0);
        // Bound keys go to the frame with the keyboard focus, which is why the key lines in these
        // tests carry G's name.
        FrameSetFocus(m_game);
        Take();
    }
    FrameId m_game = 0;
};

// The cases of a table run one after another on the same fixture, so what one leaves held is still
// held in the next.
struct BindCase {
    const char* what;
    std::function<void()> run;
    Log expected;
};

TEST_F(FrGamepadBind, ButtonsPressTheirKeysTapsHoldsAndModifiers) {
    const BindCase cases[] = {
        {"a bound button presses and releases its key",
         [] { Press(BUTTON_X); },
         {"W active 0,1", "G raw-down 3", "G key 138", "G raw-up 3", "G key-up 138"}},
        {"tapped for 200 ms: the tap key down and up on release",
         [] { Button(BUTTON_Y, true); Step(200); Button(BUTTON_Y, false); },
         {"G raw-down 4", "G raw-up 4", "G key 139", "G key-up 139"}},
        {"held for 300 ms: the hold key after 250 ms, up on release",
         [] {
             Button(BUTTON_Y, true);
             Step(200);
             // Splits the log to show when the hold key comes: not within the first 200 ms, but by
             // the update at 300 ms.
             InputLog().push_back("--");
             Step(100);
             Button(BUTTON_Y, false);
         },
         {"G raw-down 4", "--", "G key 140", "G raw-up 4", "G key-up 140"}},
        {"modifier 1 then 2, release 2",
         [] {
             // This button stays down on purpose, since the next case needs modifier 1. One
             // modifier is in force at a time: pressing the second switches the first off, and
             // letting the second go brings back the first, which is still held.
             Button(BUTTON_LB, true);
             Button(BUTTON_RB, true);
             Button(BUTTON_RB, false);
         },
         {"G raw-down 7", "W modifier 1,1", "G raw-down 8", "W modifier 1,0", "W modifier 2,1", "G raw-up 8",
          "W modifier 2,0", "W modifier 1,1"}},
        {"under modifier 1 the button's set-1 key, and actions become raw buttons",
         [] {
             Press(BUTTON_X);
             // B has no key in set 1, so G gets its raw press and release and nothing else.
             Press(BUTTON_B);
             Stick(EVENT_PAD_AXIS_LEFT_STICK, 0.5f, 0);
             // Ends the modifier begun in the previous case. The stick case after it and the
             // checks below the loop rely on set 0 being back.
             Button(BUTTON_LB, false);
         },
         {"G raw-down 3", "G key 158", "G raw-up 3", "G key-up 158", "G raw-down 2", "G raw-up 2",
          "G stick 9 0.5,0", "G raw-up 7", "W modifier 1,0"}},
        {"sticks go by their bindings; an unbound stick sends nothing",
         [] {
             Stick(EVENT_PAD_AXIS_LEFT_STICK, 0.5f, 0);
             Stick(EVENT_PAD_AXIS_RIGHT_STICK, 0, -1);
         },
         {"G stick 7 0,-1"}},
    };
    for (const BindCase& c : cases) {
        SCOPED_TRACE(c.what);
        c.run();
        EXPECT_EQ(Take(), c.expected);
    }
    // Index 0 asks whether no modifier is in force, so it is true here because none is left on.
    EXPECT_TRUE(FrameIsGamepadModifierDown(0));
    EXPECT_FALSE(FrameIsGamepadModifierDown(1));
    EXPECT_EQ(FrameGetGamepadModifierKey(2), KEY_MOD2);
}

TEST_F(FrGamepadBind, SwitchedOffThePadsHeldKeysAndModifierGoAndTheirInputIsDropped) {
    Button(BUTTON_LB, true);
    Button(BUTTON_X, true);
    Button(BUTTON_Y, true);  // a tap in progress makes no key when it is let go
    Take();
    FrameSetGamepadEnabled(false);
    // Switching off releases what the pad held, with the key taken from the set under which it was
    // pressed: 158 from set 1. The order is key, modifier, then the active pad, and G gets no
    // raw-up lines.
    EXPECT_EQ(Take(), (Log{"G key-up 158", "W modifier 1,0", "W active -1,0"}));
    EXPECT_EQ(FrameGetActiveGamepad(), -1);
    // The physical buttons are let go while the layer is off. These releases and the new input
    // after them must leave no line.
    Button(BUTTON_Y, false);
    Button(BUTTON_X, false);
    Button(BUTTON_LB, false);
    Press(BUTTON_X);
    Stick(EVENT_PAD_AXIS_RIGHT_STICK, 0, -1);
    EXPECT_EQ(Take(), Log{});
    EXPECT_EQ(FrameGetActiveGamepad(), -1);

    FrameSetGamepadEnabled(true);
    Press(BUTTON_X);
    // X gives 138 from set 0 again, so the modifier held before the switch-off has left nothing
    // behind.
    EXPECT_EQ(Take(), (Log{"W active 0,1", "G raw-down 3", "G key 138", "G raw-up 3", "G key-up 138"}));
}

TEST_F(FrGamepadBind, TheLatchKeepsAModifierUntilItIsPressedAgain) {
    FrameSetGamepadModifierLatch(true);
    // Under the latch the press toggles the modifier and the release merely logs its raw line.
    Press(BUTTON_LB);
    EXPECT_TRUE(FrameIsGamepadModifierDown(1));
    Press(BUTTON_LB);
    EXPECT_FALSE(FrameIsGamepadModifierDown(1));
    Press(BUTTON_RB);
    // Turning the latch off lets go of a modifier that just the latch still held, which gives the
    // last line, "modifier 2,0".
    FrameSetGamepadModifierLatch(false);
    EXPECT_EQ(Take(), (Log{"W active 0,1", "G raw-down 7", "W modifier 1,1", "G raw-up 7", "G raw-down 7",
                           "W modifier 1,0",
                           "G raw-up 7", "G raw-down 8", "W modifier 2,1", "G raw-up 8", "W modifier 2,0"}));
}

TEST_F(FrGamepadBind, TheFocusFramesOverridesAndActionsAndTheModalStack) {
    const FrameId area = Make("Area", 0, {0, 0, 600, 500}, 0, 0);
    const FrameId a = Make("A", area, {100, 100, 200, 150}, FRAME_GAMEPAD_FOCUSABLE | FRAME_GAMEPAD_BUTTONS,
                           FRAME_MOUSE_HOVER);
    // The overrides belong to A, the frame with the gamepad focus, but the resulting key still
    // goes to G, which has the keyboard focus.
    const FrameGamepadOverride overrides[] = {{BUTTON_X, KEY_OVERRIDE}, {BUTTON_Y, KEY_OVERRIDE}};
    FrameSetGamepadOverrides(a, 2, overrides);
    EnterMode(area);
    FrameMoveGamepadCursor({150, 125});
    // The focus moves to A in the update, and with it A's overrides come into force.
    Step(16);
    EXPECT_EQ(FrameGetGamepadFocus(), a);
    Take();
    Press(BUTTON_X);
    Press(BUTTON_Y);  // the override drops the tap and hold keys
    Press(BUTTON_B);  // an action goes to the focus frame, and the press is consumed
    EXPECT_EQ(Take(), (Log{"G raw-down 3", "G key 168", "G raw-up 3", "G key-up 168", "G raw-down 4", "G key 168",
                           "G raw-up 4", "G key-up 168", "A action 2"}));
    // A modal frame takes the focus away, and the frames outside it hear
    // nothing; closing it gives the focus back.
    const FrameId modal = Make("M", 0, {300, 300, 400, 400}, 0, 0, FRAME_STYLE_MODAL);
    EXPECT_EQ(FrameGetGamepadFocus(), 0u);
    // Has to leave no trace: the log below holds just two "W overrides" lines, one for the focus
    // going away and one for its return.
    Press(BUTTON_X);
    FrameDestroy(modal);
    EXPECT_EQ(FrameGetGamepadFocus(), a);
    EXPECT_EQ(Take(), (Log{"W overrides", "W overrides"}));
    // Leaving the mode restores the defaults.
    FrameSetGamepadActive(false, -1);
    EXPECT_EQ(Take(), (Log{"W overrides", "W mode 0", "W active -1,0"}));
    Press(BUTTON_X);
    // Pad input alone brings the mode back, because the area is still a user and the mouse has
    // long been idle. The key is 138 from set 0, not A's 168.
    EXPECT_EQ(Take(), (Log{"W mode 1", "W active 0,1", "G raw-down 3", "G key 138", "G raw-up 3", "G key-up 138"}));
}

TEST_F(FrPad, ButtonOneClicksAtTheCursorWithDoubleClicks) {
    const FrameId area = Make("Area", 0, {0, 0, 600, 500}, 0, FRAME_MOUSE_LEFT | FRAME_MOUSE_HOVER);
    EnterMode(area);
    FrameMoveGamepadCursor({50, 50});
    // 399 ms apart: double; 400: single; a third press 100 ms after a double: single.
    const u32 gaps[] = {0, 399, 400, 100, 100};
    for (u32 gap : gaps) {
        // Moves the clock without running the updates, as the click comes straight from the button
        // event.
        ExeTimeTestStep(gap);
        Press(BUTTON_A);
    }
    // The presses fall at 0, 399, 799, 899 and 999 ms. A double click uses up its pair, so the
    // press after it begins a new one even when it follows at once.
    EXPECT_EQ(Take(), (Log{"Area click", "Area click double", "Area click", "Area click double", "Area click"}));
    // A press while the simulated click is held is ignored.
    ExeTimeTestStep(400);
    // The 400 ms wait keeps this press from pairing with the last click. The second down event
    // comes before a release and adds no click.
    Button(BUTTON_A, true);
    Button(BUTTON_A, true);
    Button(BUTTON_A, false);
    EXPECT_EQ(Take(), Log{"Area click"});
}

TEST_F(FrPad, ModeFollowsThePadTheMouseAndTheUsers) {
    const FrameId area = Make("Area", 0, {0, 0, 600, 500}, FRAME_GAMEPAD_FOCUSABLE, FRAME_MOUSE_HOVER);
    EnterMode(area);
    EXPECT_EQ(FrameGetActiveGamepad(), 0);
    EXPECT_EQ(FrameGetGamepadFocus(), area);
    // A mouse move long after the last pad input ends the mode.
    Step(1500);
    EventTestInput({OS_MSG_MOUSE_MOVE, 10, 10, 0, 0, nullptr}, true);
    EXPECT_FALSE(FrameIsGamepadActive());
    // The mouse ends the mode but pad 0 stays the active pad, so there is no "active" line here.
    // For the same reason none appears when the mode comes back below.
    EXPECT_EQ(Take(), (Log{"W mode 0"}));
    // Pad input right after the mouse does not bring it back; later it does.
    Step(100);
    Stick(EVENT_PAD_AXIS_LEFT_STICK, 0, 0.01f);
    EXPECT_FALSE(FrameIsGamepadActive());
    // Together with the step before, 2101 ms have now passed since the mouse moved, enough for the
    // pad to be wanted again.
    Step(2001);
    Stick(EVENT_PAD_AXIS_LEFT_STICK, 0, 0);
    EXPECT_TRUE(FrameIsGamepadActive());
    // The active pad disconnecting ends it; another pad's connection is only broadcast.
    const u32 pad = 0;
    EventTestDispatch(EVENT_PAD_DISCONNECTED, sizeof(pad), &pad);
    EXPECT_FALSE(FrameIsGamepadActive());
    // The first line comes from the return to the mode above. The disconnect then ends the mode
    // before it reports that no pad is active.
    EXPECT_EQ(Take(), (Log{"W mode 1", "W mode 0", "W active -1,0"}));
    // Releasing the last user ends it too, and a destroyed user is forgotten.
    Stick(EVENT_PAD_AXIS_LEFT_STICK, 0, 0);
    EXPECT_TRUE(FrameIsGamepadActive());
    FrameReleaseGamepadFocus(area);
    EXPECT_FALSE(FrameIsGamepadActive());
    // The toggle switches the mode on although the area has just been released, so it needs no
    // focus user.
    FrameGamepadToggleCursor();
    EXPECT_TRUE(FrameIsGamepadActive());
    FrameGamepadToggleCursor();
    EXPECT_FALSE(FrameIsGamepadActive());
}

class FrGamepadOff : public FrPad {
protected:
    FrGamepadOff() : FrPad(false) {}
};

// Goes through the same steps as EnterMode, so the missing enable call is what keeps the mode off.
TEST_F(FrGamepadOff, NothingStartsBeforeTheGamepadIsEnabled) {
    const FrameId area = Make("Area", 0, {0, 0, 600, 500}, FRAME_GAMEPAD_FOCUSABLE, FRAME_MOUSE_HOVER);
    const u32 dims[2] = {2, 2};
    FrameSetGamepadCursorArt(u"Cursor.tga", dims, dims, 8);
    FrameSetGamepadFocus(area);
    Stick(EVENT_PAD_AXIS_LEFT_STICK, 0, 0);
    EXPECT_FALSE(FrameIsGamepadActive());
    EXPECT_EQ(FrameGetActiveGamepad(), -1);
    EXPECT_FALSE(FrGamepad().cursorFrame);
    // The flags given to Make are not kept while the layer is off.
    EXPECT_EQ(FrameFromId(area)->gamepad.flags, 0u);
    // The bindings are kept all the same, for when it is.
    const u32 keys[3] = {0, KEY_MOD1, KEY_MOD2};
    FrameSetGamepadModifierKeys(3, keys);
    EXPECT_EQ(FrameGetGamepadModifierKey(1), KEY_MOD1);
}

TEST_F(FrPad, OddPadEventsAreDroppedAndBadCallsAreFatal) {
    const EventPadButtonRecord badButton = {0, 25};
    const EventPadButtonRecord badPad = {7, 1};
    const EventPadAxisRecord nanAxis = {0, 0, std::nanf(""), 0};
    const EventPadAxisRecord badAxis = {0, 9, 0, 0};
    const u32 bigPad = 99;
    EventTestDispatch(EVENT_PAD_BUTTON_DOWN, sizeof(badButton), &badButton);
    EventTestDispatch(EVENT_PAD_BUTTON_UP, sizeof(badPad), &badPad);
    EventTestDispatch(EVENT_PAD_AXIS, sizeof(nanAxis), &nanAxis);
    EventTestDispatch(EVENT_PAD_AXIS, sizeof(badAxis), &badAxis);
    // Sends 4 bytes where an axis record holds a pad, an axis and two floats, so the size has to
    // be checked before the fields are read.
    EventTestDispatch(EVENT_PAD_AXIS, 4, &bigPad);
    EventTestDispatch(EVENT_PAD_CONNECTED, sizeof(bigPad), &bigPad);
    // A dropped event must not count as pad input either, so no pad has become active.
    EXPECT_EQ(FrameGetActiveGamepad(), -1);
    EXPECT_EQ(Take(), Log{});

    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // One zeroed array serves as both the button and the axis table, because the calls below are
    // meant to stop at their argument checks.
    const u32 words[GAMEPAD_BUTTON_COUNT * 3] = {};
    EXPECT_DEATH(FrameSetGamepadBindings(3, GAMEPAD_BUTTON_COUNT, words, GAMEPAD_AXIS_COUNT, words),
                 "modifierIndex >= 0 && modifierIndex < OS_GAMEPAD_MODIFIER_COUNT");
    EXPECT_DEATH(FrameSetGamepadBindings(0, 20, words, GAMEPAD_AXIS_COUNT, words),
                 "buttonsCount == GAMEPAD_BUTTON_COUNT");
    EXPECT_DEATH(FrameSetGamepadBindings(0, GAMEPAD_BUTTON_COUNT, words, 4, words), "axisCount == GAMEPAD_AXIS_COUNT");
    EXPECT_DEATH(FrameSetGamepadModifierKeys(2, words), "modifierKeyCount == OS_GAMEPAD_MODIFIER_COUNT");
    EXPECT_DEATH(FrameGetGamepadModifierKey(0), "modifierIndex > 0 && modifierIndex < OS_GAMEPAD_MODIFIER_COUNT");
    const u32 dims[2] = {2, 2};
    EXPECT_DEATH(FrameSetGamepadCursorArt(u"Cursor.tga", dims, dims, 0), "overlaySize > 0");
}

TEST_F(FrPad, TheCursorFrameShowsItsArtAndTheMouseCursorsPicture) {
    // SetUp has enabled the layer already, so this is a second call, and the rest of the test has
    // to work after it.
    FrameEnableGamepad();
    const u32 dims[2] = {32, 24};
    const u32 hotSpot[2] = {4, 6};
    FrameSetGamepadCursorArt(u"Cursor.tga", dims, hotSpot, 8);
    const FrGamepadState& s = FrGamepad();
    ASSERT_TRUE(s.cursorFrame);
    // The largest signed 32-bit value, so no other frame can have a higher layer. The frame exists
    // as soon as it has art, but stays hidden until the mode starts.
    EXPECT_EQ(FrameGetLayer(s.cursorFrame), 0x7fffffff);
    EXPECT_FALSE(FrameIsShown(s.cursorFrame));
    EXPECT_EQ(FakeCtlImages()[s.cursorFrame].dims[0], 32);
    // Half of 24, the shorter side of the art.
    EXPECT_EQ(FrameGamepadCursorRadius(), 12);
    // The cursor point is the bottom-left plus (hot x, height - hot y).
    FrameMoveGamepadCursor({100, 100});
    // The frame's corner is 100 - 4 = 96 across and 100 - (24 - 6) = 82 up, because the hot spot
    // is counted from the top of the art and positions from the bottom.
    EXPECT_EQ(Num(s.cursorPos.x) + "," + Num(s.cursorPos.y), "96,82");
    HGrTexture picture = GrTextureCreateFromFile(u"Arrow.tga", 68);
    FrameGamepadSetCursorPicture(picture);
    EXPECT_NE(FakeCtlImages()[s.overlayFrame].material, nullptr);
    // The picture is taken off the overlay before its handle is closed.
    FrameGamepadSetCursorPicture(nullptr);
    EXPECT_EQ(FakeCtlImages()[s.overlayFrame].material, nullptr);
    HandleClose(picture);
    // Without art there is no cursor frame and the radius is 1.
    FrameSetGamepadCursorArt(nullptr, dims, hotSpot, 8);
    // s refers to the layer's own state, so it shows the change without being fetched again.
    EXPECT_FALSE(s.cursorFrame);
    EXPECT_EQ(FrameGamepadCursorRadius(), 1);
}

// The whole path from SDL: a virtual game controller's button and stick
// become pad events through the input pump's comparison, then frame input.
TEST_F(FrGamepadBind, SdlVirtualPadButtonsReachTheBindings) {
    SDL_Window* window = SdlTestOpenWindow(800, 600);
    ASSERT_NE(window, nullptr);
    const int device = SdlTestAttachPad();
    ASSERT_GE(device, 0);
    // The pump has to notice the new device before its joystick can be looked up.
    PumpSdl(true, true);
    SDL_Joystick* joystick = SdlTestPadJoystick(device);
    ASSERT_NE(joystick, nullptr);
    Take();

    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_X, 1);
    // Needs a pump of its own. The pump compares the pad's state with the one it saw before, so a
    // press and release between two pumps would go unseen.
    PumpSdl(true, true);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_X, 0);
    PumpSdl(true, true);
    // The same lines as for the dispatched press of BUTTON_X, which shows that SDL's X button
    // arrives as number 3.
    EXPECT_EQ(Take(), (Log{"W active 0,1", "G raw-down 3", "G key 138", "G raw-up 3", "G key-up 138"}));
    EXPECT_EQ(FrameGetActiveGamepad(), 0);

    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0);
    // The disconnect is noticed by the pump too, so the active pad is cleared after this call and
    // not by the detach itself.
    PumpSdl(true, true);
    EXPECT_EQ(FrameGetActiveGamepad(), -1);
    EXPECT_EQ(Take(), Log{"W active -1,0"});
    SdlTestCloseWindow(window);
}

}  // namespace
}  // namespace frtest
