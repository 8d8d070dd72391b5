// Recording fake of the guild client's data (Ov/Guild/Guild.h): its calls go
// to FakeCalls ("GuildCliRefresh").
#include "Fakes/FakeCalls.h"
#include "Ov/Guild/Guild.h"

void GuildCliRefresh() {
    FakeCalls().push_back("GuildCliRefresh");
}
