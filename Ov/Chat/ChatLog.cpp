// The chat log: the last chat lines shown, and the account server's whispers
// and notices turned into chat lines.
#include <cstring>
#include <deque>
#include <list>
#include <string>
#include <unordered_map>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Rtl/RtlTime.h"
#include "ChatEditInt.h"
#include "ChatLogInt.h"
#include "ChatState.h"
#include "Engine/Event/Event.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Sound/Sound.h"
#include "Engine/Text/Text.h"
#include "Ov/Account/Cli/AccountCli.h"
#include "Ov/Char/Char.h"
#include "Ov/Chat/Chat.h"
#include "Ov/Comm/CommMsg.h"
#include "Ov/Friend/Friend.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Party/PartyCli.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Trade/TradeCli.h"

namespace {

// Turns the account server's posted events into chat lines and keeps a ring of logged lines that
// can be read back. ChatInit makes the state and registers ChatLogOnNetEvent, which copies each
// payload out and passes it to a handler; the handlers format a text and end in Show. Whispers go
// a longer way: they are checked and filtered on arrival, wait in a queue until
// ChatWhispersSetReady, and pass ShowWhisper before display. ChatLogAdd writes the ring and
// ChatLogEnum reads it. The state hangs on s_chat.log, which is null outside ChatInit and
// ChatShutdown, so the handlers may run only between the two.
enum : u32 {
    TEXT_NOTICE_WHISPER_FROM = 1917,
    TEXT_NOTICE_FLAG = 1925,
    TEXT_STORED_MESSAGE = 1891,
    TEXT_NAME_NOTICE = 1890,
    TEXT_STORED_COUNT = 1892,
    TEXT_STORED_MANY = 1926,
    TEXT_WHISPER = 1645,
};
// Notice types that OnNotice treats specially; another type that has a text id only shows its
// text.
enum : u32 {
    NOTICE_WHISPER_NAME = 2,
    NOTICE_WHISPER_FROM = 118,
    NOTICE_LOGIN_AGAIN = 123,
    NOTICE_PROMOTION = 231,
};
// Inclusive: a count of 30 brings the extra line, 29 does not.
constexpr u32 STORED_MANY = 30;
// Accept whispers only from the party, friends and the trade partner.
constexpr PrefId PREF_FLAG_KNOWN_WHISPERS_ONLY = 85;
constexpr u32 WHISPER_SOUND_FILE_ID = 152357;
constexpr u32 WHISPER_SOUND_FLAGS = 0x40;
// A sender who whispered within this long plays no sound.
constexpr u32 RECENT_SENDER_MS = 180000;
// The chat window may never come up; whispers past this drop the oldest.
constexpr u32 WHISPER_QUEUE_MAX = 256;

}  // namespace

// The log that ChatInit makes.
struct ChatLogState {
    // The default used = false lets ChatLogEnum pass over slots that were never written.
    struct Record {
        bool used = false;
        u32 commType = 0;
        u64 time = 0;
        std::u16string text;  // coded
    };
    // Owns copies of name and text, so it can wait in the queue after the event it came from is
    // gone.
    struct Whisper {
        u32 word;
        wchar name[NET_CHARACTER_NAME_CHARS];
        std::u16string text;
    };
    // The name is held here as well as in the map's key, so that expiry from the front of the list
    // can find the map entry to erase.
    struct RecentSender {
        std::u16string name;
        u32 lastMs;
    };

    Record entries[CHAT_LOG_SIZE];
    u32 next = 0;  // written next; also the oldest
    // 0 queues arriving whispers, 1 shows them at once.
    u32 ready = 0;
    std::list<RecentSender> lru;  // least recent first
    // Points into lru, which works because list iterators survive splices and the removal of other
    // nodes. Each sender has one node and one map entry, added and erased together.
    std::unordered_map<std::u16string, std::list<RecentSender>::iterator> senders;
    std::deque<Whisper> queue;
};

namespace {

using LogRecord = ChatLogState::Record;
using Whisper = ChatLogState::Whisper;

// Game context thread only.
ChatState s_chat;

// The channel's flag preference, by commType.
constexpr PrefId CHANNEL_PREF[COMM_TYPES] = {4, 9, PREF_FLAGS, 8, PREF_FLAGS, PREF_FLAGS, 6, 7,
                                             PREF_FLAGS, 7, PREF_FLAGS, 9, 10, PREF_FLAGS, PREF_FLAGS};
// Pins three places of the table by index, since an entry added or lost before them would shift
// every later channel to the wrong preference.
static_assert(CHANNEL_PREF[9] == 7 && CHANNEL_PREF[11] == 9 && CHANNEL_PREF[12] == 10);

void Show(u32 commType, CodedString text) {
    CommCliDisplayCodedText(commType, text);
}

// A whisper passes flag 85 when the sender is a party member on the map, a
// friend, a local friend, or, in category 4, the trade partner.
bool IsKnownSender(const wchar* name) {
    u32 position;
    // Id 0 skips the party lookup and falls through to the friend list. Only the hit counts;
    // position is filled but not read.
    if (const u32 playerId = CharCliPlayerFindByName(name); playerId && PartyCliFindPlayer(PARTY_OWN, playerId, &position))
        return true;
    const FriendRecord* record = FriendFindByCharacterName(name);
    if (!record)
        return false;
    // Being on the list is not enough: a record of another category leaves the sender unknown.
    return record->category == FRIEND_CATEGORY_FRIEND || record->category == FRIEND_CATEGORY_LOCAL ||
           (record->category == FRIEND_CATEGORY_LOCAL_2 && TradeCliIsPartnerName(name));
}

// The sound plays for a sender who has not whispered within three minutes.
void NoteSender(const wchar* name) {
    const u32 now = TimeGetMs();
    // lru is ordered by lastMs, so the loop can stop at the first entry still fresh. The unsigned
    // difference holds across a wrap of the clock: lastMs 0xFFFFFF00 and now 0x100 give 512 ms.
    while (!s_chat.log->lru.empty() && now - s_chat.log->lru.front().lastMs >= RECENT_SENDER_MS) {
        // The map entry goes first, because its key is read from the node that pop_front destroys.
        s_chat.log->senders.erase(s_chat.log->lru.front().name);
        s_chat.log->lru.pop_front();
    }
    auto found = s_chat.log->senders.find(name);
    if (found == s_chat.log->senders.end()) {
        s_chat.log->lru.push_back({name, now});
        s_chat.log->senders.emplace(name, std::prev(s_chat.log->lru.end()));
        wchar path[FILE_ID_PATH_CHARS];
        FileIdToPath(WHISPER_SOUND_FILE_ID, path);
        SndPlay(path, WHISPER_SOUND_FLAGS);
        return;
    }
    // Every whisper restarts the three minutes, so whispers at minutes 0, 2 and 4 play one sound.
    found->second->lastMs = now;
    // Moving the node to the end keeps the list sorted for the expiry loop, and the iterator in
    // the map stays valid.
    s_chat.log->lru.splice(s_chat.log->lru.end(), s_chat.log->lru, found->second);
}

// The last step for direct and queued whispers alike. The preference and the sender are judged
// when the whisper is shown, not when it arrived, and a refused one neither plays a sound nor adds
// a name to the edit line.
void ShowWhisper(const Whisper& whisper) {
    if (PrefGetFlag(PREF_FLAG_KNOWN_WHISPERS_ONLY) && !IsKnownSender(whisper.name))
        return;
    NoteSender(whisper.name);
    ChatEditAddWhisperName(whisper.name);
    Show(COMM_TYPE_WHISPER,
         TextFormat(TEXT_WHISPER, TEXT_PARAM_STR1, whisper.name, TEXT_PARAM_STR2, whisper.text.c_str(), TEXT_PARAM_END));
}

// Server texts arrive in fixed fields that need not be terminated.
template <size_t N>
void Terminate(wchar (&field)[N]) {
    // Overwrites the last element whatever it holds, so a text that fills the field loses its last
    // character.
    field[N - 1] = 0;
}

void OnWhisper(NetWhisperEvent& event) {
    Terminate(event.name);
    Terminate(event.text);
    // The player's ignore list holds on the client too, whatever the server lets through.
    if (FriendIsIgnored(event.name))
        return;
    Whisper whisper{event.word, {}, {}};
    wchar text[NET_CODED_TEXT_CHARS];
    // The filter works on copies, so event.name stays whole for the restore below.
    StrCopy(whisper.name, event.name, NET_CHARACTER_NAME_CHARS);
    StrCopy(text, event.text, NET_CODED_TEXT_CHARS);
    const u32 level = PrefGetChatFilterLevel();
    ChatFilterApply(whisper.name, level);
    ChatFilterApply(text, level);
    // A suppress rule empties the string it matches, so a hit in either the name or the text drops
    // the whole whisper. One that arrived with an empty name or text ends here too.
    if (!whisper.name[0] || !text[0])
        return;
    // The name shown is never censored.
    StrCopy(whisper.name, event.name, NET_CHARACTER_NAME_CHARS);
    whisper.text = text;
    if (s_chat.log->ready) {
        ShowWhisper(whisper);
        return;
    }
    // At 256 waiting whispers one is popped before the new one is pushed, so the queue never grows
    // past the cap.
    if (s_chat.log->queue.size() >= WHISPER_QUEUE_MAX) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Chat: more than %u whispers waiting; the oldest dropped",
                         WHISPER_QUEUE_MAX);
        s_chat.log->queue.pop_front();
    }
    s_chat.log->queue.push_back(std::move(whisper));
}

void OnNotice(NetNoticeEvent& event) {
    Terminate(event.text);
    Terminate(event.text2);
    // A type without a text id stops here, before its special action as well as its line.
    const u32 textId = CommGetNoticeTextId(event.type);
    if (!textId)
        return;
    switch (event.type) {
        case NOTICE_WHISPER_FROM:
            // This type shows two lines, this one and the common one after the switch, and falls
            // through so that its name is offered for whispering too.
            Show(COMM_TYPE_NOTICE, TextFormat(TEXT_NOTICE_WHISPER_FROM, TEXT_PARAM_STR1, event.text, TEXT_PARAM_END));
            [[fallthrough]];
        case NOTICE_WHISPER_NAME:
            ChatEditAddWhisperName(event.text);
            break;
        case NOTICE_LOGIN_AGAIN: {
            // The server wants a new login: the login screen takes over; the
            // client never logs in again by itself with what it remembers.
            const u32 loggedIn = 0;
            // The break leads on to the common Show, so the notice is displayed as well as the
            // state change posted.
            EventPost(EventContextGetActive(), 0, NET_EVENT_LOGIN_STATE, &loggedIn, sizeof(loggedIn));
            break;
        }
        case NOTICE_PROMOTION: {
            const u32 warning[3] = {0, 0, 1};
            FrameBroadcastMessage(UI_MSG_PROMOTION_WARNING, warning, nullptr);
            break;
        }
        default:
            break;
    }
    Show(COMM_TYPE_NOTICE, TextFormat(textId, TEXT_PARAM_NUM1, event.value, TEXT_PARAM_STR1, event.text,
                                      TEXT_PARAM_STR2, event.text2, TEXT_PARAM_END));
}

void OnStoredMessage(const u8* key) {
    NetStoredMessage message;
    // The event brings only a key; the text is fetched with it, and a failed fetch shows nothing.
    if (!NetGameClientGetStoredMessage(key, &message))
        return;
    Terminate(message.text);
    Show(COMM_TYPE_NOTICE, TextFormat(TEXT_STORED_MESSAGE, TEXT_PARAM_STR1, message.text, TEXT_PARAM_END));
}

void OnNameNotice(NetNameNoticeEvent& event) {
    Terminate(event.name);
    // Type 0 takes the fixed text; any other type is looked up, and one without a text shows
    // nothing.
    const u32 textId = event.type ? CommGetNoticeTextId(event.type) : TEXT_NAME_NOTICE;
    if (textId)
        Show(COMM_TYPE_NOTICE, TextFormat(textId, TEXT_PARAM_STR1, event.name, TEXT_PARAM_END));
}

void OnStoredCount(u32 count) {
    // A count of 0 still gets its line.
    Show(COMM_TYPE_NOTICE, TextFormat(TEXT_STORED_COUNT, TEXT_PARAM_NUM1, count, TEXT_PARAM_END));
    if (count >= STORED_MANY)
        Show(COMM_TYPE_NOTICE, TextFromId(TEXT_STORED_MANY));
}

void ChatLogOnNetEvent(const EventInfo* info, const void* data) {
    ASSERTMSG(s_chat.log, "s_log");
    EventPostHeader header;
    if (!EventPostedHeader(info, data, &header))
        return;
    switch (header.type) {
        case NET_EVENT_WHISPER: {
            NetWhisperEvent event;
            // The handler receives the local copy, which Terminate may write to without touching
            // the posted data. A payload that cannot be read drops the event.
            if (EventPostedPayload(info, data, header, &event, sizeof(event), "Chat"))
                OnWhisper(event);
            break;
        }
        case NET_EVENT_NOTICE: {
            NetNoticeEvent event;
            if (EventPostedPayload(info, data, header, &event, sizeof(event), "Chat"))
                OnNotice(event);
            break;
        }
        case NET_EVENT_NOTICE_FLAG: {
            u32 type;
            // type is tested only after the payload has filled it; 0 shows nothing.
            if (EventPostedPayload(info, data, header, &type, sizeof(type), "Chat") && type)
                Show(COMM_TYPE_NOTICE_PLAIN, TextFromId(TEXT_NOTICE_FLAG));
            break;
        }
        case NET_EVENT_STORED_MESSAGE: {
            u8 key[NET_ID_BYTES];
            if (EventPostedPayload(info, data, header, &key, sizeof(key), "Chat"))
                OnStoredMessage(key);
            break;
        }
        case NET_EVENT_NAME_NOTICE: {
            NetNameNoticeEvent event;
            if (EventPostedPayload(info, data, header, &event, sizeof(event), "Chat"))
                OnNameNotice(event);
            break;
        }
        case NET_EVENT_STORED_MESSAGES_DONE: {
            u32 count;
            if (EventPostedPayload(info, data, header, &count, sizeof(count), "Chat"))
                OnStoredCount(count);
            break;
        }
        default:
            break;
    }
}

bool IsWhiteSpace(wchar c) {
    // 9 to 13 are tab, line feed, vertical tab, form feed and carriage return. Other Unicode
    // blanks, such as the no-break space, count as part of a word.
    return c == u' ' || (c >= 9 && c <= 13);
}

}  // namespace

void ChatInit() {
    // A session that starts again keeps its log.
    if (s_chat.log)
        return;
    // Must exist before the handler is registered, because the handler asserts it.
    s_chat.log = new ChatLogState;
    EventRegisterHandler(EVENT_POSTED, ChatLogOnNetEvent, 0);
    ChatEditReset();
    ChatEditRegister();
    ChatEditSetMessageFragment(u"", 0);
    ChatEditSetWhisperFragment(u"", 0);
}

void ChatShutdown() {
    if (s_chat.log) {
        // Dumps and handler are withdrawn before the delete so that neither can reach a freed log.
        // A second shutdown finds no log and only resets the edit line.
        ChatLogCancelDumps();
        EventUnregisterHandler(EVENT_POSTED, ChatLogOnNetEvent);
        delete s_chat.log;
        s_chat.log = nullptr;
    }
    ChatEditReset();
}

ChatState& IChatState() {
    return s_chat;
}

void IChatTestReset() {
    ChatShutdown();
    ChatEditSetInactive();
    s_chat.userFilter = {};
    s_chat.serverFilter = {};
}

// Once the ring is full each new line overwrites the oldest. Without a log, or for a type that is
// not logged, the call does nothing.
void ChatLogAdd(const wchar* codedText, u32 commType) {
    ASSERTMSG(codedText, "text");
    ASSERTMSG(commType < COMM_TYPES, "commType < COMM_TYPES");
    if (!s_chat.log || !ChatLogIsLogged(commType))
        return;
    LogRecord& record = s_chat.log->entries[s_chat.log->next];
    record.used = true;
    record.commType = commType;
    record.time = TimeGetFileTime();
    record.text = codedText;
    s_chat.log->next = (s_chat.log->next + 1) % CHAT_LOG_SIZE;
}

// The caller starts *position at 0 and passes it back unchanged; it is left one past the record
// returned. The text belongs to the record and lasts until its slot is overwritten or the log is
// freed.
const wchar* ChatLogEnum(u32* position, u32* commType, u64* time) {
    ASSERTMSG(position, "index");
    ASSERTMSG(commType, "type");
    ASSERTMSG(time, "time");
    for (; s_chat.log && *position < CHAT_LOG_SIZE; ++*position) {
        // Counts from next, so lines come oldest first: with next = 1, position 0 reads slot 1 and
        // the last position wraps to slot 0, the newest.
        const LogRecord& record = s_chat.log->entries[(s_chat.log->next + *position) % CHAT_LOG_SIZE];
        if (record.used) {
            ++*position;
            *commType = record.commType;
            *time = record.time;
            return record.text.c_str();
        }
    }
    *commType = COMM_TYPES;
    *time = 0;
    return nullptr;
}

bool ChatLogIsLogged(u32 commType) {
    return commType != COMM_TYPE_FRIEND;
}

u32 ChatLogGetChannelPref(u32 commType) {
    ASSERTMSG(commType < COMM_TYPES, "commType < COMM_TYPES");
    return CHANNEL_PREF[commType];
}

u32 ChatLogIsChannelHidden(u32 commType) {
    const PrefId pref = ChatLogGetChannelPref(commType);
    // PREF_FLAGS marks a channel without a preference of its own, which is never hidden.
    return pref == PREF_FLAGS ? 0 : PrefGetFlag(pref);
}

void ChatWhispersSetReady() {
    if (!s_chat.log)
        return;
    s_chat.log->ready = 1;
    std::deque<Whisper> queue;
    // Taken out whole before showing, so the loop walks a local queue that no change to the member
    // can disturb.
    queue.swap(s_chat.log->queue);
    for (const Whisper& whisper : queue)
        ShowWhisper(whisper);
}

void ChatWhispersSetNotReady() {
    if (s_chat.log)
        s_chat.log->ready = 0;
}

bool ChatLogExists() {
    return s_chat.log != nullptr;
}

// Copies words up to the first that starts with a bracket: "Al Bo (x)" gives "Al Bo", while
// "Al(x)" stays whole. Blanks before a kept word are copied as they are.
void ChatNameStripSuffix(wchar* dest, const wchar* source, u32 destCharCount) {
    ASSERTMSG(dest, "dest");
    ASSERTMSG(source, "source");
    ASSERTMSG(destCharCount, "destCharCount");
    u32 out = 0;
    const wchar* word = source;
    while (*word) {
        // A word with the blanks before it; trailing blanks belong to none.
        const wchar* start = word;
        while (IsWhiteSpace(*start))
            ++start;
        if (!*start || *start == u'(' || *start == u'[')
            break;
        const wchar* end = start;
        while (*end && !IsWhiteSpace(*end))
            ++end;
        // Keeps one place for the terminator: with destCharCount 4, "Robert" becomes "Rob".
        for (const wchar* c = word; c != end && out + 1 < destCharCount; ++c)
            dest[out++] = *c;
        word = end;
    }
    dest[out] = 0;
}
