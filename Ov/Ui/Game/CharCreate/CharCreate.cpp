// The character creation frame: a six-step wizard over the creation
// context. It shows each step's pages, sends the creation request, makes the
// new character the account's current one and hands it to the game screen.
#include <algorithm>
#include <cstring>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Ov/Char/Char.h"
#include "Ov/Composite/Api/Composite.h"
#include "Ov/Item/ItemCli.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/CharModel/UiCharScreens.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "Ov/Ui/Frames/UiWizard.h"
#include "Ov/Ui/Game/CharCreate/CrContext.h"
#include "Ov/Ui/Game/CharCreate/UiCharCreate.h"
#include "Ov/Ui/UiIcon.h"
#include "Ov/Ui/UiMath.h"
#include "Ov/Ui/UiServices.h"
#include "Private/CrLocal.h"

namespace {

// Runs the wizard as a frame procedure whose state, a CharCreate, hangs on the frame's user data.
// The buttons and pages notify OnChildNotify, which moves the context to another step;
// CR_MSG_STATE then has UpdatePages show that step's children. Creation is a chain of two
// requests: Create sends the first, OnCreated keeps its answer and asks for the new character to
// be selected, and OnSelected turns that result into a notify to the parent. m_flags records how
// far the chain has come, and answers that do not fit it are dropped.
constexpr u32 FLAG_CANCELLED = 0x1;
// Set by OnCreated and cleared by OnSelected. While it stands, selection results are heeded, a
// further created record is dropped and UI_MSG_CHAR_CREATE_PENDING answers 1.
constexpr u32 FLAG_MAKING_CURRENT = 0x2;
// Only a failure answer clears it: after a success it stays set, so the create button of this
// frame cannot send a second request.
constexpr u32 FLAG_REQUESTED = 0x4;  // the creation request waits for its answer

constexpr u32 ERROR_KIND_SELECT = 35;
constexpr u32 TRANSACTION_CHARACTER_SELECT = 17;
constexpr u32 SELECT_RESULT_CANCELLED = 1;
constexpr TextId TEXT_CREATE = 447;
constexpr u32 CHILD_STYLES = 0;
// Preset before the pregame frame is asked for a slot, so that a question nobody answers also
// reads as no slot.
constexpr u32 SLOT_NONE = ~0u;

// Mode bits of the creation request from the context's mode options.
constexpr u32 MODE_BIT_2 = 0x1, MODE_BIT_0 = 0x2, MODE_BIT_1 = 0x4;

// One bit for each step: six steps give (1 << 6) - 1 = 0x3F.
constexpr u32 STATES_ALL = (1u << CREATE_STATES) - 1;
// The mask bit of a step, so step 2 is 0x4. The step must be below 32.
constexpr u32 Step(u32 state) {
    return 1u << state;
}

// One child of the wizard. The row's index in CHILDREN is also its child id in the frame.
struct ChildDesc {
    const wchar* name;
    FrameProc proc;
    // The steps that show this child, as a mask of Step bits.
    u32 states;
    i32 layer;  // 0: left as made
    // Also gets UiCtlDlgProc as a subclass, and takes the focus when its step opens.
    bool dialogClass;
};

// The rows must stand in the order of the CR_CHILD ids, since UpdatePages uses the index as the
// id. Rows from CR_CHILD_CANCEL on are controls and get no context as their create argument.
// StateCancel and StatePrev split the steps between them, as do StateCreate and StateNext, so each
// step has one button of either pair.
const ChildDesc CHILDREN[CR_CHILDREN] = {
    {u"Appearance", CrAppearanceProc, Step(CR_STATE_APPEARANCE), 0, false},
    {u"BodyScale", CrBodyScaleProc, Step(CR_STATE_BODY), 0, false},
    {u"CameraHelp", CrCameraHelpProc, Step(CR_STATE_NAME), 0, false},
    {u"Chapter", CrChapterProc, Step(CR_STATE_CHAPTER), 0, false},
    {u"Doll", CrDollProc, Step(CR_STATE_APPEARANCE) | Step(CR_STATE_BODY) | Step(CR_STATE_NAME), 0, false},
    {u"ItemColor", CrItemColorProc, Step(CR_STATE_BODY), 0, false},
    {u"Modes", CrModesProc, Step(CR_STATE_NAME), 0, false},
    {u"Name", CrNameProc, Step(CR_STATE_NAME), 0, true},
    {u"Profession", CrProfessionProc, Step(CR_STATE_PROFESSION), 0, false},
    {u"Sex", CrSexProc, Step(CR_STATE_SEX), 0, true},
    {u"State", CrStateProc, STATES_ALL, 1, false},
    {u"StateCancel", UiPrevButtonProc, Step(CR_STATE_CHAPTER), 2, false},
    {u"StateCreate", UiCtlBtnProc, Step(CR_STATE_NAME), 2, false},
    {u"StateNext", UiNextButtonProc, STATES_ALL & ~Step(CR_STATE_NAME), 2, false},
    {u"StatePrev", UiPrevButtonProc, STATES_ALL & ~Step(CR_STATE_CHAPTER), 2, false},
    {u"StateTitle", CtlTextProc, STATES_ALL, 1, false},
};

// Indexed by the step, like STATE_TITLES below: a new step needs its entry in both, at the same
// place.
const wchar* const STATE_FORMS[CREATE_STATES] = {
    u"CharCreate-StateChapterSelection", u"CharCreate-StateProfession", u"CharCreate-StateSex",
    u"CharCreate-StateAppearance",       u"CharCreate-StateBody",       u"CharCreate-StateName",
};
constexpr TextId STATE_TITLES[CREATE_STATES] = {362, 364, 366, 360, 361, 365};

// What OnCreate registers for. FRAME_MSG_NET is left out because OnCreated registers it just for
// the wait on the selection.
const u32 UI_MESSAGES[] = {
    CR_MSG_STATE,          CR_MSG_CAN_CREATE,      FRAME_MSG_UPDATE,        CHAR_UI_PROFESSION,
    MISSION_UI_CHAR_CREATE_FAILED, MISSION_UI_CHAR_CREATED, ITEM_UI_SLOT_EQUIPPED, ITEM_UI_SLOT_REMOVED,
    ITEM_UI_SLOT_REPLACED, UI_MSG_CHAR_CREATE_CANCELLING, UI_MSG_CHAR_CREATE_PENDING,
};

// Made in OnCreate and deleted in OnDestroy. The fields from the id to the summary keep the
// created character until the selection is answered, because OnSelected reads nothing but a result
// code from that answer.
struct CharCreate {
    // Owned here; the pages borrow the pointer as their create argument.
    CrContext* m_context = nullptr;
    FrameId m_frameId = 0;
    u32 m_flags = 0;
    u8 m_characterId[NET_ID_BYTES] = {};
    // First the name typed on the name page, then the one the created record carries.
    wchar m_name[CR_NAME_CHARS] = {};
    u32 m_startMap = 0;
    // The used part of m_summary. OnCreated checks it against NET_CHARACTER_SUMMARY_MAX before
    // anything is copied.
    u32 m_summaryBytes = 0;
    u8 m_summary[NET_CHARACTER_SUMMARY_MAX] = {};
};

void DestroyChild(FrameId frameId, u32 child) {
    if (const FrameId frame = FrameGetChild(frameId, child))
        FrameDestroy(frame);
}

// A child refused here counts as foreign to its step, so UpdatePages never makes it.
bool Allowed(u32 child) {
    return child != CR_CHILD_CAMERA_HELP || !GcPlatformIsSteamDeck();
}

// Brings the children in line with the context's step. A child is made the first time its step
// opens and is only hidden afterwards, so its frame outlives going back and forth.
void UpdatePages(CharCreate& create) {
    const u32 state = create.m_context->GetState();
    // The step indexes both STATE_TITLES and STATE_FORMS below.
    ASSERTMSG(state < CREATE_STATES, "state < CREATE_STATES");
    for (u32 child = 0; child < CR_CHILDREN; ++child) {
        const ChildDesc& desc = CHILDREN[child];
        FrameId frame = FrameGetChild(create.m_frameId, child);
        // In the body step this keeps BodyScale, Doll, ItemColor, State, StateNext, StatePrev and
        // StateTitle, and hides whatever else has been made.
        if (!(desc.states & Step(state)) || !Allowed(child)) {
            if (frame)
                FrameShow(frame, false);
            continue;
        }
        if (frame) {
            FrameShow(frame, true);
        } else {
            // The wizard's buttons and title read a create argument as their
            // coded text: only the pages take the context.
            void* param = child < CR_CHILD_CANCEL ? create.m_context : nullptr;
            // Create is a plain game button, which draws its face only when asked.
            const u32 styles = child == CR_CHILD_CREATE ? CHILD_STYLES | UI_BTN_STYLE_FACE : CHILD_STYLES;
            frame = FrameCreate(create.m_frameId, styles, child, desc.proc, param, desc.name);
            if (desc.dialogClass)
                FrameSubclass(frame, UiCtlDlgProc, 0);
            if (desc.layer)
                FrameSetLayer(frame, desc.layer);
            // CR_MSG_CAN_CREATE may have come before the button existed and found nothing to set,
            // so the button takes its state from the context here.
            if (child == CR_CHILD_CREATE) {
                CtlBtnSetText(frame, TextFromId(TEXT_CREATE));
                FrameEnable(frame, create.m_context->CanCreate() && !(create.m_flags & FLAG_REQUESTED));
            }
        }
        // The focus is left alone when it is already inside the page; otherwise each pass would
        // pull it from the control in use.
        if (desc.dialogClass && !FrameIsAncestor(frame, FrameGetFocus()))
            FrameSetFocus(frame);
    }
    if (const FrameId title = FrameGetChild(create.m_frameId, CR_CHILD_TITLE))
        CtlTextSetCoded(title, TextFromId(STATE_TITLES[state]));
    // Comes after the loop, when the children of this step exist, the newly made ones included.
    FrameApplyForm(create.m_frameId, STATE_FORMS[state]);
}

// Disabling reaches every child of the table that exists. Enabling leaves the create button off
// while the context does not allow creation.
void EnablePages(CharCreate& create, bool enable) {
    for (u32 child = 0; child < CR_CHILDREN; ++child) {
        if (const FrameId frame = FrameGetChild(create.m_frameId, child))
            FrameEnable(frame, child == CR_CHILD_CREATE ? enable && create.m_context->CanCreate() : enable);
    }
}

// Copies the name page's text to m_name. Without the page the name is empty, and the forced zero
// at the end holds it to CR_NAME_CHARS - 1 characters.
void ReadName(CharCreate& create) {
    std::memset(create.m_name, 0, sizeof(create.m_name));
    if (const FrameId page = FrameGetChild(create.m_frameId, CR_CHILD_NAME))
        FrameSendMessage(page, CR_NAME_MSG_GET, nullptr, create.m_name);
    create.m_name[CR_NAME_CHARS - 1] = 0;
}

// The new character's slot goes into the slot order at its name's place
// among the listed characters.
void InsertSlotOrder(CharCreate& create) {
    std::vector<std::u16string> names;
    CharacterInfo info;
    for (u32 i = 0; NetGameClientGetCharacter(i, &info); ++i) {
        // Entries with a nonzero state are left out. The name ends at its first zero, or at the
        // end of the array if it fills it.
        if (!info.state)
            names.emplace_back(info.characterName,
                               std::find(info.characterName, info.characterName + NET_CHARACTER_NAME_CHARS, 0));
    }
    // Sorted with the same StrCmp as the search below, which stops at the first greater name and
    // so needs this order.
    std::sort(names.begin(), names.end(),
              [](const std::u16string& a, const std::u16string& b) { return StrCmp(a.c_str(), b.c_str()) < 0; });
    u32 slot = SLOT_NONE;
    FrameSendMessage(create.m_context->GetPregameFrame(), PREGAME_MSG_GET_CREATE_SLOT, nullptr, &slot);
    // Slots are stored one-based, as slot 0 would otherwise be a zero character and end the
    // string. The highest that passes is 254, stored as 255. SLOT_NONE needs its own test because
    // adding 1 wraps it to 0.
    if (slot == SLOT_NONE || slot + 1 > 0xFF) {
        LogMsgA(LOG_ERROR, "The new character has no slot; the slot order stays");
        return;
    }
    // Ends behind equal names: among B, D, D, F a new D gets place 3.
    size_t at = 0;
    while (at < names.size() && StrCmp(names[at].c_str(), create.m_name) <= 0)
        ++at;
    std::u16string order = PrefGetString(PREF_STRING_SLOT_ORDER);
    // Entries beyond the number of listed characters are cut off: with three names, an order of
    // five keeps its first three.
    if (order.size() > names.size())
        order.resize(names.size());
    // The stored order can be shorter than the name list, and insert throws on a position past the
    // end. With place 3, slot 4 and an order of two entries, the character 5 is appended at
    // position 2.
    order.insert(std::min(at, order.size()), 1, (wchar)(slot + 1));
    PrefSetString(PREF_STRING_SLOT_ORDER, order.c_str());
}

// Sends what m_name holds, so the name must be in place: the create button reads it just before,
// and a retry from the error box uses the one OnCreateFailed read.
void Create(CharCreate& create) {
    UiPlaySound(CR_SOUND_CLICK, false);
    const CrContext& context = *create.m_context;
    const u32 appearance[2] = {context.GetAppearance(), 0};
    // The request numbers its modes differently from the context: modes 0 and 1 together give 0x2
    // | 0x4 = 0x6.
    u32 modes = 0;
    if (context.TestFlags(CR_FLAG_MODE_2))
        modes |= MODE_BIT_2;
    if (context.TestFlags(CR_FLAG_MODE_0))
        modes |= MODE_BIT_0;
    if (context.TestFlags(CR_FLAG_MODE_1))
        modes |= MODE_BIT_1;
    EnablePages(create, false);
    // Set before the request goes out, since OnCreated and OnCreateFailed drop answers without it.
    create.m_flags |= FLAG_REQUESTED;
    InsertSlotOrder(create);
    MissionCliCreateCharacter(create.m_name, appearance, modes);
}

// Takes the answer to a successful request. All checks come before the first change, so a dropped
// record leaves the wizard as it was.
void OnCreated(CharCreate& create, const MissionUiCharCreated* created) {
    if (!created) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCli: a created character without its record is dropped");
        return;
    }
    // The summary is copied by this length into a fixed array.
    if (created->summaryBytes > NET_CHARACTER_SUMMARY_MAX) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__,
                         "CharCli: msg.summaryBytes <= NET_CHARACTER_SUMMARY_MAX: a created character of %u "
                         "summary bytes is dropped",
                         created->summaryBytes);
        return;
    }
    if (!(create.m_flags & FLAG_REQUESTED) || (create.m_flags & FLAG_MAKING_CURRENT)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCli: a created character that was not asked for is dropped");
        return;
    }
    wchar name[CR_NAME_CHARS];
    StrCopy(name, created->name, CR_NAME_CHARS);
    PrefSetString(PREF_STRING_SECURITY_CHARACTER_NAME, name);
    EnablePages(create, false);
    if (const FrameId page = FrameGetChild(create.m_frameId, CR_CHILD_NAME))
        FrameSendMessage(page, CR_NAME_MSG_CREATED, nullptr, nullptr);
    create.m_context->MarkSubmitted();
    // The wait box covers the selection. Its notifies go to UiNetWaitOnNotify at the top of
    // OnChildNotify.
    FrameCreate(create.m_frameId, 0, CR_CHILD_WAIT, DlgNetCancelProc, nullptr, nullptr);
    const u32 session[2] = {0, 0};
    FrameBroadcastMessage(UI_MSG_GAME_SESSION, session, nullptr);
    // Kept for OnSelected, which builds the parent's CharacterInfo from these fields.
    std::memcpy(create.m_characterId, created->characterId, sizeof(create.m_characterId));
    create.m_startMap = created->startMap;
    std::memcpy(create.m_name, name, sizeof(create.m_name));
    create.m_summaryBytes = created->summaryBytes;
    std::memcpy(create.m_summary, created->summary, created->summaryBytes);
    // Registered before the selection is requested, so that its answer finds this frame listening.
    FrameRegisterMessage(create.m_frameId, FRAME_MSG_NET);
    NetGameClientCharacterSelect(create.m_name);
    create.m_flags |= FLAG_MAKING_CURRENT;
}

// Reopens the pages and shows why the name was refused. The name is read again, so the error box
// and a retry from it use what the page holds now.
void OnCreateFailed(CharCreate& create, const u32* error) {
    if (!(create.m_flags & FLAG_REQUESTED)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCli: a creation failure that was not asked for is dropped");
        return;
    }
    create.m_flags &= ~FLAG_REQUESTED;
    EnablePages(create, true);
    ReadName(create);
    // The new box takes the same child id, so an earlier one has to go first.
    DestroyChild(create.m_frameId, CR_CHILD_NAME_ERROR);
    UiErrorCreateNameFrame(create.m_frameId, CR_CHILD_NAME_ERROR, error ? *error : 0, create.m_name);
}

void OnSelected(CharCreate& create, const FrameMsgNet& net) {
    // Other network events arrive by the same message and are passed over without a log line.
    if (net.type != NET_EVENT_CHARACTER_SELECT || !(create.m_flags & FLAG_MAKING_CURRENT))
        return;
    if (!net.data || net.bytes < sizeof(u32)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCli: a selection result without its result is dropped");
        return;
    }
    u32 result;
    // Copied out, as the event data need not be aligned for a u32.
    std::memcpy(&result, net.data, sizeof(result));
    // The wait is ended in full, flag, registration and box, before the result is acted on,
    // whichever result it is.
    create.m_flags &= ~FLAG_MAKING_CURRENT;
    FrameUnregisterMessage(create.m_frameId, FRAME_MSG_NET);
    DestroyChild(create.m_frameId, CR_CHILD_WAIT);
    if (!result) {
        // Zeroed first, because only the id, the name and the summary are known here.
        CharacterInfo character{};
        character.summaryBytes = create.m_summaryBytes;
        std::memcpy(character.id, create.m_characterId, sizeof(character.id));
        std::memcpy(character.characterName, create.m_name, sizeof(character.characterName));
        std::memcpy(character.summary, create.m_summary, create.m_summaryBytes);
        // The record lives on this stack, so the parent may use the pointer only during the
        // notify.
        FrameNotifyParent(create.m_frameId, UI_CHAR_CREATE_NOTIFY_PLAY, create.m_startMap, &character);
    } else if (result == SELECT_RESULT_CANCELLED) {
        FrameNotifyParent(create.m_frameId, UI_CHAR_CREATE_NOTIFY_LOGOUT, 0, nullptr);
    } else {
        UiErrorRecord record;
        record.code = result;
        // OnChildNotify answers the closing of this box with the same logout notify as a cancelled
        // selection.
        UiErrorCreateFrame(create.m_frameId, CR_CHILD_SELECT_ERROR, ERROR_KIND_SELECT, record);
    }
}

void Next(CrContext& context) {
    UiPlaySound(CR_SOUND_CLICK, false);
    // The name step is the last; a step beyond it would have no form or title.
    if (context.GetState() < CR_STATE_NAME)
        context.SetState(context.GetState() + 1);
}

void OnChildNotify(CharCreate& create, const FrameMsgNotify& notify) {
    CrContext& context = *create.m_context;
    // The selection's answer (cancelled or not) ends the wait box.
    if (UiNetWaitOnNotify(notify, CR_CHILD_WAIT, TRANSACTION_CHARACTER_SELECT))
        return;
    switch (notify.controlId) {
        // Picking a chapter, profession or sex notifies with the same code as the next button, so
        // the pick itself moves the wizard on.
        case CR_CHILD_NEXT:
        case CR_CHILD_CHAPTER:
        case CR_CHILD_PROFESSION:
        case CR_CHILD_SEX:
            if (notify.code == FRAME_NOTIFY_EX)
                Next(context);
            return;
        case CR_CHILD_PREV:
            // The step is unsigned and the chapter step is the first, so nothing may be subtracted
            // there.
            if (notify.code == FRAME_NOTIFY_EX && context.GetState() > CR_STATE_CHAPTER) {
                UiPlaySound(CR_SOUND_CLICK, false);
                context.SetState(context.GetState() - 1);
            }
            return;
        case CR_CHILD_CANCEL:
            if (notify.code == FRAME_NOTIFY_EX && context.GetState() == CR_STATE_CHAPTER) {
                UiPlaySound(CR_SOUND_CLICK, false);
                // Set before the parent is told, so that UI_MSG_CHAR_CREATE_CANCELLING already
                // answers 1 while the parent handles the notify.
                create.m_flags |= FLAG_CANCELLED;
                FrameNotifyParent(create.m_frameId, UI_CHAR_CREATE_NOTIFY_CANCEL, 0, nullptr);
            }
            return;
        case CR_CHILD_CREATE:
            // Tests what the button's enabled state is made from, so a notify that comes through
            // anyway sends nothing.
            if (notify.code == FRAME_NOTIFY_EX && context.CanCreate() && !(create.m_flags & FLAG_REQUESTED)) {
                ReadName(create);
                Create(create);
            }
            return;
        case CR_CHILD_NAME_ERROR:
            if (notify.code == UI_ERROR_NOTIFY_YES && !(create.m_flags & FLAG_REQUESTED))
                Create(create);
            else if (notify.code == UI_ERROR_NOTIFY_CLOSED)
                EnablePages(create, true);
            return;
        case CR_CHILD_SELECT_ERROR:
            if (notify.code == UI_ERROR_NOTIFY_CLOSED || notify.code == UI_ERROR_NOTIFY_YES)
                FrameNotifyParent(create.m_frameId, UI_CHAR_CREATE_NOTIFY_LOGOUT, 0, nullptr);
            return;
        default:
            return;
    }
}

// Builds the state, then the context, then the children. The create argument is a
// UiCharCreateParam and is required.
void OnCreate(FrameId frameId, const FrameMsgCreate& msg) {
    ASSERTMSG(msg.createParam, "msg.createParam");
    const auto& param = *(const UiCharCreateParam*)msg.createParam;
    auto* create = new CharCreate;
    create->m_frameId = frameId;
    FrameSetUserData(frameId, (unsigned_ptr)create);
    UiIconInitialize();
    create->m_context = new CrContext(param.pregame);
    create->m_context->Start(param.pvp != 0);
    // The doll is made ahead of the steps that show it; UpdatePages finds it by its id and hides
    // or shows it like the rest.
    FrameCreate(frameId, CHILD_STYLES, CR_CHILD_DOLL, CHILDREN[CR_CHILD_DOLL].proc, create->m_context,
                CHILDREN[CR_CHILD_DOLL].name);
    // Called directly, as the frame is not yet registered for CR_MSG_STATE while the context
    // starts.
    UpdatePages(*create);
    for (u32 msgId : UI_MESSAGES)
        FrameRegisterMessage(frameId, msgId);
    FrameSetFocus(frameId);
}

void OnDestroy(CharCreate* create) {
    CompositeDestroy();
    UiIconShutdown();
    ASSERTMSG(create->m_context, "m_context");
    delete create->m_context;
    delete create;
}

// Casts a message to its record. A missing record is logged and comes back as null, so the
// callers' if skips it.
template <class T>
const T* Record(const void* msg, const char* what) {
    if (!msg)
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCli: %s without its record is dropped", what);
    return (const T*)msg;
}

// Messages about other agents are ignored without a log line; a profession out of range is logged
// and never reaches the context.
void OnProfession(CharCreate& create, const CharUiProfessionMsg* msg) {
    if (!msg || msg->agent != CharCliAgentGetControlled())
        return;
    if (msg->primary >= CR_PROFESSIONS) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCli: profession %u of the creation agent is dropped",
                         msg->primary);
        return;
    }
    create.m_context->OnProfessionChanged(msg->primary);
}

}  // namespace

// Creation and destruction are handled first, as they run without a usable CharCreate. The second
// switch needs one, and without it the message goes to FrameDefProc.
int CharCreateProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // Class messages come without a frame.
    if (!hdr->frameId)
        return FrameDefProc(hdr, msg, out);
    auto* create = (CharCreate*)FrameGetUserData(hdr->frameId);
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE:
            OnCreate(hdr->frameId, *(const FrameMsgCreate*)msg);
            return 0;
        case FRAME_MSG_DESTROY:
            if (create) {
                OnDestroy(create);
                // Messages after the deletion find no state and take the default path.
                FrameSetUserData(hdr->frameId, 0);
            }
            return FrameDefProc(hdr, msg, out);
        default:
            break;
    }
    if (!create)
        return FrameDefProc(hdr, msg, out);
    CrContext& context = *create->m_context;
    switch (hdr->msgId) {
        case FRAME_MSG_CHILD_NOTIFY:
            OnChildNotify(*create, *(const FrameMsgNotify*)msg);
            return 1;
        case FRAME_MSG_UPDATE:
            // The context is pumped on each update, and the message still goes on to FrameDefProc.
            context.Pump();
            break;
        case FRAME_MSG_NET:
            if (msg)
                OnSelected(*create, *(const FrameMsgNet*)msg);
            break;
        case CHAR_UI_PROFESSION:
            OnProfession(*create, (const CharUiProfessionMsg*)msg);
            return 1;
        case MISSION_UI_CHAR_CREATED:
            OnCreated(*create, (const MissionUiCharCreated*)msg);
            return 1;
        case MISSION_UI_CHAR_CREATE_FAILED:
            OnCreateFailed(*create, (const u32*)msg);
            return 1;
        case ITEM_UI_SLOT_REPLACED:
            if (const auto* item = Record<ItemUiItemMsg>(msg, "a replaced item")) {
                // One record stands for both halves of the swap: the removal goes first, so that
                // the equipped item is what remains.
                context.OnItemRemoved(item->item);
                context.OnItemEquipped(item->item);
            }
            return 1;
        case ITEM_UI_SLOT_EQUIPPED:
            if (const auto* item = Record<ItemUiItemMsg>(msg, "an equipped item"))
                context.OnItemEquipped(item->item);
            return 1;
        case ITEM_UI_SLOT_REMOVED:
            if (const auto* item = Record<ItemUiItemMsg>(msg, "a removed item"))
                context.OnItemRemoved(item->item);
            return 1;
        case UI_MSG_CHAR_CREATE_CANCELLING:
            if (out)
                *(u32*)out = create->m_flags & FLAG_CANCELLED ? 1 : 0;
            return 1;
        case UI_MSG_CHAR_CREATE_PENDING:
            if (out)
                *(u32*)out = create->m_flags & FLAG_MAKING_CURRENT ? 1 : 0;
            return 1;
        case CR_MSG_CAN_CREATE:
            // The button exists only once the name step has been opened; before that there is
            // nothing to set.
            if (const FrameId button = FrameGetChild(hdr->frameId, CR_CHILD_CREATE))
                FrameEnable(button, context.CanCreate() && !(create->m_flags & FLAG_REQUESTED));
            return 1;
        case CR_MSG_STATE:
            UpdatePages(*create);
            return 1;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

int UiCharCreateProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return CharCreateProc(hdr, msg, out);
}

const UiScreenRow g_uiCharCreateScreenRow = {UI_SCREEN_VERSION, "CharCreate", UiScreenCreateFrame<UiCharCreateProc>,
                                             nullptr, nullptr, nullptr};
