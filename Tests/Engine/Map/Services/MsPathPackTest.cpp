/*
 * Checks that a list of zero-terminated names is indexed in order up to its first empty name, and
 * that an index past the last name gives null.
 */
#include <gtest/gtest.h>

#include <string>

#include "Engine/Map/Services/MsPathPack.h"

namespace {

TEST(MsPathPackTest, IndexSelectsEachNameAndNothingPastThem) {
    // The empty name after "tree" ends the list, so "ignored" must not be counted.
    const wchar names[] = u"a.mdl\0tree\0\0ignored\0";
    MsPathPack pack;
    MsPathPackBuildIndex(&pack, names);
    ASSERT_EQ(MsPathPackCount(&pack), 2u);
    EXPECT_EQ(std::u16string(MsPathPackGet(&pack, 0)), u"a.mdl");
    EXPECT_EQ(std::u16string(MsPathPackGet(&pack, 1)), u"tree");
    EXPECT_EQ(MsPathPackGet(&pack, 2), nullptr);
    EXPECT_EQ(MsPathPackGet(&pack, 0xFFFF), nullptr);
}

TEST(MsPathPackTest, NoNamesGiveAnEmptyIndex) {
    // A null list and a list that starts with its end must behave alike.
    for (const wchar* names : {(const wchar*)nullptr, u""}) {
        MsPathPack pack;
        MsPathPackBuildIndex(&pack, names);
        EXPECT_EQ(MsPathPackCount(&pack), 0u);
        EXPECT_EQ(MsPathPackGet(&pack, 0), nullptr);
    }
}

// A u16 index reaches 65,536 names at most; a longer list is cut there.
TEST(MsPathPackTest, ListIsCutAtTheCap) {
    std::u16string names;
    // Two names over the cap, so that the cut itself is tested and not just a full list.
    for (u32 i = 0; i < MS_PATH_PACK_MAX_NAMES + 2; ++i)
        names += u"x" + std::u16string(1, u'\0');
    names += u'\0';
    MsPathPack pack;
    MsPathPackBuildIndex(&pack, names.c_str());
    EXPECT_EQ(MsPathPackCount(&pack), MS_PATH_PACK_MAX_NAMES);
    EXPECT_NE(MsPathPackGet(&pack, MS_PATH_PACK_MAX_NAMES - 1), nullptr);
}

}  // namespace
