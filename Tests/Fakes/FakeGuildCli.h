// Fake of the guild client (Ov/Guild/Cli/GuildCli.h): records its reset in
// FakeCalls ("GuildCliReset") and enumerates the scripted roster (unless the
// binary also links the real guild client's roster, which then answers).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Ov/Guild/Cli/GuildCli.h"

struct FakeGuildCli {
    std::vector<GuildCliMember> members;  // GuildCliEnumMembers, in order
    std::map<GuildId, GuildCape> capes;   // GuildCliGetCape; a guild not here has none
    u32 highMark = 0;                      // GuildCliGetHighMark
    std::map<GuildId, std::u16string> tags;  // GuildCliGetTag; others null
    GuildId playerGuild = 0;                 // GuildCliGetPlayerGuildId
};
// The script every call reads; reset it with FakeGuildCliGet() = {}.
FakeGuildCli& FakeGuildCliGet();
