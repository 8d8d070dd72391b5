// Control of the friend client's fake (Tests/Fakes/FakeFriendCli.cpp).
#pragma once

#include <string>
#include <vector>

// The character names FriendIsIgnored reports as ignored; tests clear it.
std::vector<std::u16string>& FakeFriendIgnored();
