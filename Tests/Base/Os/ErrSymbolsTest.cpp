/*
 * Takes a symbol object through its whole life once per module path: init, title and folder
 * checks, a stack walk and an address lookup, then cleanup and the same routines again as stubs.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Base/Private/ErrDumpInt.h"

TEST(ErrSymbols, TitleFolderAndRoutines) {
    struct Case {
        const char* module;
        const char* folder;
        const char* title;
    };
    const Case cases[] = {
        {"/opt/orvane/Ov", "/opt/orvane", "Ov"},
        {"Ov", "Ov", "Ov"},  // no folder: the whole path
        {nullptr, nullptr, ErrProgramName()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module ? c.module : "(program)");
        ErrSymbols symbols;
        ErrSymbolsInit(&symbols, c.module);
        EXPECT_STREQ(c.title, symbols.title);
        if (c.folder) {
            EXPECT_STREQ(c.folder, symbols.modulePath);
        }
        EXPECT_TRUE(symbols.initialised);
        EXPECT_TRUE(symbols.walk64);

        void* frames[16];
        EXPECT_GT(symbols.stackWalk(frames, 16), 1);
        ErrSymbolInfo info;
        // One byte past the entry still has to resolve to the function around it, so info.address
        // comes back as the start, not the address asked for.
        ASSERT_TRUE(symbols.symFromAddr((const char*)(void*)&ErrSymbolsInit + 1, &info));
        ASSERT_NE(nullptr, info.name);
        EXPECT_NE(nullptr, std::strstr(info.name, "ErrSymbolsInit"));
        EXPECT_EQ((const void*)&ErrSymbolsInit, info.address);
        EXPECT_NE(nullptr, info.moduleBase);

        // Afterwards every routine is a stub: no frames, a zeroed record.
        ErrSymbolsCleanup(&symbols);
        EXPECT_FALSE(symbols.initialised);
        EXPECT_EQ(0, symbols.stackWalk(frames, 16));
        // Filled with 0x5a first, so null fields prove that the stub wrote the record.
        std::memset(&info, 0x5a, sizeof(info));
        EXPECT_EQ(0, symbols.symFromAddr((const void*)&ErrSymbolsInit, &info));
        EXPECT_EQ(nullptr, info.name);
        EXPECT_EQ(nullptr, info.module);
    }
}
