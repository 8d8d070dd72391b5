/*
 * Checks that lists of file names survive being written to a chunk and read back, and that damaged
 * chunks are refused. In memory a list is a run of terminated names closed by an empty one; the
 * chunk is a five-byte header followed by the names in two-byte characters. The reader appends to
 * the caller's array, so the helper puts a marker in front and returns only what came after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Services/SvcTestLog.h"
#include "Engine/Map/Private/MapNames.h"

namespace {

// A name list in memory: terminated names and the final empty one.
std::u16string List(const std::vector<std::u16string>& names) {
    std::u16string list;
    for (const auto& name : names)
        list += name + u'\0';
    // The explicit terminator is needed: the writer gets a bare pointer and finds the end of the
    // list by its empty name.
    return list + u'\0';
}

std::vector<u8> Write(const std::u16string& list) {
    TGrowArray<u8> out;
    MapPathWrite(list.c_str(), &out);
    return std::vector<u8>(out.Ptr(), out.Ptr() + out.Count());
}

std::u16string Read(const std::vector<u8>& bytes, u32* result) {
    TGrowArray<wchar> names;
    names.Add(u'x');  // what the caller held before must stay
    *result = MapPathRead((u32)bytes.size(), bytes.data(), &names);
    EXPECT_EQ(names[0], u'x');
    return std::u16string(names.Ptr() + 1, names.Count() - 1);
}

TEST(MapPathTest, WrittenListsReadBackNameForName) {
    const std::u16string list = List({u"12345", u"Models/Tree.qmdl", u"a"});
    const std::vector<u8> bytes = Write(list);
    // The list has 6 + 17 + 2 characters and the closing terminator, which is not written: 5 + 2 *
    // 25 = 55 bytes.
    ASSERT_EQ(bytes.size(), 5u + 2 * (list.size() - 1));
    // The signature 0x29939830 is stored low byte first, and the version follows in byte 4.
    EXPECT_EQ(bytes[0], 0x30);
    EXPECT_EQ(bytes[3], 0x29);
    EXPECT_EQ(bytes[4], 1);
    u32 result = 0;
    EXPECT_EQ(Read(bytes, &result), list.substr(0, list.size() - 1));
    EXPECT_EQ(result, 1u);

    // The bare header is an empty list; the older signature reads as well.
    std::vector<u8> header = Write(List({}));
    EXPECT_EQ(header.size(), 5u);
    EXPECT_EQ(Read(header, &result), u"");
    EXPECT_EQ(result, 1u);
    header[0] = 0x24, header[1] = 0x11, header[2] = 0x98, header[3] = 0x76;
    Read(header, &result);
    EXPECT_EQ(result, 1u);
}

TEST(MapPathTest, BadChunksFailAndLeaveTheNames) {
    const std::vector<u8> good = Write(List({u"one", u"two"}));
    // The writer refuses such a name: put it together by hand.
    std::vector<u8> longName = good;
    // 260 letters and a terminator, each as two bytes with the low one first.
    for (u32 i = 0; i <= 260; ++i)
        longName.insert(longName.end(), {(u8)(i < 260 ? 'n' : 0), 0});
    std::vector<u8> emptyName = good;
    // Offset 5 is the first byte after the header, so the empty name stands before two good ones.
    // It must fail the chunk, not end the list early.
    emptyName.insert(emptyName.begin() + 5, {0, 0});
    std::vector<u8> badSignature = good;
    badSignature[0] ^= 1;
    std::vector<u8> badVersion = good;
    badVersion[4] = 2;
    std::vector<u8> unterminated = good;
    // Takes off the terminator of "two" and leaves "one" whole.
    unterminated.resize(unterminated.size() - 2);
    std::vector<u8> oddByte = good;
    oddByte.push_back(7);
    struct Case {
        const char* name;
        std::vector<u8> bytes;
        const char16_t* log;
    } cases[] = {
        {"four bytes", {0x30, 0x98, 0x93, 0x29}, u"MapPath: Invalid size"},
        {"signature", badSignature, u"MapPath: Invalid signature (expected 29939830, found 29939831)"},
        {"version", badVersion, u"MapPath: Invalid version (found 2, expected 1)"},
        {"260 characters", longName, u"MapPath: Invalid filename 'nnnn"},
        {"empty name", emptyName, u"MapPath: Invalid filename ''"},
        {"no terminator", unterminated, u"MapPath: Invalid filename"},
        {"odd byte after the names", oddByte, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SvcLogCapture log;
        // Starts as success, so the reader has to report the failure itself.
        u32 result = 1;
        const std::u16string read = Read(c.bytes, &result);
        if (!c.log) {
            // A stray byte is no character: the names before it still read.
            EXPECT_EQ(result, 1u);
            continue;
        }
        EXPECT_EQ(result, 0u);
        // Names read before the bad one are dropped as well: "one" and "two" precede the long
        // name, yet nothing of them remains.
        EXPECT_EQ(read, u"");
        EXPECT_EQ(log.Count(c.log, 2), 1u);
    }
}

TEST(MapPathTest, AListHoldsAtMost65536Names) {
    std::vector<std::u16string> names(MAP_PATH_MAX_NAMES, u"n");
    std::vector<u8> bytes = Write(List(names));
    SvcLogCapture log;
    u32 result = 0;
    // Each name is a letter and its terminator, hence two characters a name.
    EXPECT_EQ(Read(bytes, &result).size(), 2u * MAP_PATH_MAX_NAMES);
    EXPECT_EQ(result, 1u);
    // One more "n" with its terminator makes 65537 names, and the whole list is refused, not cut
    // to the limit.
    bytes.insert(bytes.end(), {'n', 0, 0, 0});
    EXPECT_EQ(Read(bytes, &result), u"");
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(log.Count(u"MapPath: Too many names (more than 65536)", LOG_ERROR), 1u);
}

}  // namespace
