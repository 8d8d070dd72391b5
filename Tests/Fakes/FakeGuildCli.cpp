// Recording fake of the guild client's reset (Ov/Guild/Cli/GuildCli.h): its
// calls go to FakeCalls ("GuildCliReset").
#include "Fakes/FakeCalls.h"
#include "Ov/Guild/Cli/GuildCli.h"

void GuildCliReset() {
    FakeCalls().push_back("GuildCliReset");
}
