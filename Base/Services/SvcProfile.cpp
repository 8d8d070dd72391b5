/*
 * Keeps settings as sections of keys, each key with a list of text values, and reads and writes
 * them as text files. ProfileAddFile only opens and queues a file; the next call on the profile
 * parses it, in the order of adding, and its values replace earlier ones slot by slot. The parser,
 * the setters and the enumerators share the same tables. Strings handed out point into the store:
 * a value lasts until its slot is overwritten, a name until the profile is destroyed.
 */
#include "Base/Services/SvcProfile.h"

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHash.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"

namespace {

// Owns its name, a StrDup copy held in m_str, and its value texts. A copy of the object would free
// them twice.
struct CProfKey : CHashKeyStrPtrI {
    explicit CProfKey(const wchar* keyName) : CHashKeyStrPtrI(StrDup(keyName)) {}
    ~CProfKey() {
        for (wchar* value : values)
            MemFree(value);
        MemFree(const_cast<wchar*>(m_str));
    }
    const wchar* Name() const { return m_str; }

    // A slot's index is its place in the comma list. Null slots arise when StoreValue writes past
    // the end; an empty place in a file stores an empty string instead.
    TGrowArray<wchar*> values{64};  // null: an empty slot
    THashLink<CProfKey> hashLink;
};

struct CProfSection : CHashKeyStrPtrI {
    explicit CProfSection(const wchar* sectionName) : CHashKeyStrPtrI(StrDup(sectionName)) {}
    ~CProfSection() {
        while (CProfKey* key = keys.Head()) {
            // Unlinked before the delete, because the hash link lives inside the object.
            keys.Remove(key);
            delete key;
        }
        MemFree(const_cast<wchar*>(m_str));
    }
    const wchar* Name() const { return m_str; }

    HASH_DECLARE(CProfKey, CHashKeyStrPtrI, hashLink) keys;
    THashLink<CProfSection> hashLink;
};

class CProfile : public CHandleObject {
public:
    ~CProfile() override {
        while (CProfSection* section = sections.Head()) {
            sections.Remove(section);
            delete section;
        }
        // Files that were queued but never parsed are still open here.
        for (HFile file : pending)
            HandleClose(file);
    }

    HASH_DECLARE(CProfSection, CHashKeyStrPtrI, hashLink) sections;
    // Open files waiting for ParsePending, which closes them.
    TGrowArray<HFile> pending{64};
    // What the store holds, held against the limits on files.
    u32 sectionCount = 0;
    u32 keyCount = 0;
    // Counts slots, null ones included.
    u64 valueCount = 0;
};

// Enumerators hold a counted reference to the profile, so closing the
// profile's handle first leaves them working.
class CProfEnum : public CHandleObject {
public:
    explicit CProfEnum(CProfile* prof) : profile(prof) { profile->m_refCount.fetch_add(1); }
    ~CProfEnum() override {
        // fetch_sub returns the count before the decrement, so 1 means this was the last
        // reference.
        if (profile->m_refCount.fetch_sub(1) == 1)
            delete profile;
    }
    CProfile* profile;
};

class CProfSectionEnum : public CProfEnum {
public:
    explicit CProfSectionEnum(CProfile* prof) : CProfEnum(prof), next(prof->sections.Head()) {}
    // The entry that the next call returns. Entries are removed only when the profile is
    // destroyed, so it stays valid while the reference is held.
    CProfSection* next;
};

class CProfKeyEnum : public CProfEnum {
public:
    CProfKeyEnum(CProfile* prof, CProfSection* sect)
        : CProfEnum(prof), section(sect), next(sect ? sect->keys.Head() : nullptr) {}
    CProfSection* section;  // null: the section is missing
    CProfKey* next;
};

//============================================================================
// Store
//============================================================================
CProfSection* FindOrCreateSection(CProfile* profile, const wchar* sectionStr) {
    ASSERT(sectionStr);
    CProfSection* section = profile->sections.Find(sectionStr);
    if (!section) {
        section = new CProfSection(sectionStr);
        profile->sections.Add(section);
        // Counted here for the parser and the setters alike. The limits are not applied here: the
        // parser asks Room first, while ProfileSetString may go beyond them.
        ++profile->sectionCount;
    }
    return section;
}

CProfKey* FindOrCreateKey(CProfile* profile, CProfSection* section, const wchar* keyStr) {
    ASSERT(keyStr);
    CProfKey* key = section->keys.Find(keyStr);
    if (!key) {
        key = new CProfKey(keyStr);
        section->keys.Add(key);
        ++profile->keyCount;
    }
    return key;
}

void StoreValue(CProfile* profile, CProfKey* key, u32 index, const wchar* value, u32 chars) {
    // With the highest index, index + 1 would wrap to 0.
    ASSERT(index < 0xFFFFFFFFu);
    if (key->values.Count() <= index) {
        // Uses the old count, so it comes before SetCount. A key with one slot that is given index
        // 3 grows by 3, and slots 1 and 2 stay null.
        profile->valueCount += index + 1 - key->values.Count();
        key->values.SetCount(index + 1);  // new slots are null
    }
    // The copy is made before the old text is freed, so value may be the very text it replaces.
    wchar* copy = (wchar*)MEMALLOC(((std::size_t)chars + 1) * sizeof(wchar), 0);
    for (u32 i = 0; i < chars; ++i)
        copy[i] = value[i];
    copy[chars] = 0;
    MemFree(key->values[index]);
    key->values[index] = copy;
}

// Creates nothing: a missing section and a missing key both give null.
CProfKey* FindKey(CProfile* profile, const wchar* sectionStr, const wchar* keyStr) {
    ASSERT(sectionStr);
    ASSERT(keyStr);
    CProfSection* section = profile->sections.Find(sectionStr);
    return section ? section->keys.Find(keyStr) : nullptr;
}

// The slot's text, or null when it is missing or empty.
const wchar* FindSlot(CProfile* profile, const wchar* sectionStr, const wchar* keyStr, u32 index) {
    CProfKey* key = FindKey(profile, sectionStr, keyStr);
    if (!key || index >= key->values.Count())
        return nullptr;
    return key->values[index];
}

//============================================================================
// Parser
//============================================================================
bool IsBlank(wchar ch) {
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
}
bool IsLineEnd(wchar ch) {
    return ch == '\r' || ch == '\n';
}

// A state machine over one text. Names gather in m_buffer and value text in m_value, while
// m_trailing counts the unquoted blanks at the end of the one being gathered, to be cut when it is
// complete. Each file gets a new parser, so a section does not carry over from one file to the
// next.
class CProfParser {
public:
    explicit CProfParser(CProfile* profile) : m_profile(profile) {}

    void Parse(const wchar* text, u32 chars) {
        if (!chars || !text[0])
            return;
        if (text[0] != UNICODE_BOM) {
            LogMsg(LOG_ERROR, u"Profile: Invalid unicode file");
            return;
        }
        State state = LINE_START;
        // Starting behind the mark also keeps text[at - 1] valid. A zero unit ends the text early.
        for (u32 at = 1; at < chars && text[at] && !m_full; ++at) {
            const wchar ch = text[at];
            // A semicolon starts a comment only after a blank or the mark.
            const bool comment = ch == ';' && (IsBlank(text[at - 1]) || text[at - 1] == UNICODE_BOM);
            switch (state) {
            case LINE_START:
                if (comment) {
                    state = COMMENT;
                } else if (ch == '[') {
                    m_buffer.Shrink(0);
                    state = SECTION;
                } else if (!IsBlank(ch)) {
                    m_buffer.Shrink(0);
                    m_buffer.Add(ch);
                    m_trailing = 0;
                    state = KEY;
                }
                break;

            case COMMENT:
                if (IsLineEnd(ch))
                    state = LINE_START;
                break;

            case SECTION:
                // A line end closes the name as well as a bracket does. After the bracket the line
                // may go on with a key, as in "[Audio] volume=5".
                if (ch == ']' || IsLineEnd(ch)) {
                    UseSection(Terminated(m_buffer));
                    state = LINE_START;
                } else {
                    m_buffer.Add(ch);
                }
                break;

            case KEY:
                // A key without "=" is still created, with no values. Blanks before the "=" are
                // cut, those inside the name stay.
                if (comment || IsLineEnd(ch) || ch == '=') {
                    EndKey();
                    if (ch == '=') {
                        m_value.Shrink(0);
                        // A repeated key overwrites from slot 0 and keeps any slots beyond:
                        // "a=1,2,3" followed by "a=9" leaves 9, 2, 3.
                        m_valueNum = 0;
                        m_quoted = false;
                        m_trailing = 0;
                        state = VALUE;
                    } else {
                        state = comment ? COMMENT : LINE_START;
                    }
                } else {
                    m_buffer.Add(ch);
                    m_trailing = IsBlank(ch) ? m_trailing + 1 : 0;
                }
                break;

            case VALUE:
                if (ch == '"') {
                    // The marks themselves are dropped and may stand anywhere in a value, so x",
                    // "y reads as the single value "x, y".
                    m_quoted = !m_quoted;
                } else if (m_quoted) {
                    // Inside quotes, commas, semicolons and line feeds are plain text. Carriage
                    // returns are dropped, so a quoted line break keeps only its line feed.
                    if (ch != '\r')
                        m_value.Add(ch);
                    m_trailing = 0;
                } else if (comment || IsLineEnd(ch)) {
                    // An empty last place stores nothing: "a=" gives no value and "a=1," gives
                    // one. For the same line, "a=1;2" holds "1;2" because no blank precedes the
                    // semicolon, while "a=1 ;2" holds "1".
                    if (m_value.Count())
                        EndValue();
                    state = comment ? COMMENT : LINE_START;
                } else if (ch == ',') {
                    // Stored even when empty, so later values keep their places: "a=1,,3" puts "3"
                    // in slot 2.
                    EndValue();
                } else if (IsBlank(ch)) {
                    // Leading blanks are skipped. Later ones are kept for now, since more text may
                    // follow, and counted so that EndValue can cut them.
                    if (m_value.Count()) {
                        m_value.Add(ch);
                        ++m_trailing;
                    }
                } else {
                    m_value.Add(ch);
                    m_trailing = 0;
                }
                break;
            }
        }

        // The text ended inside a line.
        if (m_full) {
            // The refused name may have left m_key null, so the unfinished line must not be
            // completed.
            return;
        } else if (state == KEY) {
            EndKey();
        } else if (state == VALUE && m_value.Count()) {
            m_trailing = 0;  // a last value keeps its trailing blanks
            EndValue();
        }
    }

private:
    enum State { LINE_START, COMMENT, SECTION, KEY, VALUE };

    static const wchar* Terminated(TGrowArray<wchar>& buffer) {
        // The terminator is added and then taken out of the count, so it sits just behind the text
        // without becoming part of it. The pointer holds until the buffer next changes.
        buffer.Add(0);
        buffer.Shrink(buffer.Count() - 1);
        return buffer.Ptr();
    }

    // False, once with a log line, when the profile already holds the most
    // that files may give it; the rest of the file is then ignored.
    bool Room(u64 held, u32 most, const wchar* what) {
        if (held < most)
            return true;
        LogMsg(LOG_ERROR, u"Profile: A file would make more than %u %s; the rest of it is ignored", most, what);
        // Ends the loop in Parse, which is why the message appears once for a file.
        m_full = true;
        return false;
    }

    void UseSection(const wchar* name) {
        // Looked up before the limit is asked, so a full profile still accepts keys for sections
        // it already has.
        m_section = m_profile->sections.Find(name);
        if (!m_section && Room(m_profile->sectionCount, PROFILE_MAX_SECTIONS, u"sections"))
            m_section = FindOrCreateSection(m_profile, name);
    }

    void EndKey() {
        m_buffer.Shrink(m_buffer.Count() - m_trailing);
        m_trailing = 0;
        // Cleared first, so that a refused key does not leave the previous line's key in use.
        m_key = nullptr;
        // Keys ahead of the first header go to the section with the empty name.
        if (!m_section)
            UseSection(u"");
        if (!m_section)
            return;
        const wchar* name = Terminated(m_buffer);
        m_key = m_section->keys.Find(name);
        if (!m_key && Room(m_profile->keyCount, PROFILE_MAX_KEYS, u"keys"))
            m_key = FindOrCreateKey(m_profile, m_section, name);
    }

    void EndValue() {
        m_value.Shrink(m_value.Count() - m_trailing);
        m_trailing = 0;
        // Replacing an existing slot needs no room; only a new one is held against the limit.
        // m_key is set here, because a refused key stops the parser before any value is read.
        if (m_valueNum < m_key->values.Count() || Room(m_profile->valueCount, PROFILE_MAX_VALUES, u"values"))
            StoreValue(m_profile, m_key, m_valueNum++, m_value.Ptr(), m_value.Count());
        m_value.Shrink(0);
    }

    CProfile* m_profile;
    CProfSection* m_section = nullptr;  // null: the empty name, created on first use
    CProfKey* m_key = nullptr;
    TGrowArray<wchar> m_buffer{128};  // section or key name
    TGrowArray<wchar> m_value{128};
    u32 m_trailing = 0;
    u32 m_valueNum = 0;
    bool m_quoted = false;
    bool m_full = false;  // a limit was reached: the rest of the text is ignored
};

// UTF-16 without a byte-order mark: the text of a profile begins with an ASCII
// unit, so one of the first two bytes is zero, which never happens in the
// narrow text that the file layer widens, nor in either mark.
bool IsUnmarkedUtf16(const u8* p, u32 bytes, bool* bigEndian) {
    // Exactly one zero byte is required: 5B 00 is "[" in little-endian order, 00 5B the same in
    // big-endian.
    if (bytes < 2 || (p[0] == 0) == (p[1] == 0))
        return false;
    *bigEndian = p[0] == 0;
    return true;
}

void ParseFile(CProfile* profile, HFile file) {
    u32 bytes = 0;
    const u8* data = (const u8*)FileLockData(file, &bytes);
    bool bigEndian = false;
    if (!data || !bytes) {
        // An empty file may still have been locked, and then needs its unlock.
        if (data)
            FileUnlockData(file, data);
        return;
    }
    if (bytes > PROFILE_MAX_FILE_BYTES) {
        FileUnlockData(file, data);
        LogMsg(LOG_ERROR, u"Profile: A file of %u bytes is larger than %u bytes; it is not read", bytes,
               (u32)PROFILE_MAX_FILE_BYTES);
        return;
    }
    if (IsUnmarkedUtf16(data, bytes, &bigEndian)) {
        // An odd last byte is ignored.
        const u32 units = bytes / 2;
        TArray<wchar> text;
        text.SetCountExact(units + 1);
        // Parse accepts only text that begins with the mark, so one is put in front.
        text[0] = UNICODE_BOM;
        StrFromUtf16Bytes(text.Ptr() + 1, data, units, bigEndian);
        FileUnlockData(file, data);
        CProfParser(profile).Parse(text.Ptr(), text.Count());
        return;
    }
    FileUnlockData(file, data);
    u32 textBytes = 0;
    // The remaining encodings are left to the file layer, which reports the length in bytes rather
    // than characters.
    const wchar* text = FileLockText(file, &textBytes);
    CProfParser(profile).Parse(text, textBytes / sizeof(wchar));
    FileUnlockData(file, text);
}

void ParsePending(CProfile* profile) {
    // Later files add to and override earlier ones.
    for (HFile file : profile->pending) {
        ParseFile(profile, file);
        HandleClose(file);
    }
    // Emptied so that the next call does not parse and close the same files again.
    profile->pending.Shrink(0);
}

CProfile* GetProfile(HProfile handle) {
    // A handle of another kind of object casts to null and fails the assertion.
    CProfile* profile = dynamic_cast<CProfile*>(HandleGetObject(handle, 0));
    ASSERT(profile);
    // Parsing here lets the callers see the queued files without asking for them.
    ParsePending(profile);
    return profile;
}

//============================================================================
// Numbers
//============================================================================
bool IsTrailingBlank(wchar ch) {
    return (ch >= 9 && ch <= 13) || ch == ' ';
}

template <class T, class F>
T GetNumber(HProfile handle, const wchar* sectionStr, const wchar* keyStr, T def, u32 index, const wchar* typeWord,
            F convert) {
    CProfile* profile = GetProfile(handle);
    const wchar* text = FindSlot(profile, sectionStr, keyStr, index);
    // A missing value is normal and gives the default without a log line.
    if (!text)
        return def;
    const wchar* end = text;
    const T value = convert(text, &end);
    // The converter moves end past what it read, so an unmoved end means there was no number. Text
    // such as "12abc" passes this test, returns 12 and is only logged below.
    if (end == text) {
        LogMsgThrottled(LOG_ERROR, __FILE__, __LINE__, u"The profile string [%s]:%s:'%s' is not a valid %s.",
                        sectionStr, keyStr, text, typeWord);
        return def;
    }
    for (; *end; ++end) {
        if (!IsTrailingBlank(*end)) {
            LogMsgThrottled(LOG_PERF, __FILE__, __LINE__,
                            u"The profile string [%s]:%s:'%s' contains trailing non-whitespace characters.", sectionStr,
                            keyStr, text);
            break;
        }
    }
    return value;
}

void Append(TGrowArray<wchar>* text, const wchar* str) {
    text->Append(str, StrLen(str));
}

// A value the reader would split, cut or trim is written in quotes, so that it
// reads back whole (a quote mark itself cannot be kept either way).
void AppendValue(TGrowArray<wchar>* text, const wchar* value) {
    const u32 chars = StrLen(value);
    // Blanks inside a value survive without quotes, so only the two ends matter here. An empty
    // value is written as nothing.
    bool quote = chars && (value[0] == ' ' || value[0] == '\t' || IsTrailingBlank(value[chars - 1]));
    for (u32 i = 0; i < chars && !quote; ++i)
        quote = value[i] == ',' || value[i] == ';' || value[i] == '\n' || value[i] == '\r';
    if (quote)
        text->Add(u'"');
    text->Append(value, chars);
    if (quote)
        text->Add(u'"');
}

}  // namespace

HProfile ProfileCreate() {
    return HandleCreate(new CProfile, "HProfile", 0, nullptr, nullptr);
}

bool ProfileAddFile(HProfile handle, const wchar* path) {
    // Fetching the profile parses any file queued before, so at most one file waits at a time.
    CProfile* profile = GetProfile(handle);
    ASSERT(path);
    HFile file = FileOpen(path, FILE_OPEN_READ, nullptr);
    if (!file)
        return false;
    profile->pending.Add(file);
    // Tells only that the file opened; its text is judged on the next call, and faults in it are
    // just logged.
    return true;
}

bool ProfileSave(HProfile handle, const wchar* path) {
    CProfile* prof = dynamic_cast<CProfile*>(HandleGetObject(handle, 0));
    ASSERT(prof);
    ASSERT(path);
    // Done before the target is opened for writing, because the target may itself be a queued file
    // that has not been read yet.
    ParsePending(prof);
    HFile file = FileOpen(path, FILE_OPEN_WRITE, nullptr);
    if (!file)
        return false;

    TGrowArray<wchar> text;
    text.Grow(65536, 0);
    text.Add(UNICODE_BOM);
    for (CProfSection* section = prof->sections.Head(); section; section = prof->sections.Next(section)) {
        // The section with the empty name is written as "[]" and reads back under the same name.
        Append(&text, u"[");
        Append(&text, section->Name());
        Append(&text, u"]\r\n");
        for (CProfKey* key = section->keys.Head(); key; key = section->keys.Next(key)) {
            Append(&text, key->Name());
            Append(&text, u"=");
            for (u32 i = 0; i < key->values.Count(); ++i) {
                if (i)
                    Append(&text, u",");
                // A null slot leaves its place between the commas empty. It reads back as an empty
                // string, or not at all when it is the last one.
                if (key->values[i])
                    AppendValue(&text, key->values[i]);
            }
            Append(&text, u"\r\n");
        }
        Append(&text, u"\r\n");
    }

    // Little-endian on disk whatever the host.
    TArray<u8> bytes;
    bytes.SetCountExact(text.Count() * 2);
    for (u32 i = 0; i < text.Count(); ++i) {
        bytes[2 * i] = (u8)text[i];
        bytes[2 * i + 1] = (u8)(text[i] >> 8);
    }
    FileWrite(file, bytes.Ptr(), bytes.Count());
    HandleClose(file);
    return true;
}

const wchar* ProfileGetString(HProfile handle, const wchar* sectionStr, const wchar* keyStr, const wchar* def,
                              u32 index) {
    CProfile* profile = GetProfile(handle);
    const wchar* text = FindSlot(profile, sectionStr, keyStr, index);
    // An empty text counts as missing, so a caller cannot tell the two apart unless def is
    // distinctive.
    return text && *text ? text : def;
}

i32 ProfileGetInt(HProfile profile, const wchar* sectionStr, const wchar* keyStr, i32 def, u32 index) {
    return GetNumber<i32>(profile, sectionStr, keyStr, def, index, u"integer",
                          [](const wchar* text, const wchar** end) { return StrToInt(text, end, 0); });
}

u32 ProfileGetUint(HProfile profile, const wchar* sectionStr, const wchar* keyStr, u32 def, u32 index) {
    return GetNumber<u32>(profile, sectionStr, keyStr, def, index, u"unsigned integer",
                          [](const wchar* text, const wchar** end) { return StrToUnsigned(text, end, 0); });
}

float ProfileGetFloat(HProfile profile, const wchar* sectionStr, const wchar* keyStr, float def, u32 index) {
    return GetNumber<float>(profile, sectionStr, keyStr, def, index, u"float",
                            [](const wchar* text, const wchar** end) { return StrToFloat(text, end); });
}

u32 ProfileGetValueCount(HProfile handle, const wchar* sectionStr, const wchar* keyStr) {
    CProfile* profile = GetProfile(handle);
    CProfKey* key = FindKey(profile, sectionStr, keyStr);
    // Counts null and empty slots too, so it bounds the index but does not promise a text at each.
    return key ? key->values.Count() : 0;
}

void ProfileSetString(HProfile handle, const wchar* sectionStr, const wchar* keyStr, const wchar* valuestr,
                      u32 index) {
    // Queued files are parsed first, so the new value wins over theirs; a file added afterwards
    // can still replace it.
    CProfile* profile = GetProfile(handle);
    ASSERT(sectionStr);
    ASSERT(keyStr);
    ASSERT(valuestr);
    CProfKey* key = FindOrCreateKey(profile, FindOrCreateSection(profile, sectionStr), keyStr);
    StoreValue(profile, key, index, valuestr, StrLen(valuestr));
}

void ProfileSetUint(HProfile profile, const wchar* sectionStr, const wchar* keyStr, u32 value, u32 index) {
    // The largest value, 4294967295, takes ten digits and the terminator.
    wchar text[16];
    StrPrintf(text, arrsize(text), u"%u", value);
    ProfileSetString(profile, sectionStr, keyStr, text, index);
}

HProfSectionEnum ProfileSectionEnumCreate(HProfile handle) {
    CProfile* prof = dynamic_cast<CProfile*>(HandleGetObject(handle, 0));
    ASSERT(prof);
    // Parsed before the enumerator takes the head of the table, so that sections from queued files
    // are included.
    ParsePending(prof);
    return HandleCreate(new CProfSectionEnum(prof), "HProfSectionEnum", 0, nullptr, nullptr);
}

const wchar* ProfileSectionEnumNext(HProfSectionEnum handle) {
    CProfSectionEnum* enumerator = dynamic_cast<CProfSectionEnum*>(HandleGetObject(handle, 0));
    ASSERT(enumerator);
    CProfSection* section = enumerator->next;
    // The end is stable: further calls return null again.
    if (!section)
        return nullptr;
    enumerator->next = enumerator->profile->sections.Next(section);
    return section->Name();
}

HProfKeyEnum ProfileKeyEnumCreate(HProfile handle, const wchar* sectionStr) {
    CProfile* prof = dynamic_cast<CProfile*>(HandleGetObject(handle, 0));
    ASSERT(prof);
    ASSERT(sectionStr);
    ParsePending(prof);
    CProfSection* section = prof->sections.Find(sectionStr);
    // A missing section still gives a valid handle, whose first Next call returns null.
    return HandleCreate(new CProfKeyEnum(prof, section), "HProfKeyEnum", 0, nullptr, nullptr);
}

const wchar* ProfileKeyEnumNext(HProfKeyEnum handle) {
    CProfKeyEnum* enumerator = dynamic_cast<CProfKeyEnum*>(HandleGetObject(handle, 0));
    ASSERT(enumerator);
    CProfKey* key = enumerator->next;
    if (!key)
        return nullptr;
    // A non-null key implies that the section was found, so it needs no test.
    enumerator->next = enumerator->section->keys.Next(key);
    return key->Name();
}
