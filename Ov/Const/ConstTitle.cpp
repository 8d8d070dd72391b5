// The client's records of titles and heroes. Flags, values and file ids are
// the game's; the text ids run in blocks of their own, one per record (titles)
// or three (heroes: name and two further texts).
#include <array>
#include <iterator>

#include "Base/Os/OsErr.h"
#include "Ov/Const/Const.h"

namespace {

constexpr u32 TITLE_TEXT_FIRST = 38400;
constexpr u32 HERO_TEXT_FIRST = 38500;
constexpr u32 HERO_FILE_ID = 157942;

// Titles that carry no flag; every other title has flag 1.
constexpr u32 TITLES_WITHOUT_FLAG[] = {0, 3, 4, 5, 6, 15, 16, 22, 23, 44, 45, 46, 47};

constexpr u32 HeroValue(u32 hero) {
    switch (hero) {
    case 0:
        return 0;
    case 2:
    case 3:
    case 4:
    case 10:
    case 12:
    case 15:
    case 36:
        return 6000;
    case 16:
        return 999999;
    case 17:
        return 7777;
    case 37:
        return 10000;
    default:
        return 3000;
    }
}

constexpr auto MakeTitles() {
    std::array<ConstTitle, CHAR_TITLES> titles{};
    for (u32 i = 0; i < CHAR_TITLES; ++i)
        titles[i] = {1, i, TITLE_TEXT_FIRST + i};
    for (u32 i : TITLES_WITHOUT_FLAG)
        titles[i].flag = 0;
    return titles;
}

constexpr auto MakeHeroes() {
    std::array<ConstHero, CHAR_HEROES> heroes{};
    for (u32 i = 0; i < CHAR_HEROES; ++i) {
        const u32 text = HERO_TEXT_FIRST + 3 * i;
        heroes[i] = {i, HeroValue(i), HERO_FILE_ID, text, {text + 1, text + 2}};
    }
    return heroes;
}

constexpr auto s_titleClientData = MakeTitles();
constexpr auto s_heroClientData = MakeHeroes();

}  // namespace

const ConstTitle* ConstTitleGetClientData(u32 index) {
    ASSERTMSG(index < std::size(s_titleClientData), "index < arrsize(s_titleClientData)");
    return &s_titleClientData[index];
}

const ConstHero* ConstHeroGetClientData(u32 index) {
    ASSERTMSG(index < std::size(s_heroClientData), "index < arrsize(s_heroClientData)");
    return &s_heroClientData[index];
}
