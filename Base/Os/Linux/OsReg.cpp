// Registry keys and values kept in the user's settings file. The file is
// small, so every call reads it whole and every change writes it whole
// (privately, through a rename): a failed write never loses what it held.
// A key exists while it has a line or a subkey. Lines: "K<tab>key", "S<tab>key<tab>name<tab>text", "D<tab>key<tab>name<tab>number",
// with '\', tab, CR and LF escaped inside fields.
#include "Base/Os/OsReg.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Os/OsPath.h"
#include "Base/Os/OsProcess.h"
#include "Base/Os/OsSafeFile.h"
#include "Base/Private/OsPathUtf8.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"

struct OsRegKeyRec {
    std::u16string path;  // components joined by '\'; empty for a root
    bool machine;
};

static OsRegKeyRec s_currentUser{u"", false};
static OsRegKeyRec s_localMachine{u"", true};
const HKEY HKEY_CURRENT_USER = &s_currentUser;
const HKEY HKEY_LOCAL_MACHINE = &s_localMachine;

namespace {

struct Entry {
    char kind;  // 'K', 'S' or 'D'
    std::u16string key;
    std::u16string name;
    std::u16string text;
    u32 number;
};

std::mutex s_regLock;
// Whether the last read found settings it may not use: the writes that follow
// would replace them with what little they add, so they are refused too.
bool s_refused = false;
// The refusal last said on standard error: each is said there once, as the
// file is read again for every call.
std::string s_told;

bool IsRoot(HKEY key) {
    return key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE;
}

std::string SettingsPath() {
    wchar dir[MAX_PATH];
    PathGetConfigDir(dir, MAX_PATH);
    return OsPathToUtf8(dir) + "Settings";
}

// A refusal that drops the settings is said on standard error as well as in
// the log: without them the program may fail in ways that do not name them
// (a missing certificate setting fails the login).
void TellRefused(const std::string& why) {
    if (why == s_told)
        return;
    s_told = why;
    std::fprintf(stderr, "%s: the settings were not read and are not used: %s\n", OsGetAppCaption(), why.c_str());
    std::fflush(stderr);
}

// Whether the settings folder may hold them: settings that another user could
// have written (the install record among them) are neither read nor written,
// and each refused read or write says so. Each reads the file whole, so they
// are few, and one said before the log file opens is not the only one.
bool SettingsFolderUsable(const std::string& path) {
    const u32 refusal = OsCheckPrivateFolder(path.substr(0, path.rfind('/')).c_str());
    if (refusal == OS_PRIVATE_OK || refusal == OS_PRIVATE_FAILED)
        return true;  // a missing folder holds nothing to read, and a write says why it fails
    OsLogPrivateRefusal(path.c_str(), refusal, 0);
    char why[512];
    OsPrivateRefusalText(why, sizeof(why), path.c_str(), refusal, 0);
    TellRefused(why);
    return false;
}

// Settings hold no secret: others may read the file, but only the user may
// have written it.
void TellFileRefused(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return;
    char why[512];
    std::snprintf(why, sizeof(why), "%s belongs to another user or others may write to it (mode %03o)",
                  path.c_str(), (unsigned)(st.st_mode & 0777));
    TellRefused(why);
}

// Components joined by '\', without empty components; false for an empty name.
bool NormaliseKey(const wchar* name, std::u16string* out) {
    out->clear();
    for (const wchar* p = name; *p; ++p) {
        if (*p == u'\\' || *p == u'/') {
            if (!out->empty() && out->back() != u'\\')
                out->push_back(u'\\');
        } else {
            out->push_back(*p);
        }
    }
    if (!out->empty() && out->back() == u'\\')
        out->pop_back();
    return !out->empty() && out->size() < OS_REG_KEY_CHARS;
}

bool SameText(const std::u16string& a, const std::u16string& b) {
    return a.size() == b.size() && !StrCmpI(a.c_str(), b.c_str());
}

std::string Escape(const std::u16string& field) {
    std::string utf8(StrUtf8Bytes(field.c_str()), '\0');
    StrToUtf8(utf8.data(), field.c_str(), (unsigned)utf8.size());
    utf8.resize(StrLenA(utf8.c_str()));
    std::string out;
    for (char c : utf8) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

bool Unescape(const std::string& field, std::u16string* out) {
    std::string raw;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            raw += field[i];
            continue;
        }
        if (++i == field.size())
            return false;
        switch (field[i]) {
        case '\\': raw += '\\'; break;
        case 't': raw += '\t'; break;
        case 'n': raw += '\n'; break;
        case 'r': raw += '\r'; break;
        default: return false;
        }
    }
    std::vector<wchar> wide(raw.size() + 1);
    StrFromUtf8N(wide.data(), raw.c_str(), (unsigned)wide.size(), (unsigned)raw.size());
    *out = wide.data();
    return true;
}

bool ParseLine(const std::string& line, Entry* entry) {
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == '\t')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    if (fields[0].size() != 1)
        return false;
    entry->kind = fields[0][0];
    entry->number = 0;
    const std::size_t want = entry->kind == 'K' ? 2 : entry->kind == 'S' || entry->kind == 'D' ? 4 : 0;
    std::u16string key;
    if (!want || fields.size() != want || !Unescape(fields[1], &key) || !NormaliseKey(key.c_str(), &entry->key))
        return false;
    if (entry->kind == 'K')
        return true;
    if (!Unescape(fields[2], &entry->name))
        return false;
    if (entry->kind == 'S')
        return Unescape(fields[3], &entry->text);
    const char* end = nullptr;
    entry->number = StrToUnsignedA(fields[3].c_str(), &end, 10);
    return !fields[3].empty() && end && !*end;
}

// What the file holds; a line that cannot be read is left out with a log line,
// the rest is kept.
std::vector<Entry> Load() {
    std::vector<Entry> entries;
    const std::string path = SettingsPath();
    s_refused = false;
    if (!SettingsFolderUsable(path))
        return entries;
    wchar wide[MAX_PATH];
    OsPathFromUtf8(wide, path.c_str(), MAX_PATH);
    OsFileData file{};
    const u32 read = OsReadFileWhole(wide, OS_READ_NO_FOLLOW | OS_READ_OWN, OS_REG_SETTINGS_MAX_BYTES, &file);
    s_refused = read == OS_READ_NOT_PRIVATE;
    if (s_refused)
        TellFileRefused(path);
    else
        s_told.clear();
    if (read != OS_READ_OK)
        return entries;
    std::string text(reinterpret_cast<const char*>(file.data), file.bytes);
    MemFree(file.data);
    unsigned lineNo = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        ++lineNo;
        if (line.empty() || line[0] == '#')
            continue;
        Entry entry;
        if (ParseLine(line, &entry))
            entries.push_back(std::move(entry));
        else
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Settings: line %u of %s is not a setting; it is dropped",
                             lineNo, path.c_str());
    }
    return entries;
}

bool Save(const std::vector<Entry>& entries) {
    const std::string path = SettingsPath();
    if (s_refused || !SettingsFolderUsable(path))
        return false;
    wchar wide[MAX_PATH];
    OsPathFromUtf8(wide, path.c_str(), MAX_PATH);
    if (entries.empty())
        return OsDeleteFile(wide) || errno == ENOENT;
    std::string text = "# Orvane settings\n";
    for (const Entry& e : entries) {
        text += e.kind;
        text += '\t' + Escape(e.key);
        if (e.kind == 'S')
            text += '\t' + Escape(e.name) + '\t' + Escape(e.text);
        else if (e.kind == 'D')
            text += '\t' + Escape(e.name) + '\t' + std::to_string(e.number);
        text += '\n';
    }
    if (text.size() > OS_REG_SETTINGS_MAX_BYTES || !OsWriteWholeFile(wide, text.data(), (u32)text.size())) {
        LogMsgA(LOG_ERROR, "Settings: %s could not be written", path.c_str());
        return false;
    }
    return true;
}

bool IsSubkey(const std::u16string& key, const std::u16string& parent) {
    return key.size() > parent.size() && key[parent.size()] == u'\\' &&
           !StrCmpI(key.c_str(), parent.c_str(), (unsigned)parent.size());
}

// A key exists while it has a line of its own or a subkey: parents need no line.
bool KeyExists(const std::vector<Entry>& entries, const std::u16string& key) {
    for (const Entry& e : entries) {
        if ((e.kind == 'K' && SameText(e.key, key)) || IsSubkey(e.key, key))
            return true;
    }
    return false;
}

Entry* FindValue(std::vector<Entry>& entries, const std::u16string& key, const wchar* name) {
    for (Entry& e : entries) {
        if (e.kind != 'K' && SameText(e.key, key) && !StrCmpI(e.name.c_str(), name))
            return &e;
    }
    return nullptr;
}

HKEY OpenKey(HKEY root, const wchar* keyName, bool create) {
    ASSERTMSG(keyName, "keyName");
    ASSERTMSG(root, "key");
    std::u16string path;
    if (root->machine || !NormaliseKey(keyName, &path))
        return nullptr;
    if (!IsRoot(root))
        path = root->path + u"\\" + path;
    std::lock_guard<std::mutex> guard(s_regLock);
    std::vector<Entry> entries = Load();
    if (!KeyExists(entries, path)) {
        if (!create)
            return nullptr;
        entries.push_back(Entry{'K', path, u"", u"", 0});
        if (!Save(entries))
            return nullptr;
    }
    return new OsRegKeyRec{path, false};
}

bool SetValue(HKEY key, const wchar* valueName, char kind, const wchar* text, u32 number) {
    if (!key || IsRoot(key))
        return false;
    const wchar* name = valueName ? valueName : u"";
    std::lock_guard<std::mutex> guard(s_regLock);
    std::vector<Entry> entries = Load();
    if (!KeyExists(entries, key->path))
        entries.push_back(Entry{'K', key->path, u"", u"", 0});
    Entry* entry = FindValue(entries, key->path, name);
    if (!entry) {
        entries.push_back(Entry{kind, key->path, name, u"", 0});
        entry = &entries.back();
    }
    entry->kind = kind;
    entry->text = text ? text : u"";
    entry->number = number;
    return Save(entries);
}

}  // namespace

HKEY OsRegOpenKey(HKEY root, const wchar* keyName, u32) {
    return OpenKey(root, keyName, false);
}

HKEY OsRegCreateKey(HKEY root, const wchar* keyName, u32) {
    return OpenKey(root, keyName, true);
}

void OsRegCloseKey(HKEY key) {
    if (key && !IsRoot(key))
        delete key;
}

int OsRegDeleteKey(HKEY root, const wchar* keyName) {
    ASSERTMSG(keyName, "keyName");
    ASSERTMSG(root, "key");
    std::u16string path;
    if (root->machine || !NormaliseKey(keyName, &path))
        return ENOENT;
    if (!IsRoot(root))
        path = root->path + u"\\" + path;
    std::lock_guard<std::mutex> guard(s_regLock);
    std::vector<Entry> entries = Load();
    if (!KeyExists(entries, path))
        return ENOENT;
    bool subkeys = false, values = false;
    std::vector<Entry> kept;
    for (Entry& e : entries) {
        subkeys = subkeys || IsSubkey(e.key, path);
        values = values || (e.kind != 'K' && SameText(e.key, path));
        if (!SameText(e.key, path))
            kept.push_back(std::move(e));
    }
    if (subkeys) {
        // The key stays as its subkeys' parent; a line of its own without values is not needed.
        if (!values && kept.size() != entries.size())
            Save(kept);
        return ENOTEMPTY;
    }
    return Save(kept) ? 0 : EIO;
}

void OsRegDeleteValue(HKEY key, const wchar* valueName) {
    if (!key || IsRoot(key))
        return;
    std::lock_guard<std::mutex> guard(s_regLock);
    std::vector<Entry> entries = Load();
    const wchar* name = valueName ? valueName : u"";
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->kind != 'K' && SameText(it->key, key->path) && !StrCmpI(it->name.c_str(), name)) {
            entries.erase(it);
            Save(entries);
            return;
        }
    }
}

void OsRegGetString(HKEY key, const wchar* valueName, unsigned chars, wchar* dest) {
    if (!chars)
        return;
    dest[0] = 0;
    if (!key || IsRoot(key))
        return;
    std::lock_guard<std::mutex> guard(s_regLock);
    std::vector<Entry> entries = Load();
    if (const Entry* e = FindValue(entries, key->path, valueName ? valueName : u""); e && e->kind == 'S')
        StrCopy(dest, e->text.c_str(), chars);
}

u32 OsRegGetDword(HKEY key, const wchar* valueName, u32* out) {
    if (!key)
        return 0;
    *out = 0;
    if (IsRoot(key))
        return 0;
    std::lock_guard<std::mutex> guard(s_regLock);
    std::vector<Entry> entries = Load();
    const Entry* e = FindValue(entries, key->path, valueName ? valueName : u"");
    if (!e || e->kind != 'D')
        return 0;
    *out = e->number;
    return 1;
}

bool OsRegSetString(HKEY key, const wchar* valueName, const wchar* text) {
    return SetValue(key, valueName, 'S', text, 0);
}

bool OsRegSetDword(HKEY key, const wchar* valueName, u32 value) {
    return SetValue(key, valueName, 'D', nullptr, value);
}

u32 OsRegGetSettingsDword(const wchar* valueName, u32 fallback) {
    u32 value = 0;
    if (HKEY key = OsRegOpenKey(HKEY_CURRENT_USER, OS_SETTINGS_KEY, KEY_READ)) {
        OsRegGetDword(key, valueName, &value);
        OsRegCloseKey(key);
    }
    return value ? value : fallback;
}

void OsRegGetProgramString(const wchar* program, const wchar* valueName, wchar* dest, unsigned chars) {
    ASSERT(chars);
    dest[0] = 0;
    wchar keyName[OS_REG_KEY_CHARS];
    StrPrintf(keyName, arrsize(keyName), u"Software\\%s", program);
    HKEY key = OsRegOpenKey(HKEY_LOCAL_MACHINE, keyName, KEY_READ);
    if (!key)
        key = OsRegOpenKey(HKEY_CURRENT_USER, keyName, KEY_READ);
    if (!key)
        return;
    OsRegGetString(key, valueName, chars, dest);
    OsRegCloseKey(key);
}
