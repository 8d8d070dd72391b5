// The "items: " lines. A line is plain words and texts to decode; the texts
// go to the text engine together and the lines are said once all are back,
// so they come out in the order they were gathered.
#include "AgentTraceItems.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlHandle.h"
#include "Engine/Text/Text.h"
#include "Ov/Const/Const.h"
#include "Ov/Item/ItemCli.h"
#include "Ov/Mission/MissionTourn.h"
#include "Ov/Party/PartyCli.h"
#include "Ov/Trade/TradeCli.h"
#include "Tools/DataSet/DataSet.h"

namespace {

constexpr u32 STRINGS_PER_FILE = 1024;
constexpr u32 ENGLISH = 0;
// The real time the texts may take: the files are in the archive, so only a
// text the files lack waits this long. The decoder runs on its own thread,
// which the trace's stepped clock does not wait for: on a loaded machine its
// time runs far ahead of the decoder's.
constexpr auto DECODE_LIMIT = std::chrono::seconds(30);
// The inventory window's form of a name: the cached one, with its stack.
constexpr u32 NAME_FLAGS = 0xFF;

struct Piece {
    std::string plain;
    // When this is 0 or more it points into Items::texts, and plain is not used.
    int text = -1;  // the decoded text's index, or -1
};
using Line = std::vector<Piece>;

// One gathering, from AgentTraceItemsBegin to the poll that says its lines. texts and arrived have
// the same length and share their indices, and waiting is the number of entries in arrived that
// are still false. since is set when the object is made, so the time limit also covers the
// gathering itself.
struct Items {
    std::function<void(const std::string&)> say;
    std::vector<Line> lines;
    std::vector<std::string> texts;
    std::vector<bool> arrived;
    u32 waiting = 0;
    std::chrono::steady_clock::time_point since = std::chrono::steady_clock::now();
};

std::unique_ptr<Items> s_items;
// Not part of Items, because the rounds are asked for during the run, before the gathering starts.
bool s_roundsAsked = false;

void NoDownload(u32) {
    // The files are in the archive before the run starts.
}

// The colour tags the frames draw a text's colour by; the lines show the words.
size_t ColourTag(const wchar* text) {
    // The answer is the tag's length in characters, or 0 where no tag starts.
    static const std::u16string_view CLOSE = u"</c>", OPEN = u"<c=#";
    const std::u16string_view rest(text);
    if (rest.starts_with(CLOSE))
        return CLOSE.size();
    // The opening tag is four characters, six for the colour and a '>', so the '>' is looked for
    // at index 10 and the tag is 11 long. The size test comes first to keep that index inside the
    // text. What the six characters are is not checked.
    if (rest.starts_with(OPEN) && rest.size() > OPEN.size() + 6 && rest[OPEN.size() + 6] == u'>')
        return OPEN.size() + 7;
    return 0;
}

std::string Utf8(const wchar* text) {
    std::string out;
    // A null text gives an empty string.
    for (; text && *text; ++text) {
        if (const size_t tag = ColourTag(text)) {
            // One less than the tag's length, since the loop's own step takes the last character.
            text += tag - 1;
            continue;
        }
        u32 c = *text;
        // Two surrogates make one character: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        // Reading text[1] stays within the text, as *text is not the terminator here and text[1]
        // is at worst the terminator, which fails the test.
        if (c >= 0xD800 && c < 0xDC00 && text[1] >= 0xDC00 && text[1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[1] - 0xDC00);
            ++text;
        }
        // A line stays one line: line breaks show as " / ", other controls as '?'.
        if (c == u'\n') {
            out += " / ";
        } else if (c < 0x20 || c == 0x7F) {
            out += '?';
        } else if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            // The lead byte holds the high bits and each following byte six more: U+00E9 becomes
            // C3 A9. The longer forms below work the same way.
            out += char(0xC0 | c >> 6);
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | c >> 12);
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | c >> 18);
            out += char(0x80 | (c >> 12 & 0x3F));
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

void OnText(void* param, const wchar* text) {
    const size_t index = (size_t)param;
    // An answer is dropped when the lines have already been said, or when its text has already
    // arrived. Counting a text twice would take waiting below zero, where it wraps round and the
    // poll would wait for the full limit.
    if (!s_items || index >= s_items->texts.size() || s_items->arrived[index])
        return;
    s_items->texts[index] = "\"" + Utf8(text) + "\"";
    s_items->arrived[index] = true;
    --s_items->waiting;
}

// A line of words and coded texts, kept when the builder goes.
struct LineBuilder {
    // The line joins s_items->lines in the destructor, so lines stand in the order their builders
    // end, not the order they begin. s_items must exist for as long as a builder does.
    Line line;
    LineBuilder& operator<<(const std::string& words) {
        line.push_back({words});
        return *this;
    }
    // A coded text to decode; none reads "-".
    LineBuilder& Coded(const wchar* coded) {
        if (!coded || !*coded) {
            line.push_back({"-"});
            return *this;
        }
        const size_t index = s_items->texts.size();
        // The placeholder, the flag and the count are in place before the decode is asked for, so
        // OnText finds its index valid however soon it runs. The placeholder is what the line
        // shows if no answer comes.
        s_items->texts.push_back("(not decoded)");
        s_items->arrived.push_back(false);
        ++s_items->waiting;
        line.push_back({"", int(index)});
        // The index itself travels as the callback's parameter, not a pointer to it. The vectors
        // may therefore grow and move while decodes are open.
        TextDecodeAsync(coded, OnText, (void*)index);
        return *this;
    }
    // Plain text as the server sent it.
    LineBuilder& Plain(const wchar* text) {
        line.push_back({"\"" + Utf8(text) + "\""});
        return *this;
    }
    ~LineBuilder() { s_items->lines.push_back(std::move(line)); }
};

std::string N(u32 value) {
    return std::to_string(value);
}

void ItemLines(const std::string& head, u32 itemId) {
    const wchar* name = nullptr;
    const wchar* description = nullptr;
    // Both pointers start as null, so one that the call leaves alone reads "-" in the line.
    ItemCliGetName(itemId, NAME_FLAGS, 0, 0, &name, &description);
    LineBuilder line;
    line << head + " item " + N(itemId) + " quantity " + N(ItemCliGetQuantity(itemId)) + " name ";
    line.Coded(name);
    line << " description ";
    line.Coded(description);
}

void Inventory() {
    if (!ItemCliHasOwnInventory()) {
        LineBuilder() << "no inventory";
        return;
    }
    for (u32 bagSlot = 0; bagSlot < ITEM_BAG_SLOTS; ++bagSlot) {
        const u32 bagId = ItemCliGetBagId(i32(bagSlot));
        if (!bagId)
            continue;
        TGrowArray<u32> itemIds;
        ItemCliGetBagInfo(bagSlot, &itemIds);
        const u32 container = ItemCliGetBagItem(bagSlot);
        LineBuilder() << "bag " + N(bagSlot) + " id " + N(bagId) + " slots " + N(ItemCliGetBagSlotCount(bagSlot)) +
                             " items " + N(ItemCliGetBagItemCount(bagSlot)) +
                             (container ? " container item " + N(container) : std::string());
        // Empty slots hold 0 and get no line, but they still count, so the slot number shown is
        // the place in the bag.
        for (u32 slot = 0; slot < itemIds.Count(); ++slot) {
            if (itemIds[slot])
                ItemLines("bag " + N(bagSlot) + " slot " + N(slot), itemIds[slot]);
        }
    }
    for (u32 set = 0; set < ITEM_PLAYER_EQUIP_SETS; ++set) {
        u32 pair[2];
        ItemCliGetEquipSetItems(set, pair);
        // A weapon set with both hands empty gets no line; with one hand filled, just that hand
        // does.
        if (!pair[0] && !pair[1])
            continue;
        const std::string current = set == ItemCliGetEquipSet() ? " (in hand)" : "";
        for (u32 hand = 0; hand < 2; ++hand) {
            if (pair[hand])
                ItemLines("set " + N(set) + (hand ? " off" : " main") + current, pair[hand]);
        }
    }
    const u32 inventory = ItemCliGetInventoryAgent();
    for (u32 slot = 0; slot < ITEM_EQUIP_SLOTS; ++slot) {
        u32 shown = 0;
        if (const u32 itemId = ItemCliGetEquipped(inventory, slot, &shown))
            ItemLines("equipped slot " + N(slot) + (shown ? "" : " (hidden)"), itemId);
    }
    LineBuilder() << "gold " + N(ItemCliGetGold()) + " storage " + N(ItemCliGetStorageGold());
}

void Party() {
    const u32 party = PartyCliGetPlayerPartyId();
    LineBuilder() << "party " + N(party) + " players " + N(PartyCliGetPlayerCount(PARTY_OWN)) + " henchmen " +
                         N(PartyCliGetHenchmanCount(PARTY_OWN)) + " heroes " + N(PartyCliGetHeroCount(PARTY_OWN));
    for (u32 n = 0; n < PartyCliGetPlayerCount(PARTY_OWN); ++n) {
        if (const PartyPlayer* player = PartyCliGetPlayer(PARTY_OWN, n))
            LineBuilder() << "party player " + N(player->playerId) + " agent " + N(player->agent) +
                                 (player->flags & PARTY_PLAYER_PRESENT ? " present" : " away");
    }
    for (u32 n = 0; n < PartyCliGetHenchmanCount(PARTY_OWN); ++n) {
        if (const PartyHenchman* henchman = PartyCliGetHenchman(PARTY_OWN, n)) {
            // The name is a field of fixed size that may fill it without a terminator. It is
            // copied whole and then cut at the first null, if there is one.
            std::u16string name(henchman->name, PARTY_NAME_CHARS);
            name.resize(name.find(u'\0') == std::u16string::npos ? name.size() : name.find(u'\0'));
            LineBuilder() << "party henchman agent " + N(henchman->agentId) + " name " + "\"" + Utf8(name.c_str()) + "\"";
        }
    }
}

std::string Fixed(const wchar* text, size_t chars) {
    // Takes the whole field and cuts at the first null, so a text that fills the field is not read
    // past its end.
    std::u16string copy(text, chars);
    const size_t end = copy.find(u'\0');
    if (end != std::u16string::npos)
        copy.resize(end);
    return "\"" + Utf8(copy.c_str()) + "\"";
}

void Tournaments() {
    u32 cursor = 0;
    while (const MissionTourn* tourn = MissionCliTournNext(&cursor)) {
        {
            // The inner block ends the builder before the rounds are walked. Without it the
            // tournament's own line would come after the lines of its matches.
            LineBuilder line;
            line << "tournament " + N(tourn->id) + " kind " + N(tourn->kind) + " name ";
            line.Coded(TextFromId(tourn->nameText));
            line << " delay " + N(tourn->delay) + " state " + N(tourn->state) + " entry " +
                        N(MissionCliTournGetEntryValue(tourn->id));
        }
        for (const auto& [number, round] : tourn->rounds) {
            for (const auto& match : round->matches)
                LineBuilder() << "tournament " + N(tourn->id) + " round " + N(number) + " match " + N(match->order) +
                                     " team " + Fixed(match->teamName, MISSION_TOURN_NAME_CHARS) + " tag " +
                                     Fixed(match->teamTag, MISSION_TOURN_TAG_CHARS);
        }
    }
}

// get is the trade client's reader for one side, so both sides share this code. It may leave rows
// null, which is why the loops test it beside count.
void Offer(const char* side, void (*get)(u32*, u32*, const TradeItem**)) {
    u32 gold = 0, count = 0;
    const TradeItem* rows = nullptr;
    get(&gold, &count, &rows);
    LineBuilder() << std::string("trade ") + side + " offer gold " + N(gold) + " items " + N(count);
    for (u32 n = 0; n < count && rows; ++n)
        ItemLines(std::string("trade ") + side + " offer", rows[n].itemId);
    // The partner's quantity may differ from the item's own stack.
    for (u32 n = 0; n < count && rows; ++n)
        LineBuilder() << std::string("trade ") + side + " offer item " + N(rows[n].itemId) + " offered " +
                             N(rows[n].quantity);
}

void Trade() {
    const u32 flags = TradeCliGetFlags();
    LineBuilder() << std::string("trade ") + (flags & TRADE_FLAG_OPEN ? "open" : "not open") + " flags " + N(flags);
    // A trade that is not open gives its flags line and no offers.
    if (!(flags & TRADE_FLAG_OPEN))
        return;
    Offer("partner", TradeCliGetPartnerOffer);
    Offer("own", TradeCliGetOwnOffer);
}

}  // namespace

bool AgentTraceItemsWriteStrings(HandleRec* archive, std::string* error) {
    DataSetOptions options;
    options.fileCount = 0;
    DataSetAddStringFiles(&options);
    const ConstFileRef* english = ConstTextGetFileIds(ENGLISH);
    // The two lists run side by side, an id and its contents at the same index, so the loop stops
    // at the shorter one.
    for (size_t i = 0; i < options.extraBaseIds.size() && i < options.extraContents.size(); ++i) {
        bool isEnglish = false;
        // The lists can hold string files that are not in the English table. A file is written
        // just when its id is found there.
        for (u32 file = 0; file < CONST_TEXT_FILES; ++file)
            isEnglish = isEnglish || english[file].fileId == options.extraBaseIds[i];
        if (!isEnglish)
            continue;
        HFile file = FileOpenIdEx(archive, options.extraBaseIds[i], 0, FILE_OPEN_WRITE, nullptr);
        // The first file that cannot be opened ends the work. Files written before it stay in the
        // archive.
        if (!file) {
            *error = "cannot write the string file " + std::to_string(options.extraBaseIds[i]);
            return false;
        }
        const std::vector<u8>& bytes = options.extraContents[i];
        FileWrite(file, bytes.data(), (u32)bytes.size());
        HandleClose(file);
    }
    return true;
}

void AgentTraceItemsTextInit() {
    TextSetDownloadFunc(NoDownload, STRINGS_PER_FILE);
    wchar names[CONST_TEXT_FILES][FILE_ID_PATH_CHARS];
    const wchar* pointers[CONST_TEXT_FILES];
    const ConstFileRef* files = ConstTextGetFileIds(ENGLISH);
    // The files are registered in the order of the English table, so a file's index here is its
    // place in that table.
    for (u32 index = 0; index < CONST_TEXT_FILES; ++index) {
        FileIdToPath(files[index].fileId, names[index]);
        pointers[index] = names[index];
    }
    TextRegisterLanguageFiles(ENGLISH, CONST_TEXT_FILES, pointers);
    TextSetLanguage(ENGLISH);
}

void AgentTraceItemsAskRounds() {
    // No tournaments yet means the list has not come. The flag stays false then, and a later tick
    // tries again.
    if (s_roundsAsked || !MissionCliTournGetCount())
        return;
    // Set before the requests go out, so each tournament in the list is asked about in one tick
    // and not again on the next.
    s_roundsAsked = true;
    u32 cursor = 0;
    while (const MissionTourn* tourn = MissionCliTournNext(&cursor))
        MissionCliTournRequestMatch(tourn->id, 1);
}

void AgentTraceItemsBegin(const std::function<void(const std::string&)>& say) {
    // Made before anything is gathered, since each line and each coded text is stored in it.
    s_items = std::make_unique<Items>();
    // A copy, because the lines are said from a later poll, after this call has returned.
    s_items->say = say;
    Inventory();
    Party();
    Tournaments();
    Trade();
}

bool AgentTraceItemsPoll(u32 ms) {
    // With no gathering open there is nothing to wait for, so the answer is true.
    if (!s_items)
        return true;
    TextUpdate(ms);
    // waiting is read after the update, so a text that arrives during it counts in this same poll.
    // The update moves by the stepped ms, while the limit is measured in real time. With no coded
    // texts at all, the lines are said on the first poll.
    if (s_items->waiting && std::chrono::steady_clock::now() - s_items->since < DECODE_LIMIT)
        return false;
    // Past the limit some decodes may still be open. Each is cancelled with the same function and
    // index it was asked with, so that a late answer cannot land on the same index in a later
    // gathering.
    for (size_t index = 0; index < s_items->arrived.size(); ++index) {
        if (!s_items->arrived[index])
            TextDecodeCancel(OnText, (void*)index);
    }
    for (const Line& line : s_items->lines) {
        std::string text = "items: ";
        for (const Piece& piece : line)
            text += piece.text >= 0 ? s_items->texts[size_t(piece.text)] : piece.plain;
        s_items->say(text);
    }
    // Dropped after the last line is said. From here OnText ignores what still comes in, and a
    // further poll answers true at once without saying the lines again.
    s_items.reset();
    return true;
}
