// The names of professions and the second texts of chapters.
#include <iterator>

#include "Base/Os/OsErr.h"
#include "Ov/Const/Const.h"

namespace {

constexpr u32 s_charProfession[] = {2040, 2041, 2042, 2043, 2044, 2045, 2046, 2047, 2048, 31548, 31549};
constexpr u32 s_chapterTextB[] = {2153, 2155, 40924, 40926, 57897, 72578};
static_assert(std::size(s_charProfession) == CHAR_PROFESSIONS && std::size(s_chapterTextB) == CHAPTERS);

}  // namespace

u32 ConstCharGetProfessionName(u32 profession) {
    ASSERTMSG(profession < std::size(s_charProfession), "profession < arrsize(s_charProfession)");
    return s_charProfession[profession];
}

u32 ConstChapterGetTextB(u32 chapter) {
    ASSERTMSG(chapter < CHAPTERS, "chapter < CHAPTERS");
    return s_chapterTextB[chapter];
}
