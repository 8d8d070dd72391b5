// The Steam platform link: the platform's start when the game was started by
// Steam, its id, the web ticket that the portal takes as a password, the
// Steam Deck's floating keyboard as an input provider, and the platform's
// messages. Without the platform every query answers that there is none.
#include "GcPlatform.h"

#include <cstring>
#include <string>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsInput.h"
#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlStr.h"
#include "GcTrans.h"
#include "GcState.h"
#include "Platform/Steam/Steam.h"

// The context record holds it, so it has a name outside the file.
class GcSteamManager final : public OsInputProvider {
public:
    // The input layer's pump: the callbacks run with its translator at hand.
    void RunCallbacks(OsInputTranslateProc translate, void* queue) override {
        // Both pointers are lent for the length of this call and cleared after it, so a later
        // callback cannot find a stale translator or queue.
        m_translate = translate;
        m_queue = queue;
        SteamApiRunCallbacks();
        m_translate = nullptr;
        m_queue = nullptr;
    }
    // Answers with the mode read once in GcPlatformInitialize; a later switch of mode is not
    // noticed.
    int IsAvailable() override { return m_bigPicture; }
    // The rectangle is left, top, right, bottom. While the keyboard is up a further call returns
    // true without moving it to the new rectangle.
    int OskShow(const float rect[4]) override {
        if (!m_keyboardShown) {
            // Whole pixels of the edges, so that the keyboard ends where the field does.
            const i32 left = (i32)rect[0], top = (i32)rect[1], right = (i32)rect[2], bottom = (i32)rect[3];
            // The size comes from the truncated edges: left 10.6 and right 110.5 give 10 and 110,
            // so a width of 100. Truncating the width itself, 99.9, would give 99 and end a pixel
            // short. A refusal leaves the flag false, and the next call tries again.
            m_keyboardShown = SteamUtilsShowFloatingGamepadTextInput(STEAM_KEYBOARD_SINGLE_LINE, left, top,
                                                                     right - left, bottom - top);
        }
        return m_keyboardShown;
    }
    // Does nothing once OnKeyboardDismissed has cleared the flag, so a keyboard the user closed is
    // not dismissed twice.
    void OskHide() override {
        if (!m_keyboardShown)
            return;
        SteamUtilsDismissFloatingGamepadTextInput();
        m_keyboardShown = false;
    }

    // The ticket pointer leads into m_ticketText and holds only until the text is next changed or
    // forgotten; a listener that needs it longer must copy it.
    void Report(u32 code, const char* ticket) const {
        if (m_proc)
            m_proc(GcPlatformReport{code, ticket}, m_arg);
    }
    // Resetting the handle also makes a late response to the cancelled request fail the comparison
    // in OnTicket. With no ticket held, only the text is cleared.
    void CancelTicket() {
        if (m_ticket)
            SteamUserCancelAuthTicket(m_ticket);
        m_ticket = STEAM_TICKET_NONE;
        ForgetTicketText();
    }
    // The ticket stands for a password: wiped, not just dropped.
    void ForgetTicketText() {
        // Must come before clear(), which sets the size to zero and need not overwrite the
        // characters.
        if (!m_ticketText.empty())
            OsSecureZeroMemory(m_ticketText.data(), m_ticketText.size());
        m_ticketText.clear();
        m_haveTicketText = false;
    }

    GcPlatformProc m_proc = nullptr;
    void* m_arg = nullptr;
    bool m_bigPicture = false;
    bool m_keyboardShown = false;
    // Stays set after the response has arrived, because the ticket remains to be cancelled.
    u32 m_ticket = STEAM_TICKET_NONE;
    std::string m_ticketText;
    bool m_haveTicketText = false;
    OsInputTranslateProc m_translate = nullptr;
    void* m_queue = nullptr;
};

namespace {

constexpr u32 INPUT_PROVIDER_PRIORITY = 1000;
constexpr const char* TICKET_IDENTITY = "auth";

const char* const s_versions[] = {STEAM_USER_VERSION, STEAM_FRIENDS_VERSION, STEAM_UTILS_VERSION,
                                  STEAM_APPS_VERSION};

GcPlatformState& PlatformState() {
    return IGcState().platform;
}

// Case matters: type 3 gives "G" and type 7 gives "g". The letter is used only for the log line in
// GcPlatformInitialize.
const char* AccountTypeLetter(u32 type) {
    switch (type) {
        case 1: return "U";
        case 3: return "G";
        case 4: return "A";
        case 7: return "g";
        case 10: return "a";
        default: return "?";
    }
}

// Takes only the answer to the current request; one for an earlier handle, or one that comes after
// shutdown, is dropped without a report.
void OnTicket(u32, const void* record, void*) {
    GcPlatformState& s = PlatformState();
    const auto* response = (const SteamWebTicketResponse*)record;
    if (!s.steamManager || !response || response->ticket != s.steamManager->m_ticket)
        return;
    // An empty ticket counts as a failure like an error result. The size is checked before the
    // loop below reads the data, and the listener learns of the failure by a null ticket.
    if (response->result != STEAM_RESULT_OK || !response->bytes || response->bytes > STEAM_TICKET_BYTES_MAX) {
        if (response->bytes > STEAM_TICKET_BYTES_MAX)
            LogMsgA(LOG_ERROR, "Steam ticket of %u bytes refused", response->bytes);
        s.steamManager->ForgetTicketText();
        s.steamManager->Report(GC_PLATFORM_REPORT_TICKET, nullptr);
        return;
    }
    static const char s_digits[] = "0123456789abcdef";
    s.steamManager->ForgetTicketText();
    std::string& text = s.steamManager->m_ticketText;
    // Two characters a byte, high half first: 0xA7 becomes "a7", and 3 bytes become 6 characters.
    // The loop appends, so the old text has to be gone by now.
    for (u32 i = 0; i < response->bytes; ++i) {
        text.push_back(s_digits[response->data[i] >> 4]);
        text.push_back(s_digits[response->data[i] & 15]);
    }
    // Set before the report, so that a listener calling GcPlatformGetTicket from inside it already
    // gets the text.
    s.steamManager->m_haveTicketText = true;
    s.steamManager->Report(GC_PLATFORM_REPORT_TICKET, text.c_str());
}

void OnKeyboardDismissed(u32, const void*, void*) {
    GcPlatformState& s = PlatformState();
    if (!s.steamManager)
        return;
    // Without this OskShow would take the keyboard for still open and never bring it back.
    s.steamManager->m_keyboardShown = false;
    s.steamManager->Report(GC_PLATFORM_REPORT_KEYBOARD, nullptr);
}

}  // namespace

// On failure steamManager stays null, which is how the rest of the file knows that there is no
// platform. NetGameClientStartup goes on regardless of the result.
bool GcPlatformInitialize(bool* needsElevation, GcPlatformProc proc, void* arg) {
    ASSERT(needsElevation);
    GcPlatformState& s = PlatformState();
    ASSERT(!s.steamManager);
    // Nothing is installed or loaded from the archive here: the platform's
    // library is the system's, and it is either running or not.
    *needsElevation = false;
    if (!SteamApiInit(s_versions, arrsize(s_versions))) {
        LogMsgA(LOG_DEBUG, "Failed to initialize Steam - OV probably not launched from Steam");
        return false;
    }
    s.steamId = SteamUserGetSteamId();
    StrPrintfA(s.steamIdText, arrsize(s.steamIdText), "%I64u", s.steamId);
    char account[64];
    // Type is bits 52 to 55, the middle number the top 8 bits, the last the low 32. An id of
    // 0x0110000100000001 gives type 1, then 1 and 1: "[U:1:1]".
    StrPrintfA(account, arrsize(account), "[%s:%u:%u]", AccountTypeLetter((u32)(s.steamId >> 52) & 15),
               (u32)(s.steamId >> 56), (u32)s.steamId);
    LogMsgA(LOG_PERF, "Steam Account Id %s (%I64u)", account, s.steamId);
    LogMsgA(LOG_PERF, "User %s; Steam App Id %u", SteamFriendsGetPersonaName(), SteamUtilsGetAppId());

    s.steamManager = new GcSteamManager;
    SteamApiRegisterCallback(STEAM_CALLBACK_WEB_TICKET, OnTicket, nullptr);
    SteamApiRegisterCallback(STEAM_CALLBACK_KEYBOARD_DISMISSED, OnKeyboardDismissed, nullptr);
    s.steamManager->m_bigPicture = SteamUtilsIsSteamInBigPictureMode();
    s.steamManager->m_proc = proc;
    s.steamManager->m_arg = arg;
    // Last, because from here on the input layer may call the manager, which by now has its
    // listener and mode.
    OsInputRegisterProvider(s.steamManager, INPUT_PROVIDER_PRIORITY);
    return true;
}

void GcPlatformShutdown() {
    GcPlatformState& s = PlatformState();
    if (!s.steamManager)
        return;
    // The input layer lets go of the manager before it is deleted, and the ticket is cancelled
    // while the platform's interface is still up; SteamApiShutdown therefore ends the sequence.
    OsInputUnregisterProvider(s.steamManager);
    s.steamManager->CancelTicket();
    SteamApiUnregisterCallback(STEAM_CALLBACK_WEB_TICKET);
    SteamApiUnregisterCallback(STEAM_CALLBACK_KEYBOARD_DISMISSED);
    delete s.steamManager;
    s.steamManager = nullptr;
    s.steamId = 0;
    s.steamIdText[0] = 0;
    SteamApiShutdown();
}

bool GcPlatformIsRunning() {
    return PlatformState().steamManager != nullptr;
}

// Null until a ticket has arrived and again after a cancel. The text belongs to the manager, so
// the pointer does not outlive the next request or the shutdown.
const char* GcPlatformGetTicket() {
    ASSERTMSG(PlatformState().steamManager, "s_steamManager");
    const GcSteamManager* manager = PlatformState().steamManager;
    return manager->m_haveTicketText ? manager->m_ticketText.c_str() : nullptr;
}

const char* GcPlatformGetProviderName() {
    return "Steam";
}

const char* GcPlatformGetSteamIdText() {
    return PlatformState().steamIdText;
}

bool GcPlatformIsSteamDeck() {
    return PlatformState().steamManager && SteamUtilsIsSteamRunningOnSteamDeck();
}

void GcPlatformGetInfo(GcPlatformInfo* info) {
    ASSERT(info);
    std::memset(info, 0, sizeof(*info));
    OsSystemInfo system;
    OsGetSystemInfo(&system);
    info->memoryMb = system.memoryMb;
    info->processors = system.processors;
    StrCopyA(info->platformName, GcPlatformIsSteamDeck() ? "Steam Deck" : "Linux", arrsize(info->platformName));
    StrPrintfA(info->userAgent, arrsize(info->userAgent), "%S/%u.0 (Linux)", ProgramGetShortName(),
               ProgramGetBuild());
}

// Code 0 is the empty text and never reaches TextFromId. The ids do not run in code order, hence
// the table: code 1 gives 79626, code 9 gives 79625. A code past the end is fatal.
CodedString GcPlatformGetText(u32 code) {
    static const TextId s_texts[GC_PLATFORM_TEXTS] = {0, 79626, 79624, 79627, 79628, 79629, 79630, 79631, 79632, 79625};
    if (code >= arrsize(s_texts))
        ErrFatal("No valid case for switch variable 'string'", __FILE__, __LINE__);
    return code ? TextFromId(s_texts[code]) : u"";
}

const wchar* NetGameClientPlatformString(u32 code) {
    // Ties only the sizes of the two numberings; their order has to be kept equal by hand.
    static_assert(NET_PLATFORM_STRINGS == GC_PLATFORM_TEXTS);
    return GcPlatformGetText(code);
}

void GcPlatformUpdate() {}

bool GcPlatformIsNativeLogin() {
    return false;
}

bool GcPlatformCanSaveCredentials() {
    return true;
}

// The answer normally comes later, through OnTicket. If no handle is given, no response can match,
// so the failure is reported at once from inside this call.
void NetGameClientSteamRequestTicket() {
    GcPlatformState& s = PlatformState();
    ASSERTMSG(s.steamManager, "s_steamManager");
    s.steamManager->CancelTicket();
    s.steamManager->m_ticket = SteamUserGetAuthTicketForWebApi(TICKET_IDENTITY);
    if (s.steamManager->m_ticket == STEAM_TICKET_NONE)
        s.steamManager->Report(GC_PLATFORM_REPORT_TICKET, nullptr);
}

// Sends no report: whoever cancels must not wait for a ticket event.
void NetGameClientSteamCancelTicket() {
    ASSERTMSG(PlatformState().steamManager, "s_steamManager");
    PlatformState().steamManager->CancelTicket();
}

bool NetGameClientPlatformIsActive() {
    return GcPlatformIsRunning();
}

// A login through the portal's password while the platform runs: the
// platform's account is not tied to the game account yet.
bool NetGameClientPlatformNeedsLink() {
    return GcPlatformIsRunning() && NetGameClientGetLoginProvider() == NET_LOGIN_PROVIDER_PORTAL;
}

void NetGameClientSteamLinkPrompt() {
    ASSERTMSG(PlatformState().steamManager && PlatformState().steamManager->m_haveTicketText, "authToken");
    NetSteamLinkPromptEvent event{};
    event.result = NET_ERR_STEAM_LINK;
    GcPostNetEvent(NET_EVENT_STEAM_LINK_PROMPT, &event, sizeof(event));
}
