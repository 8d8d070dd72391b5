// The shared sound-name table. Names fold only ASCII letters, as StrCmpI
// compares them, so the key is the name with A-Z lowered.
#include <string>
#include <unordered_map>

#include "Base/Os/OsErr.h"
#include "Engine/Map/Sound/Private/MapSndPrivate.h"

namespace {

struct NameNode {
    std::u16string text;  // the first spelling interned
    u32 refs = 0;
};

std::unordered_map<std::u16string, NameNode>& Table() {
    static std::unordered_map<std::u16string, NameNode> s_table;
    return s_table;
}

std::u16string Key(const wchar* name) {
    std::u16string key(name);
    for (char16_t& c : key)
        if (c >= u'A' && c <= u'Z')
            c = (char16_t)(c + 32);
    return key;
}

}  // namespace

const wchar* MapSndNameIntern(const wchar* name) {
    ASSERT(name);
    NameNode& node = Table()[Key(name)];
    if (!node.refs)
        node.text = name;
    ++node.refs;
    return node.text.c_str();
}

void MapSndNameRelease(const wchar* name) {
    if (!name)
        return;
    auto it = Table().find(Key(name));
    ASSERT(it != Table().end() && it->second.refs);
    if (!--it->second.refs)
        Table().erase(it);
}

u32 MapSndNameCount() {
    return (u32)Table().size();
}
