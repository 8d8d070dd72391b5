// Error boxes: the text of a failed server transaction by the operation's
// kind and the error code, and the message boxes that show it.
#include <cstring>

#include "Base/Os/OsAddr.h"
#include "Base/Os/OsPatch.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Dialog/Dialog.h"
#include "Engine/Event/Event.h"
#include "Ov/Const/ConstTextId.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Param/Param.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "Ov/Ui/UiServices.h"
#include "DlgLocal.h"

namespace {

// Last resort for a code no table knows, and for a text box created without a look. It differs
// from text 1262, which the codes in GENERIC_CODES share.
constexpr TextId TEXT_GENERIC = 1272;
constexpr TextId TEXT_WITH_CODE = 1240;
constexpr TextId TEXT_RESTART = 79557;
constexpr const wchar* HIDDEN_ACCOUNT = u"********";
// One hour short of 365 days (8760 hours). The test is "greater than", so a ban of 525540 minutes
// (8759 hours) still shows its hours, while 525541 minutes rounds up to 8760 and reads as
// permanent.
constexpr u32 BAN_PERMANENT_HOURS = 8759;
constexpr u32 ERROR_BOX_STYLES = 160;
constexpr u32 NAME_BOX_STYLES = 128;
// Equals ERROR_BOX_STYLES | STYLE_SECOND (160 + 8192), so CreateCodeBox derives second = true and
// longText = false from it.
constexpr u32 WIDE_BOX_STYLES = 8352;  // code 227's long text
// This bit and STYLE_SECOND travel in the box's frame styles. CreateCodeBox reads them back to
// fill the BoxLook, so the outer frame and the message box inside it agree.
constexpr u32 STYLE_LONG = 4096;
constexpr u32 STYLE_SECOND = 8192;

struct Pair {
    u32 key, text;
};

// Codes whose text is not the generic one.
constexpr u32 GENERIC_CODES[] = {3, 4, 10, 13, 15, 16, 19, 20, 24, 40, 42, 46, 48, 50, 56, 57, 72, 109, 127, 241};
// Searched from the front for an exact key, so order is free but a duplicate key would hide the
// later entry. A code that is also in GENERIC_CODES never gets this far.
constexpr Pair CODE_TEXTS[] = {
    {5, 1258},    {6, 1255},    {7, 1257},    {9, 1283},    {11, 1265},   {12, 1256},   {17, 1279},
    {26, 1264},   {34, 1302},   {35, 1282},   {41, 1266},   {43, 1267},   {44, 1268},   {45, 1271},
    {47, 1281},   {49, 1263},   {58, 79601},  {93, 1284},   {94, 1299},   {95, 1300},   {102, 1244},
    {103, 1243},  {104, 1246},  {105, 1247},  {107, 1254},  {116, 1288},  {119, 1250},  {120, 1248},
    {121, 1249},  {122, 1251},  {125, 1297},  {126, 1298},  {133, 1245},  {140, 1306},  {141, 1305},
    {164, 1259},  {165, 1260},  {180, 61773}, {181, 41983}, {186, 47358}, {207, 59815}, {223, 81475},
    {247, 99707}, {253, 79604},
};
// Keyed by ban type, not by error code. Types missing here get text 1310, and these texts take no
// hours.
constexpr Pair BAN_PERMANENT[] = {{4, 1315},   {5, 1309},   {6, 1308},   {7, 1307},  {16, 1311},
                                  {17, 1312},  {18, 1313},  {19, 1314},  {20, 81870}, {26, 81875},
                                  {27, 81874}, {29, 88053}, {30, 88053}};
// Also keyed by ban type, but the text is formatted with the hours as its number. Type 25 is
// absent because UiErrorBanText handles it separately; other missing types get 1323.
constexpr Pair BAN_TIMED[] = {{1, 1319},  {2, 1321},  {4, 1322},  {5, 1318},  {6, 1317},   {7, 1316},
                              {10, 1320}, {12, 1324}, {13, 1325}, {14, 1326}, {15, 1327},  {16, 1328},
                              {17, 1329}, {18, 1330}, {19, 1331}, {21, 1333}, {22, 1334},  {28, 85985},
                              {29, 88053}, {30, 88053}};

// Portal sub-codes in runs {first, last, text of first}.
struct Run {
    // Both ends are inclusive, and the text ids within a run must be consecutive, because only the
    // first one is stored.
    u32 first, last, text;
};
// The runs must not overlap, since the first match wins. Gaps such as 1033 to 1035 are sub-codes
// without a text of their own.
constexpr Run PORTAL_RUNS[] = {
    {1001, 1008, 39379}, {1009, 1021, 39388}, {1022, 1022, 38529}, {1023, 1032, 39401}, {1036, 1049, 39411},
    {1051, 1071, 39425}, {1072, 1072, 40463}, {1073, 1078, 39446}, {1079, 1080, 38534}, {1081, 1082, 39452},
    {1083, 1087, 39372}, {1088, 1089, 39454}, {1090, 1090, 39377}, {1091, 1092, 39456}, {1093, 1093, 39378},
    {1094, 1110, 39458}, {1111, 1111, 39387}, {1112, 1125, 39475}, {1126, 1126, 40833}, {1129, 1129, 78168},
    {1131, 1131, 38529}, {1132, 1132, 77601}, {1133, 1133, 77643}, {1175, 1175, 58887}, {1187, 1187, 68153},
    {1188, 1188, 77602}, {1189, 1189, 81086}, {1190, 1203, 81326}, {1204, 1204, 81088}, {1205, 1238, 81340},
    {1239, 1240, 81089}, {1241, 1252, 81374}, {1253, 1253, 81091}, {1254, 1255, 81386}, {1256, 1257, 81092},
    {1258, 1288, 81388}, {1289, 1289, 81094}, {1290, 1296, 81419}, {1297, 1297, 81095}, {1298, 1322, 81426},
    {1323, 1323, 81096}, {1324, 1338, 81451}, {1339, 1339, 81087}, {1340, 1346, 81466},
};

// The array is taken by reference so that N comes from the table itself, and adding an entry needs
// no change elsewhere.
template <std::size_t N>
u32 Find(const Pair (&pairs)[N], u32 key, u32 otherwise) {
    for (const Pair& pair : pairs)
        if (pair.key == key)
            return pair.text;
    return otherwise;
}

// The offset into the run is added to the run's first text: sub-code 1012 lies in {1009, 1021,
// 39388}, giving 39388 + 3 = 39391. A result of 0 means no text, which PortalText relies on.
u32 PortalSubText(u32 subCode) {
    for (const Run& run : PORTAL_RUNS)
        if (subCode >= run.first && subCode <= run.last)
            return run.text + (subCode - run.first);
    return 0;
}

// An address counts as absent when the pointer is null or every byte is zero. A non-null pointer
// must have as many readable bytes as UiErrorRecord::address.
bool AddressPresent(const u8* address) {
    if (!address)
        return false;
    for (u32 i = 0; i < sizeof(UiErrorRecord::address); ++i)
        if (address[i])
            return true;
    return false;
}

ExeAddress AddressOf(const u8* bytes) {
    ExeAddress addr{};
    // Keeps the copy below from reading past the record's byte array if ExeAddress ever grows. The
    // memcpy also avoids any alignment demand on the bytes.
    static_assert(sizeof(ExeAddress) <= sizeof(UiErrorRecord::address));
    std::memcpy(&addr, bytes, sizeof(addr));
    return addr;
}

// The address as a coded literal, valid until the next call.
CodedString AddressText(const u8* bytes, wchar (&buffer)[32]) {
    // Terminates the buffer first, so it holds an empty string even if the conversion writes
    // nothing.
    buffer[0] = 0;
    AddrToString(AddressOf(bytes), buffer, 32, 1);
    return TextFormat(CONST_TEXT_ID_LITERAL, TEXT_PARAM_STR1, buffer, TEXT_PARAM_END);
}

// A failed connection also names the game server the client talks to now.
CodedString WithAddress(u32 code, const u8* address, CodedString text) {
    // Starts as all zeros, which AddressPresent reads as "no address". For codes other than
    // UI_ERROR_CODE_ADDRESS it stays that way.
    u8 current[sizeof(UiErrorRecord::address)] = {};
    if (code == UI_ERROR_CODE_ADDRESS)
        MissionCliGetCurrentServerAddress(current);
    return UiErrorAppendAddress(code, address, current, text);
}

// A null name is shown as an empty one, so the formatter gets a string in either case.
CodedString WithName(TextId text, const wchar* name) {
    return TextFormat(text, TEXT_PARAM_STR1, name ? name : u"", TEXT_PARAM_END);
}

// The territory text; with an address it shows the address too.
CodedString TerritoryText(i32 territory, const u8* address, bool* addressShown) {
    const CodedString name = TextFromId(UiGetTerritoryTextId(territory));
    const CodedString help = TextFromId(17);
    // The flag is only ever set, never cleared, so the caller must start it as false. It tells
    // UiErrorGetText that the address is already inside the text.
    if (AddressPresent(address)) {
        wchar buffer[32];
        *addressShown = true;
        return TextFormat(1296, TEXT_PARAM_CODED1, name, TEXT_PARAM_CODED2, AddressText(address, buffer),
                          TEXT_PARAM_CODED3, help, TEXT_PARAM_END);
    }
    return TextFormat(1295, TEXT_PARAM_CODED1, name, TEXT_PARAM_CODED2, help, TEXT_PARAM_END);
}

// Besides choosing the text, this may replace the number the player sees: code 175 with sub-code
// 1012 becomes 1751012. The replacement happens even if the sub-code has no text, so the number
// still identifies the failure.
CodedString PortalText(const UiErrorRecord& record, u32* code) {
    switch (record.code) {
        case 173:
            return TextFromId(40825);
        case 174:
            return TextFromId(41252);
        case 175:
        case 179:
            *code = record.code * 10000 + record.subCode;
            if (const u32 text = PortalSubText(record.subCode))
                return TextFromId(text);
            // Neither 175 nor 179 is in the code tables, so an unknown sub-code ends at
            // TEXT_GENERIC.
            return UiErrorGetCodeText(record.code);
        default:
            return UiErrorGetCodeText(record.code);
    }
}

// The mask has a fixed length, so it does not reveal how long the account name is.
CodedString AccountName(const UiErrorRecord& record) {
    return PrefGetFlag(PREF_FLAG_HIDE_ACCOUNT_NAME) ? HIDDEN_ACCOUNT : record.accountName;
}

// Texts for kind 14 that differ from the common table or need record fields. For instance, 45 has
// the ban's length and type here, while the plain code lookup can only give 1271.
CodedString AccountText(const UiErrorRecord& record, bool* addressShown) {
    switch (record.code) {
        case 8:
            return TerritoryText(record.territory, record.address, addressShown);
        case 18:
            return TextFromId(1280);
        case 21:
            return WithName(1277, AccountName(record));
        case 32:
            return TextFromId(1261);
        case 45:
            return UiErrorBanText(record.banMinutes, record.banType);
        case 224:
            return TextFromId(81871);
        case 225:
            return TextFormat(81873, TEXT_PARAM_CODED1, TextFromId(81864), TEXT_PARAM_END);
        case 226:
            return TextFromId(82873);
        case 227:
            return TextFromId(89055);
        case 244:
            return WithName(99708, AccountName(record));
        case 249:
            return TextFromId(TEXT_GENERIC);
        case 250:
            return TextFromId(79602);
        case 252:
            return TextFromId(79603);
        default:
            return UiErrorGetCodeText(record.code);
    }
}

// Codes 232 and 235 name the character or item only when store is true, that is for kind 203. Kind
// 37 and the name box pass false and get the plain code text for them.
CodedString CreationText(const UiErrorRecord& record, bool store) {
    switch (record.code) {
        case 25:
            return WithName(1273, record.name);
        case 29:
            return WithName(1274, record.name);
        case 31:
            return WithName(1275, record.name);
        case 232:
            return store ? WithName(88054, record.name) : UiErrorGetCodeText(record.code);
        case 235:
            return store ? WithName(87738, record.name) : UiErrorGetCodeText(record.code);
        default:
            return UiErrorGetCodeText(record.code);
    }
}

// The box's looks: the frame's create argument.
struct BoxLook {
    // May be null; CreateMsgBox then sends no text to the message box.
    CodedString text;
    bool longText;
    bool second;
};

u32 TextBoxStyles(const BoxLook& look) {
    // A long text drops bit 0x80000 and keeps the rest. The second flag is independent of it: code
    // 227 sets only that one and gets 0x188000 | 0x400000 = 0x588000.
    u32 styles = look.longText ? 0x108000 : 0x188000;
    if (look.second)
        styles |= 0x400000;
    return styles;
}

// The message box is child 0 of the box, so its buttons and links come back to the box's proc as
// FRAME_MSG_CHILD_NOTIFY. A cancelText of 0 sends no cancel caption.
FrameId CreateMsgBox(FrameId box, u32 styles, CodedString text, TextId acceptText, TextId cancelText) {
    const FrameId msgBox = FrameCreate(box, styles, 0, UiCtlMsgBoxProc, nullptr, nullptr);
    FrameSubclass(msgBox, UiCtlDlgProc, 0);
    if (text)
        FrameSendMessage(msgBox, DLG_MSG_MSG_SET_TEXT, text, nullptr);
    FrameSendMessage(msgBox, DLG_MSG_MSG_SET_ACCEPT_TEXT, TextFromId(acceptText), nullptr);
    if (cancelText)
        FrameSendMessage(msgBox, DLG_MSG_MSG_SET_CANCEL_TEXT, TextFromId(cancelText), nullptr);
    return msgBox;
}

// Null when the create message carries no data, so each caller needs its own fallback. The look
// belongs to whoever created the frame and must not be kept after the create message.
const BoxLook* LookOf(const void* msg) {
    return msg ? (const BoxLook*)((const FrameMsgCreate*)msg)->createParam : nullptr;
}

// Notifies the parent, then closes the box unless that already did.
void Answer(FrameId box, u32 code) {
    FrameNotifyParent(box, code, 0, nullptr);
    // The parent's handler runs inside the notification and may already have destroyed the box, so
    // the id has to be checked again before it is used.
    if (FrameIsValid(box))
        FrameDestroy(box);
}

// Indexed by a link's number minus one: link 1 opens id 17 and link 9 opens id 12. Reordering the
// entries changes where the links in the texts lead.
constexpr u32 URL_IDS[] = {17, 8, 37, 13, 14, 16, 18, 11, 12};

// Passes the address of the look, usually a temporary of the caller, so the proc may read it only
// while the frame is being created.
FrameId CreateBox(FrameId parent, u32 childCode, u32 styles, FrameProc proc, const BoxLook& look) {
    return FrameCreate(parent, styles, childCode, proc, (void*)&look, nullptr);
}

// A new process of the program with this one's options but the password:
// this process's copy of it was blanked once read, and a secret is not
// handed on through another command line. The player logs in again.
bool Restart() {
    u32 count = 0;
    const CmdArgDef* options = ParamGetOptions(&count);
    // Quitting comes only after the new process has been started. If the start fails, this process
    // keeps running.
    if (!OsPatchRestartWithout(options, count, PARAM_STRING_PASSWORD))
        return false;
    EventQuit();
    return true;
}

// A box of two buttons: button 5 answers acceptCode (or, with acceptRuns,
// runs it first), button 2 closes.
int ChoiceProc(const FrameMsgHdr* hdr, const void* msg, void* out, TextId acceptText, u32 acceptCode,
               bool (*acceptRuns)() = nullptr) {
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE: {
            const BoxLook* look = LookOf(msg);
            CreateMsgBox(hdr->frameId, 0x49000, look ? look->text : nullptr, acceptText, DLG_TEXT_CANCEL);
            return 1;
        }
        case FRAME_MSG_CHILD_NOTIFY: {
            const u32 code = ((const FrameMsgNotify*)msg)->code;
            // With acceptRuns set, the parent is not notified and acceptCode is not sent. The
            // validity check is needed because the callback may have closed the box.
            if (code == DLG_MSG_NOTIFY_ACCEPT && acceptRuns) {
                acceptRuns();
                if (FrameIsValid(hdr->frameId))
                    FrameDestroy(hdr->frameId);
            } else if (code == DLG_MSG_NOTIFY_ACCEPT) {
                Answer(hdr->frameId, acceptCode);
            }
            else if (code == DLG_MSG_NOTIFY_CANCEL)
                Answer(hdr->frameId, UI_ERROR_NOTIFY_CLOSED);
            return 1;
        }
        default:
            return FrameDefProc(hdr, msg, out);
    }
}

constexpr u32 AUTH_BOX_STYLES = 128;
constexpr u32 AUTH_DIALOG_STYLES = 48;

// The account screen's password dialog, handed down at start-up.
FrameProc s_authDialog = nullptr;

// The box of a code: yes/no for 104, restart for 58, else the text with its code.
FrameId CreateCodeBox(FrameId parent, u32 childCode, CodedString text, u32 code, u32 styles) {
    // The question is shown without its code number, and its proc reads only the text from the
    // look.
    if (code == UI_ERROR_CODE_YES_NO)
        return CreateBox(parent, childCode, styles, UiErrorYesNoProc, {text, false, false});
    wchar digits[16];
    // Pads to three digits, so 7 shows as 007, while a combined portal number such as 1751012 is
    // printed in full.
    StrPrintf(digits, std::size(digits), u"%03d", (int)code);
    const CodedString withCode = TextFormat(TEXT_WITH_CODE, TEXT_PARAM_CODED1, text, TEXT_PARAM_STR2, digits,
                                            TEXT_PARAM_END);
    return CreateBox(parent, childCode, styles,
                     code == UI_ERROR_CODE_RESTART ? UiErrorRestartProc : UiErrorTextProc,
                     {withCode, (styles & STYLE_LONG) != 0, (styles & STYLE_SECOND) != 0});
}

}  // namespace

CodedString UiErrorGetCodeText(u32 code) {
    // These codes are settled before the tables are consulted, and all share text 1262.
    for (const u32 generic : GENERIC_CODES)
        if (generic == code)
            return TextFromId(1262);
    // These two texts need another text inserted, which the plain id table cannot express.
    switch (code) {
        case 128:
            return TextFormat(81872, TEXT_PARAM_CODED1, TextFromId(81862), TEXT_PARAM_END);
        case 167:
            return TextFormat(31413, TEXT_PARAM_CODED1, TextFromId(31412), TEXT_PARAM_END);
        default:
            return TextFromId(Find(CODE_TEXTS, code, TEXT_GENERIC));
    }
}

CodedString UiErrorBanText(u32 minutes, u32 banType) {
    if (!minutes)
        return TextFromId(1271);
    // Rounds up, so 61 minutes count as 2 hours and a ban never shows as 0 hours. The sum is done
    // in 64 bits because a value near the u32 maximum would wrap: 4294967295 + 59 would become 58
    // and give 0 hours.
    const u32 hours = (u32)(((u64)minutes + 59) / 60);
    if (hours > BAN_PERMANENT_HOURS)
        return TextFromId(Find(BAN_PERMANENT, banType, 1310));
    // Tested after the permanent case, so a permanent ban of type 25 gets the fallback 1310
    // instead of this text.
    if (banType == 25)
        return TextFormat(79423, TEXT_PARAM_CODED1, TextFromId(81877), TEXT_PARAM_NUM1, hours, TEXT_PARAM_END);
    return TextFormat(Find(BAN_TIMED, banType, 1323), TEXT_PARAM_NUM1, hours, TEXT_PARAM_END);
}

CodedString UiErrorAppendAddress(u32 code, const u8* address, const u8* current, CodedString text) {
    const u8* a = AddressPresent(address) ? address : nullptr;
    const u8* b = nullptr;
    // The current server is added only if it says something new. With record address X and current
    // Y the text shows both; if they are equal it shows X once; if the record has none, Y takes
    // the first slot. With neither, the text comes back unchanged.
    if (code == UI_ERROR_CODE_ADDRESS && AddressPresent(current) &&
        !(a && std::memcmp(a, current, sizeof(UiErrorRecord::address)) == 0)) {
        if (a)
            b = current;
        else
            a = current;
    }
    wchar bufferA[32], bufferB[32];
    if (a && b)
        return TextFormat(38864, TEXT_PARAM_CODED1, text, TEXT_PARAM_CODED2, AddressText(a, bufferA), TEXT_PARAM_CODED3,
                          AddressText(b, bufferB), TEXT_PARAM_END);
    if (a)
        return TextFormat(1241, TEXT_PARAM_CODED1, text, TEXT_PARAM_CODED2, AddressText(a, bufferA), TEXT_PARAM_END);
    return text;
}

// The kind decides which record fields are meaningful, so the same code can read differently: 22
// names record.name for kind 13 but record.secondName for kind 16. A kind that leaves the text
// null falls back to the common code text at the end.
CodedString UiErrorGetText(u32 kind, const UiErrorRecord& record, u32* codeOut) {
    ASSERTMSG(codeOut, "errorCode");
    *codeOut = record.code;
    const u32 code = record.code;
    const u8* address = nullptr;
    bool addressShown = false;
    CodedString text = nullptr;
    switch (kind) {
        case 13:
            text = code == 22 ? WithName(1270, record.name) : nullptr;
            address = record.address;
            break;
        case 14:
            text = AccountText(record, &addressShown);
            // A zero diag0 suppresses the whole line, whatever the other three hold. Values 3, 10,
            // 20 and -1 append "[3:10:20:-1]" after a blank line; the longest possible result is
            // 49 characters, so 64 is enough.
            if (record.diag0) {
                wchar numbers[64];
                StrPrintf(numbers, std::size(numbers), u"\n\n[%d:%u:%u:%d]", (int)record.diag0,
                          (unsigned)record.diag1, (unsigned)record.diag2, (int)record.diag3);
                text = TextConcat(text, TextFormat(CONST_TEXT_ID_LITERAL, TEXT_PARAM_STR1, numbers, TEXT_PARAM_END));
            }
            address = record.address;
            break;
        case 16:
            if (code == 22)
                text = WithName(1270, record.secondName);
            else if (code == 70)
                text = TextFromId(1252);
            break;
        case 18:
            if (code == 21)
                text = WithName(1277, record.name);
            else if (code == 67)
                text = WithName(1278, record.name);
            else if (code == 68)
                text = TextFromId(1269);
            break;
        case 29:
            if (code == 19)
                text = TextFromId(record.flag ? 1290 : 1289);
            else if (code == 33)
                text = TextFromId(1291);
            address = record.address;
            break;
        case 30:
            // This kind has no texts of its own and only adds the record's address to the common
            // one.
            address = record.address;
            break;
        case 35:
            // The home territory is the account's, not the record's.
            if (code == 8)
                text = TerritoryText(NetGameClientGetAccountTerritory(), record.address, &addressShown);
            address = record.address;
            break;
        case 37:
            text = CreationText(record, false);
            break;
        case 55:
        case 59:
            return WithAddress(*codeOut, nullptr, PortalText(record, codeOut));
        case 203:
            text = CreationText(record, true);
            break;
        default:
            break;
    }
    if (!text)
        text = UiErrorGetCodeText(code);
    // A territory text that already contains the address is returned as it is; otherwise the
    // address would appear twice.
    return addressShown ? text : WithAddress(code, address, text);
}

FrameId UiErrorCreateCodeFrame(FrameId parent, u32 childCode, CodedString text, u32 code) {
    // The sign-in box replaces the message entirely, so the text passed in is not used.
    if (code == UI_ERROR_CODE_REAUTH)
        return UiErrorCreateAuthFrame(parent, childCode);
    return CreateCodeBox(parent, childCode, text, code, code == 227 ? WIDE_BOX_STYLES : ERROR_BOX_STYLES);
}

FrameId UiErrorCreateFrame(FrameId parent, u32 childCode, u32 kind, const UiErrorRecord& record) {
    u32 code = 0;
    // The code returned here, not record.code, goes on to the box, which is how a combined portal
    // number reaches the player.
    const CodedString text = UiErrorGetText(kind, record, &code);
    return UiErrorCreateCodeFrame(parent, childCode, text, code);
}

// There is no record here, so the text cannot include a name, an address or a ban length.
FrameId UiErrorCreateCodeTextFrame(FrameId parent, u32 childCode, u32 code) {
    return UiErrorCreateCodeFrame(parent, childCode, UiErrorGetCodeText(code), code);
}

FrameId UiErrorCreateNameFrame(FrameId parent, u32 childCode, u32 code, const wchar* name) {
    // Only the two fields that CreationText reads are filled in.
    UiErrorRecord record;
    record.code = code;
    record.name = name;
    return CreateCodeBox(parent, childCode, CreationText(record, false), code, NAME_BOX_STYLES);
}

// Unlike the code boxes, this shows the text as given, without appending a number.
FrameId UiErrorCreateTextFrame(FrameId parent, u32 childCode, CodedString text, bool longText, bool second) {
    u32 styles = longText ? ERROR_BOX_STYLES | STYLE_LONG : ERROR_BOX_STYLES;
    if (second)
        styles |= STYLE_SECOND;
    return CreateBox(parent, childCode, styles, UiErrorTextProc, {text, longText, second});
}

int UiErrorTextProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE:
            // Without a look, the box still opens with the generic text and the styles of a short
            // one.
            if (const BoxLook* look = LookOf(msg))
                CreateMsgBox(hdr->frameId, TextBoxStyles(*look), look->text, DLG_TEXT_OK, 0);
            else
                CreateMsgBox(hdr->frameId, TextBoxStyles({}), TextFromId(TEXT_GENERIC), DLG_TEXT_OK, 0);
            return 1;
        case FRAME_MSG_CHILD_NOTIFY: {
            const auto& notify = *(const FrameMsgNotify*)msg;
            // The link number is checked before it indexes URL_IDS; numbers outside 1 to 9 do
            // nothing. Opening a link leaves the box open.
            if (notify.code == DLG_MSG_NOTIFY_LINK && notify.notifyParam >= 1 &&
                notify.notifyParam <= std::size(URL_IDS))
                UiOpenUrl(URL_IDS[notify.notifyParam - 1]);
            else if (notify.code == DLG_MSG_NOTIFY_ACCEPT || notify.code == DLG_MSG_NOTIFY_CANCEL)
                Answer(hdr->frameId, UI_ERROR_NOTIFY_CLOSED);
            return 1;
        }
        default:
            return FrameDefProc(hdr, msg, out);
    }
}

int UiErrorYesNoProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return ChoiceProc(hdr, msg, out, DLG_TEXT_OK, UI_ERROR_NOTIFY_YES);
}

int UiErrorRestartProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return ChoiceProc(hdr, msg, out, TEXT_RESTART, UI_ERROR_NOTIFY_CLOSED, Restart);
}

// Has to run before the first UiErrorCreateAuthFrame, because the proc is read when the box is
// created. A later change affects only boxes created after it.
void UiErrorSetAuthDialog(FrameProc proc) {
    s_authDialog = proc;
}

FrameId UiErrorCreateAuthFrame(FrameId parent, u32 childCode) {
    return FrameCreate(parent, AUTH_BOX_STYLES, childCode, UiErrorAuthProc, nullptr, nullptr);
}

int UiErrorAuthProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE: {
            if (!s_authDialog)
                return 1;
            const FrameId dialog =
                FrameCreate(hdr->frameId, AUTH_DIALOG_STYLES, 0, s_authDialog, nullptr, u"ActDlgAuth");
            FrameSubclass(dialog, UiCtlDlgProc, 0);
            return 1;
        }
        case FRAME_MSG_CHILD_NOTIFY: {
            // The dialog's answers are translated into the codes the yes/no box uses, so a parent
            // can handle both boxes alike. Other notifications are swallowed and the box stays
            // open.
            const u32 code = ((const FrameMsgNotify*)msg)->code;
            if (code == UI_AUTH_NOTIFY_OK)
                Answer(hdr->frameId, UI_ERROR_NOTIFY_YES);
            else if (code == UI_AUTH_NOTIFY_CANCEL)
                Answer(hdr->frameId, UI_ERROR_NOTIFY_CLOSED);
            return 1;
        }
        default:
            return FrameDefProc(hdr, msg, out);
    }
}
