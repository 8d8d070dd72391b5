// Fake of the guild client (Ov/Guild/Cli/GuildCli.h): its reset goes to
// FakeCalls ("GuildCliReset"), its roster is the script's.
#include "Fakes/FakeGuildCli.h"

#include "Fakes/FakeCalls.h"

FakeGuildCli& FakeGuildCliGet() {
    static FakeGuildCli s_fake;
    return s_fake;
}

void GuildCliReset() {
    FakeCalls().push_back("GuildCliReset");
}

// Weak, as below: the real guild client answers where it is linked.
[[gnu::weak]] void GuildCliClearPlayerGuild() {
    FakeCalls().push_back("GuildCliClearPlayerGuild");
}

[[gnu::weak]] u32 GuildCliGetHighMark() {
    return FakeGuildCliGet().highMark;
}

// Weak: a binary that links the real guild client for its messages (the
// main program's library does) keeps the real roster.
[[gnu::weak]] const GuildCliMember* GuildCliEnumMembers(u32* cursor) {
    const std::vector<GuildCliMember>& members = FakeGuildCliGet().members;
    if (*cursor >= members.size())
        return nullptr;
    return &members[(*cursor)++];
}

// Weak for the same reason: the real context answers where it is linked.
[[gnu::weak]] const GuildCape* GuildCliGetCape(GuildId guildId) {
    const auto found = FakeGuildCliGet().capes.find(guildId);
    return found == FakeGuildCliGet().capes.end() ? nullptr : &found->second;
}

[[gnu::weak]] const wchar* GuildCliGetTag(GuildId guildId) {
    const auto found = FakeGuildCliGet().tags.find(guildId);
    return found == FakeGuildCliGet().tags.end() ? nullptr : found->second.c_str();
}

[[gnu::weak]] GuildId GuildCliGetPlayerGuildId() {
    return FakeGuildCliGet().playerGuild;
}

// The fake takes no guild messages from the server: they stay unregistered.
void GuildCliMsgStaticInit() {}
