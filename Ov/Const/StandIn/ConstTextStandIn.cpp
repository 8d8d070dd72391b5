// Until the string files are built every constant string is empty.
#include "Ov/Const/Const.h"

namespace {

struct EmptyTable {
    const wchar* strings[CONST_TEXT_STRINGS];
    constexpr EmptyTable() : strings() {
        for (const wchar*& string : strings)
            string = u"";
    }
};

constexpr EmptyTable s_table;

}  // namespace

const wchar* const* ConstTextGetTable() {
    return s_table.strings;
}
