// The blobs: every older version upgraded to the current one byte for byte,
// the examples' records and value codes, round trips through the writer, and
// blobs that are refused whole.
#include "PrefFixture.h"

#include "Base/Services/SvcBitIo.h"

namespace preftest {
namespace {

// Runs a blob through the upgrade filter of its location. Every location but the account one goes
// to the character filter, so a caller should pass one of these two. The bytes come back whatever
// the filter reported, so ok has to be looked at before the result is used.
Bytes Filter(u32 location, const Bytes& in, bool* ok) {
    TGrowArray<u8> out;
    *ok = location == PREF_LOCATION_ACCT ? PrefDataFilterAcct((u32)in.size(), in.data(), &out)
                                         : PrefDataFilterChar((u32)in.size(), in.data(), &out);
    return Bytes(out.begin(), out.end());
}

// A table row compares the whole upgraded blob. The empty out doubles as the mark for a refusal,
// which cannot clash with a success, since an upgraded blob holds at least its two version bytes.
struct UpgradeCase {
    const char* name;
    u32 location;
    Bytes in;
    Bytes out;  // empty: the blob is dropped
};

// Blobs open with a two-byte version, low byte first. Current chunks are a tag, a two-byte payload
// length and the payload. Version 1 has no lengths, so nothing tells where an unknown chunk ends:
// 'q' there drops the blob, while 'x' in version 7 is copied through. In acct1 the flags 0x48 are
// bits 3 and 6; inverting bit 6 leaves 0x08, and the new length 5 is one width byte plus two masks
// of two bytes.
const UpgradeCase UPGRADE_CASES[] = {
    {"acct0", 0, {0, 0, 'f', 0x48, 0}, {}},
    // The version-1 example: presence 0x78 and values 0x08 (bit 6 inverted).
    {"acct1", 0, {1, 0, 'f', 0x48, 0, 'k', 2, 10, 20, 11, 21}, {8, 0, 'f', 5, 0, 2, 0x78, 0, 0x08, 0, 'k', 5, 0, 2, 10, 20, 11, 21}},
    {"acct2", 0, {2, 0, 'f', 0x78, 0, 0x08, 0, 'k', 2, 10, 20, 11, 21}, {8, 0, 'f', 5, 0, 2, 0x78, 0, 0x08, 0, 'k', 5, 0, 2, 10, 20, 11, 21}},
    {"acct3", 0, {3, 0, 'f', 2, 0x78, 0, 0x08, 0, 'k', 2, 10, 20, 11, 21}, {8, 0, 'f', 5, 0, 2, 0x78, 0, 0x08, 0, 'k', 5, 0, 2, 10, 20, 11, 21}},
    {"acct4", 0, {4, 0, 'f', 5, 0, 2, 0x78, 0, 0x08, 0}, {8, 0, 'f', 5, 0, 2, 0x78, 0, 0x08, 0}},
    {"acct7", 0, {7, 0, 'x', 1, 0, 9}, {8, 0, 'x', 1, 0, 9}},
    {"acct1 unknown tag", 0, {1, 0, 'q', 0, 0}, {}},
    {"acct1 short", 0, {1, 0, 'f', 0x48}, {}},
    {"char0", 1, {0, 0}, {}},
    {"char1", 1, {1, 0, 'f', 0, 0}, {}},
    {"char2", 1, {2, 0, 0x05, 3, 4}, {5, 0, 'f', 5, 0, 2, 0x28, 0, 0x28, 0}},
    {"char3", 1, {3, 0, 'f', 0x28, 0, 'k', 1, 3, 4}, {5, 0, 'f', 5, 0, 2, 0x28, 0, 0x28, 0}},
    {"char4", 1, {4, 0, 'f', 1, 0, 2, 0, 'w', 1, 94, 0x61, 1, 2, 3, 4}, {5, 0, 'f', 5, 0, 2, 1, 0, 2, 0}},
    {"char2 odd pair", 1, {2, 0, 0x05, 3}, {}},
    {"char4 short window", 1, {4, 0, 'w', 1, 94, 0x00, 1, 2}, {}},
};

// The character rows show what is left behind on the way up: the pair 3, 4 of char2 and char3 and
// the 'w' chunk of char4 have no chunk in the result. They must still be complete, because a cut
// pair or window record refuses the blob. The flags of char2 move up three bits, 0x05 to 0x28.
TEST(PrefUpgrade, EveryOlderVersionReachesTheCurrentOne) {
    for (const UpgradeCase& c : UPGRADE_CASES) {
        bool ok = false;
        const Bytes out = Filter(c.location, c.in, &ok);
        EXPECT_EQ(ok, !c.out.empty()) << c.name;
        if (ok) {
            EXPECT_EQ(Str(out), Str(c.out)) << c.name;
        }
    }
}

TEST(PrefUpgrade, VersionThreeWindowsGainLengthsAndCloseRowsFortyFourToSeventyTwo) {
    // Window ids 90 (row 44) and 3 (row 4), both open with small pairs.
    Bytes in = {3, 0, 'w', 12};
    // Twelve mask bytes cover the ids 0 to 95. Id 3 sets bit 3 of byte 0, and id 90 sets bit 2 of
    // byte 11, since 90 = 11 * 8 + 2.
    Bytes mask(12, 0);
    mask[3 / 8] |= 1 << (3 % 8);
    mask[90 / 8] |= 1 << (90 % 8);
    in.insert(in.end(), mask.begin(), mask.end());
    // Records carry no id of their own: they follow the mask in rising id order, so the first
    // belongs to id 3 and the second to id 90.
    const Bytes records = {0x61, 1, 2, 3, 4, 0x61, 5, 6, 7, 8};
    in.insert(in.end(), records.begin(), records.end());
    bool ok = false;
    const Bytes out = Filter(0, in, &ok);
    ASSERT_TRUE(ok);
    // The added length 23 is the width byte, the 12 mask bytes and two records of 5 bytes.
    Bytes expected = {8, 0, 'w', 23, 0, 12};
    expected.insert(expected.end(), mask.begin(), mask.end());
    // Only the lowest bit of the second record's first byte changes, 0x61 to 0x60, which closes
    // the window and keeps its numbers. Row 44 is in the closed range and row 4 is not; the choice
    // goes by row, although the mask is indexed by id.
    const Bytes closed = {0x61, 1, 2, 3, 4, 0x60, 5, 6, 7, 8};
    expected.insert(expected.end(), closed.begin(), closed.end());
    EXPECT_EQ(Str(out), Str(expected));
}

class PrefBlob : public PrefTest {
protected:
    void Apply(u32 location, const Bytes& blob) { PrefDataApply(location, (u32)blob.size(), blob.data()); }
    Bytes Build(u32 location) {
        TGrowArray<u8> out;
        PrefDataBuild(location, &out);
        return Bytes(out.begin(), out.end());
    }
};

// The bits of the flag masks are flag ids, not rows, so the rows are looked up first and the store
// is then read through them.
TEST_F(PrefBlob, VersionOneExampleSetsAccountFlagsOnly) {
    Init();
    PrefId row3, row4, row5, row6;
    PrefFlagInfo info;
    PrConstFindFlagById(3, &row3, &info);
    PrConstFindFlagById(4, &row4, &info);
    PrConstFindFlagById(5, &row5, &info);
    PrConstFindFlagById(6, &row6, &info);
    // Row 4 starts at 1 so that the 0 read below has to come from the blob: id 4 is present in the
    // upgraded mask 0x78 with its value bit clear, which writes a 0 and does not leave the flag
    // alone.
    IPrefSetFlag(row4, 1, 0);
    IPrefSetFlag(row6, 0, 0);
    Apply(PREF_LOCATION_ACCT, {1, 0, 'f', 0x48, 0});
    EXPECT_EQ(PrefGetFlag(row3), 1u);
    EXPECT_EQ(PrefGetFlag(row4), 0u);
    EXPECT_EQ(PrefGetFlag(row5), 0u);
    EXPECT_EQ(PrefGetFlag(row6), 0u);  // a character flag: passed over
}

TEST_F(PrefBlob, WindowRecordExample) {
    // The record stores each axis as a start and a distance: 10 and 110 - 10 = 100, then 20 and 70
    // - 20 = 50. The four numbers therefore go out as 10, 100, 20, 50 and not in the order of the
    // struct.
    const PrefWindow window = {0x0D, {10, 20, 110, 70}};
    TGrowArray<u8> out;
    PrefWindowEncode(window, &out);
    EXPECT_EQ(Str(Bytes(out.begin(), out.end())), Str({0x67, 10, 100, 20, 50}));
    PrefWindow back;
    u32 used = 0;
    ASSERT_TRUE(PrefWindowDecode(out.Ptr(), out.Count(), &used, &back));
    EXPECT_EQ(used, 5u);
    EXPECT_TRUE(IPrefWindowEqual(back, window));
    // Large, negative and both-clear pairs come back too; bit 1 is not carried.
    const PrefWindow others[] = {{0x13, {500, 3000, 200, 10}}, {0x62, {-5, 400, 40, 300}}, {0x20, {0, 0, 0, 0}}};
    for (const PrefWindow& w : others) {
        // The encoder appends, so the array is emptied before each window; otherwise the decoder
        // would read the previous record again.
        out.Shrink(0);
        PrefWindowEncode(w, &out);
        ASSERT_TRUE(PrefWindowDecode(out.Ptr(), out.Count(), &used, &back));
        EXPECT_EQ(used, out.Count());
        PrefWindow expected = w;
        expected.flags &= ~PREF_WINDOW_NO_PLACEMENT;
        EXPECT_TRUE(IPrefWindowEqual(back, expected)) << w.flags;
        // One byte less must be refused, whatever widths the numbers took, so that a decoder at
        // the end of a blob never reads past it.
        EXPECT_FALSE(PrefWindowDecode(out.Ptr(), out.Count() - 1, &used, &back));
    }
    // A second that comes out negative is written as 0.
    out.Shrink(0);
    // The distance here is -500 - 200 = -700, so the record keeps the 200 with a distance of 0,
    // and decoding gives 200 at both ends. Such a window does not survive the round trip
    // unchanged.
    PrefWindowEncode({0x10, {-500, 0, 200, 0}}, &out);
    ASSERT_TRUE(PrefWindowDecode(out.Ptr(), out.Count(), &used, &back));
    EXPECT_EQ(back.number[0], 200.0f);
    EXPECT_EQ(back.number[2], 200.0f);
}

// Nothing here reads the bit stream itself; the width of a code is bounded by comparing the blob's
// size with that of the same store holding a vote of 0.
TEST_F(PrefBlob, ValueCodesTakeTheirSizeCode) {
    Init();
    // SkillListSortMethod client 3 stores 7, client 0 stores 0; Vote holds the others.
    const struct {
        u32 code;
        u32 bits;
    } cases[] = {{7, 2 + 4}, {8, 2 + 8}, {255, 2 + 8}, {256, 2 + 16}, {40000, 2 + 32}};
    for (auto c : cases) {
        IPrefSetValue(PREF_VALUE_VOTE, c.code, 0);
        IPrefSetValue(PREF_VALUE_VOTE, c.code, 0);
        Bytes none = Build(PREF_LOCATION_ACCT);
        IPrefSetValue(PREF_VALUE_VOTE, 0, 0);
        Bytes zero = Build(PREF_LOCATION_ACCT);
        // The vote (id 33) is the last present value but one (ClockMode, id 40);
        // the stream's length tells its width.
        const u32 extra = (c.bits - (2 + 4));
        // Blobs are whole bytes, so up to 7 bits of padding can hide in the difference. For 256
        // the code is 12 bits wider than the smallest one, and the blob may grow by at most 19
        // bits, which is two bytes.
        EXPECT_EQ(none.size() * 8 - zero.size() * 8 <= extra + 7, true) << c.code;
        IPrefSetValue(PREF_VALUE_VOTE, c.code, 0);
        Apply(PREF_LOCATION_ACCT, none);
    }
    EXPECT_EQ(PrefGetValue(PREF_VALUE_VOTE), 40000u);
}

TEST_F(PrefBlob, AccountAndCharacterBlobsRoundTrip) {
    Init();
    IPrefSetFlag(0, 1, 0);
    IPrefSetFlag(12, 0, 0);  // character
    IPrefSetString(PREF_STRING_SLOT_ORDER, u"Ab,c", 0);
    IPrefSetValue(PREF_VALUE_SKILL_LIST_SORT_METHOD, 3, 0);  // stored as 7
    IPrefSetValue(PREF_VALUE_AUTO_TOURN_PARTY_SORT, 0, 0);
    IPrefSetValue(PREF_VALUE_VOTE, 123456, 0);
    u32 keys[KEYS];
    std::memcpy(keys, PrefGetKeyBindings(), sizeof(keys));
    keys[5] = 200;
    // A key code of 298 does not fit in one byte, so this binding would come back wrong if the
    // blob cut codes down to a byte.
    keys[116] = 298;
    IPrefSetKeyBindings(KEYS, keys, 0);
    IPrefSetWindow(0, {0x0D, {10, 20, 110, 70}}, 0);
    IPrefSetWindow(60, {0x01, {-3, 4, 1000, 2000}}, 0);
    IPrefSetWindow(96, {0x05, {1, 2, 3, 4}}, 0);
    const Bytes acct = Build(PREF_LOCATION_ACCT);
    const Bytes chr = Build(PREF_LOCATION_CHAR);
    EXPECT_EQ(acct[0], 8);
    EXPECT_EQ(chr[0], 5);
    // The length 33 is one byte for B and two masks of 16 bytes; the character's 17 is one byte
    // and two masks of 8. A new flag id beyond a mask's last bit changes these lengths.
    EXPECT_EQ(Str(Bytes(acct.begin() + 2, acct.begin() + 5)), Str({'f', 33, 0}));  // B = 16
    EXPECT_EQ(Str(Bytes(chr.begin() + 2, chr.begin() + 5)), Str({'f', 17, 0}));    // B = 8

    // Without the reset, the reads below could be satisfied by the values set above and would not
    // show that the blob brought them back.
    PrefResetAccount();
    EXPECT_EQ(PrefGetValue(PREF_VALUE_SKILL_LIST_SORT_METHOD), 0u);
    Messages().clear();
    PrefLoadAccount((u32)acct.size(), acct.data());
    PrefLoadCharacter((u32)chr.size(), chr.data());
    EXPECT_EQ(PrefGetFlag(0), 1u);
    EXPECT_EQ(PrefGetFlag(12), 0u);
    EXPECT_EQ(std::u16string(PrefGetString(PREF_STRING_SLOT_ORDER)), u"Ab,c");
    EXPECT_EQ(PrefGetValue(PREF_VALUE_SKILL_LIST_SORT_METHOD), 3u);
    // The blob carries the stored code 7 while callers see the client code 3, so both sides of the
    // conversion are checked after loading.
    EXPECT_EQ(PrefGetValueStored(PREF_VALUE_SKILL_LIST_SORT_METHOD), 7u);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_AUTO_TOURN_PARTY_SORT), 0u);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_VOTE), 123456u);
    EXPECT_EQ(PrefGetKeyBindings()[5], 200u);
    EXPECT_EQ(PrefGetKeyBindings()[116], 298u);
    PrefWindow window;
    PrefGetWindow(60, &window);
    EXPECT_TRUE(IPrefWindowEqual(window, {0x01, {-3, 4, 1000, 2000}}));
    PrefGetWindow(96, &window);
    EXPECT_TRUE(IPrefWindowEqual(window, {0x05, {1, 2, 3, 4}}));
    // An open window without saved placement is not written: it keeps its default.
    EXPECT_EQ(PrefIsWindowDefault(1), 1u);
    // Loading sends nothing and marks nothing.
    EXPECT_EQ(PrefGetDirtyFlags(), 0u);
}

TEST_F(PrefBlob, MalformedBlobsChangeNothing) {
    Init();
    // Flag row 0 starts at 0 and the valid chunk below asks for 1, so a blob applied only in part
    // would show up in this flag.
    IPrefSetFlag(0, 0, 0);
    u32 keys[KEYS];
    std::memcpy(keys, PrefGetKeyBindings(), sizeof(keys));
    Bytes good = {8, 0, 'f', 17, 0, 16};
    good.resize(good.size() + 32, 0);
    good[6] = 0x00;
    PrefId row;
    PrefFlagInfo info;
    PrConstFindFlagById(72, &row, &info);  // row 0
    // Id 72 is bit 0 of mask byte 9. The presence mask starts at byte 6 and the value mask 16
    // bytes later, so both the "present" and the "set" bit are written.
    good[6 + 72 / 8] |= 1 << (72 % 8);
    good[6 + 16 + 72 / 8] |= 1 << (72 % 8);
    const Bytes bad[] = {
        {8},                                           // too short
        {9, 0, 'f', 0, 0, 0},                          // too new
        {8, 0, 'f'},                                   // chunk header cut
        {8, 0, 'K', 5, 0, 1, 0, 117, 0, 1, 0},         // OS key 117
        {8, 0, 'v', 2, 0, 1, 0xFF},                    // values run out
        {8, 0, 'z', 9, 0, 1},                          // unknown chunk longer than the blob
        {8, 0, 's', 3, 0, 2, 'a', 0},                  // string cut
    };
    for (const Bytes& b : bad) {
        // The broken chunk goes behind the valid one, so the fault is met only after a good chunk
        // has been read. Nothing may be written to the store until the whole blob has been
        // checked.
        Bytes blob = good;
        blob.insert(blob.end(), b.begin() + 2 < b.end() ? b.begin() + 2 : b.end(), b.end());
        // Faults in the version itself cannot be appended behind a good header, so these blobs are
        // applied as they stand.
        if (b.size() < 2 || b[0] == 9)
            blob = b;
        Apply(PREF_LOCATION_ACCT, blob);
        EXPECT_EQ(PrefGetFlag(0), 0u) << blob.size();
        EXPECT_EQ(std::memcmp(keys, PrefGetKeyBindings(), sizeof(keys)), 0);
    }
    // An unknown chunk with a right length is skipped.
    Bytes skipped = {8, 0, 'z', 2, 0, 7, 7};
    // The length 2 covers exactly the two bytes 7, 7, which puts the flag chunk where the next tag
    // is expected.
    skipped.insert(skipped.end(), good.begin() + 2, good.end());
    Apply(PREF_LOCATION_ACCT, skipped);
    EXPECT_EQ(PrefGetFlag(0), 1u);
}

TEST_F(PrefBlob, AccountFixUpsFollowTheReceivedVersion) {
    Init();
    const PrefWindow moved = {0x05, {1, 2, 3, 4}};
    for (PrefId pref : {19u, 59u, 7u, 76u, 58u})
        IPrefSetWindow(pref, moved, 0);
    // A blob of just a version changes nothing by its chunks, so whatever resets here comes from
    // the version alone. The upgrade ends at 8 for each of them, so the fix-ups must go by the
    // version that arrived: 4 resets rows 19 and 59, 7 resets row 58, and 8 leaves row 76 as it
    // was.
    Apply(PREF_LOCATION_ACCT, {4, 0});
    EXPECT_EQ(PrefIsWindowDefault(19), 1u);
    EXPECT_EQ(PrefIsWindowDefault(59), 1u);
    EXPECT_EQ(PrefIsWindowDefault(7), 0u);
    Apply(PREF_LOCATION_ACCT, {7, 0});
    EXPECT_EQ(PrefIsWindowDefault(58), 1u);
    EXPECT_EQ(PrefIsWindowDefault(76), 0u);
    Apply(PREF_LOCATION_ACCT, {8, 0});
    EXPECT_EQ(PrefIsWindowDefault(76), 0u);
}

TEST_F(PrefBlob, SendsThroughTheLocationsSender) {
    Init();
    EXPECT_EQ(PrefDataSend(PREF_LOCATION_ACCT), 1);
    FakeCharCliGet().sendPrefsResult = 0;
    // The character sender's result is passed on, and a 0 does not mean that the sender was not
    // called: its fake has still recorded the blob, as the counts below show.
    EXPECT_EQ(PrefDataSend(PREF_LOCATION_CHAR), 0);
    ASSERT_EQ(FakeNetGameClientGet().accountPrefs.size(), 1u);
    ASSERT_EQ(FakeCharCliGet().prefs.size(), 1u);
    EXPECT_EQ(FakeCharCliGet().prefs[0], Str(Build(PREF_LOCATION_CHAR)));
    // Before the character client hands its sender over, nothing goes out.
    PrefSetCharacterSender(nullptr);
    EXPECT_EQ(PrefDataSend(PREF_LOCATION_CHAR), 0);
    EXPECT_EQ(FakeCharCliGet().prefs.size(), 1u);
    // The death checks run their statement in a child process, so the store here lives on. The
    // second argument is a regular expression, which is why the bars are escaped below.
    EXPECT_DEATH(PrefDataSend(PREF_LOCATION_LOCAL), "location == PREF_LOCATION_ACCT");
    EXPECT_DEATH(PrefLoadAccount(0, "x"), "bytes \\|\\| !data");
}

}  // namespace
}  // namespace preftest
