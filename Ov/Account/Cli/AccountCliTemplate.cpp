// The template store: the player's template files under the data folder,
// one template code per file, with small ids for the UI.
#include "AccountCliTemplate.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "AccountCliContext.h"
#include "AccountTemplateCode.h"
#include "Base/Os/OsErr.h"
#include "Base/Os/OsPath.h"
#include "Base/Os/OsSafeFile.h"
#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Frame/FrameMsg.h"

namespace {

// Keeps an index of template files in memory and reads a file's code only when it is asked for.
// Load scans a type's folder; the enumerations then walk the ids upwards, and GetSkill or GetEquip
// decodes a file and keeps the result in its record. An id manager owns each record and a table
// finds it by type, store and lower-cased name, so the two must change together. Save writes the
// file before the record is added or updated, and Rename is a save under the new name followed by
// a delete. The free functions at the end are the interface for other modules.
const wchar* const s_directory[] = {u"Templates/Skills", u"Templates/Equipment"};
static_assert(std::size(s_directory) == ACCOUNT_TEMPLATE_TYPES);

// Names in the index carry no extension: the scan strips it, and it is added again wherever a disk
// path is built.
constexpr wchar EXTENSION[] = u".txt";
// A template file is a code of a few dozen characters; anything much longer
// is not one.
constexpr u32 TEMPLATE_FILE_MAX_BYTES = 4096;

// The value travels in the pointer argument itself, so a receiver must cast it back and never
// dereference it.
void Broadcast(u32 msgId, u32 value) {
    FrameBroadcastMessage(msgId, (const void*)(uintptr_t)value, nullptr);
}

// Names compare ignoring ASCII case only.
std::u16string Key(const std::u16string& name, u32 store, u32 type) {
    // Type and store come first as one character each, so equal names of different types stay
    // apart: type 1, store 0 and "Old\Bar" give "10old\bar".
    std::u16string key;
    key.reserve(name.size() + 2);
    key += (wchar)(u'0' + type);
    key += (wchar)(u'0' + store);
    for (wchar ch : name)
        key += (ch >= u'A' && ch <= u'Z') ? (wchar)(ch - u'A' + u'a') : ch;
    return key;
}

bool IsDropped(wchar ch) {
    static constexpr wchar DROPPED[] = u".*:/<>|\"?";
    // The end is moved back by one to leave out the literal's terminating zero. "\" is not in the
    // list because it separates folders in a name.
    return ch < 32 || std::find(std::begin(DROPPED), std::end(DROPPED) - 1, ch) != std::end(DROPPED) - 1;
}

// "\" separates folders in names and "/" on disk.
std::u16string ToDiskPath(const std::u16string& name) {
    std::u16string path = name;
    std::replace(path.begin(), path.end(), u'\\', u'/');
    return path;
}

std::string ToUtf8(const std::u16string& path) {
    // One UTF-16 unit needs at most 3 bytes in UTF-8, so a path shorter than MAX_PATH fits with
    // its terminator. Save checks that length before it calls this.
    char narrow[MAX_PATH * 3 + 1];
    StrToUtf8(narrow, path.c_str(), sizeof(narrow));
    return narrow;
}

// Does the path match filterPath: holds it, and no "\" follows its first
// occurrence.
bool InFilter(const std::u16string& path, const wchar* filterPath) {
    // This limits a listing to one folder level: "Old\" matches "Old\Bar" but not "Old\More\Bar".
    // An empty filter matches the names that lie in no subfolder.
    const size_t at = path.find(filterPath);
    return at != std::u16string::npos && path.find(u'\\', at + StrLen(filterPath)) == std::u16string::npos;
}

// The paths below folder, relative to it with "\" between folders, in order.
std::vector<std::u16string> FindRelative(const std::u16string& folder, const wchar* pattern, u32 flags) {
    TGrowArray<PathFindFilesRecord> found;
    PathFindFiles(&found, (folder + u"/" + pattern).c_str(), flags | PATH_FIND_RECURSE);
    std::vector<std::u16string> paths;
    const std::u16string prefix = folder + u"/";
    for (u32 i = 0; i < found.Count(); ++i) {
        std::u16string path = found[i].path;
        // A path without the prefix is skipped, because erasing the prefix's length would cut into
        // its name.
        if (path.compare(0, prefix.size(), prefix))
            continue;
        path.erase(0, prefix.size());
        std::replace(path.begin(), path.end(), u'/', u'\\');
        paths.push_back(std::move(path));
    }
    // Sorted so that the records are added in a repeatable order, whatever order the file system
    // gives.
    std::sort(paths.begin(), paths.end());
    return paths;
}

}  // namespace

// Turns player input or a scanned path into the form the index uses. For example "  ..\Old/Bar? "
// becomes "OldBar": the leading blanks, dots and separator are skipped, "/" and "?" are dropped
// and the last blank is trimmed. The result can be empty, which callers must test for.
std::u16string AccountCliTemplateCleanName(const wchar* name) {
    while (*name && *name <= 32)
        ++name;
    while (*name == u'.')
        ++name;
    std::u16string clean;
    // The limit counts kept characters, so at most 259 remain and a terminator still fits in
    // ACCOUNT_TEMPLATE_PATH_CHARS.
    for (; *name && clean.size() < ACCOUNT_TEMPLATE_PATH_CHARS - 1; ++name) {
        if (IsDropped(*name))
            continue;
        // Separators only between folder names: none leads, so that no name
        // leaves its type folder, and none doubles or ends a name, so that a
        // name reads back the same from a scan of the folder.
        if (*name == u'\\' && (clean.empty() || clean.back() == u'\\'))
            continue;
        clean += *name;
    }
    while (!clean.empty() && (clean.back() <= 32 || clean.back() == u'\\'))
        clean.pop_back();
    return clean;
}

// With nothing loaded yet, this only sets the state of each type to 0.
AcctCliTemplate::AcctCliTemplate() {
    Clear();
}

// Templates still loaded are broadcast as removed here too, as in an ordinary unload.
AcctCliTemplate::~AcctCliTemplate() {
    Clear();
}

std::u16string AcctCliTemplate::GetFolder(u32 type) {
    ASSERTMSG(type < std::size(s_directory), "type < arrsize(s_directory)");
    wchar root[MAX_PATH];
    // Gives an empty string to start from if the call writes nothing.
    root[0] = 0;
    PathGetDataDir(root, std::size(root));
    // No separator is added here, so the data folder's path has to end with one.
    return std::u16string(root) + s_directory[type];
}

// An id that is no longer valid stops at the assertion and does not come back as null. The pointer
// holds until the record is destroyed.
AcctTemplateRecord* AcctCliTemplate::GetRecord(u32 templateId) const {
    ASSERTMSG(m_templateIdManager.Validate(templateId), "m_templateIdManager.Validate(templateId)");
    return m_templateIdManager.Get(templateId);
}

AcctTemplateDir* AcctCliTemplate::GetDir(u32 dirId) const {
    ASSERTMSG(m_templateDirIdManager.Validate(dirId), "m_templateDirIdManager.Validate(dirId)");
    return m_templateDirIdManager.Get(dirId);
}

AcctTemplateRecord* AcctCliTemplate::Find(const std::u16string& name, u32 store, u32 type) const {
    const auto it = m_templateTable.find(Key(name, store, type));
    return it == m_templateTable.end() ? nullptr : m_templateIdManager.Get(it->second);
}

// The name must already be clean and not in the table: a second record under the same key would
// take over the entry and leave the first reachable only by id. Callers look with Find first.
// Nothing is broadcast here, so that a scan stays silent.
AcctTemplateRecord* AcctCliTemplate::Add(const std::u16string& name, u32 store, u32 type) {
    auto owned = std::make_unique<AcctTemplateRecord>();
    AcctTemplateRecord* record = owned.get();
    record->name = name;
    record->store = store;
    record->type = type;
    record->skill = {};
    record->equip = {};
    // The manager takes ownership; the plain pointer stays good because the move transfers the
    // object without relocating it.
    record->id = m_templateIdManager.New(std::move(owned));
    m_templateTable[Key(name, store, type)] = record->id;
    return record;
}

void AcctCliTemplate::Destroy(AcctTemplateRecord* record) {
    // The id is copied and the key built while the record exists, since Delete frees it. The
    // broadcast comes last, so its receivers can use the id to drop their own entries but not to
    // query the template.
    const u32 id = record->id;
    m_templateTable.erase(Key(record->name, record->store, record->type));
    m_templateIdManager.Delete(id);
    Broadcast(UI_MSG_TEMPLATE_REMOVED, id);
}

//============================================================================
// Loading
//============================================================================
void AcctCliTemplate::Load(u32 type) {
    ASSERTMSG(type < std::size(m_state), "type < arrsize(m_state)");
    // Returns both while a scan is running (1) and when it has finished (2). Files added to the
    // folder later are therefore not seen until the type is unloaded and loaded again.
    if (m_state[type])
        return;
    m_state[type] = 1;
    ScanFolders(type);
    ScanFiles(type);
    m_state[type] = 2;
    Broadcast(UI_MSG_TEMPLATE_LOADED, type);
}

bool AcctCliTemplate::IsReady(u32 type) const {
    ASSERTMSG(type < std::size(m_state), "type < arrsize(m_state)");
    return m_state[type] == 2;
}

void AcctCliTemplate::ScanFolders(u32 type) {
    for (const std::u16string& path : FindRelative(GetFolder(type), u"*", PATH_FIND_DIRS)) {
        const std::u16string clean = AccountCliTemplateCleanName(path.c_str());
        if (clean.empty())
            continue;
        // Folders belong to no store, so a fixed 0 fills that place in the key. Two folders whose
        // clean names differ only in case share one entry, under the path that sorts first.
        const std::u16string key = Key(clean, 0, type);
        if (m_dirTable.count(key))
            continue;
        auto dir = std::make_unique<AcctTemplateDir>();
        AcctTemplateDir* record = dir.get();
        record->path = clean;
        record->type = type;
        record->id = m_templateDirIdManager.New(std::move(dir));
        m_dirTable[key] = record->id;
    }
}

void AcctCliTemplate::ScanFiles(u32 type) {
    switch (type) {
        case ACCOUNT_TEMPLATE_TYPE_SKILL:
        case ACCOUNT_TEMPLATE_TYPE_EQUIP:
            break;
        default:
            ErrFatal("No valid case for switch variable 'type'", __FILE__, __LINE__);
    }
    const u32 extensionChars = StrLen(EXTENSION);
    for (std::u16string path : FindRelative(GetFolder(type), u"*.txt", PATH_FIND_FILES)) {
        // "Old\Bar.txt" becomes "Old\Bar". The minimum keeps the subtraction from wrapping on a
        // path shorter than the extension.
        path.erase(path.size() - std::min<size_t>(path.size(), extensionChars));
        const std::u16string clean = AccountCliTemplateCleanName(path.c_str());
        // Find also skips records that a save added before the type was loaded, so they do not
        // appear twice.
        if (clean.empty() || Find(clean, ACCOUNT_TEMPLATE_STORE_LOCAL, type))
            continue;
        Add(clean, ACCOUNT_TEMPLATE_STORE_LOCAL, type);
    }
}

void AcctCliTemplate::Unload(u32 type) {
    ASSERTMSG(type < ACCOUNT_TEMPLATE_TYPES, "type < ACCOUNT_TEMPLATE_TYPES");
    // Ids start at 1, since 0 means no entry to the enumerations. Deleted ids leave gaps, hence
    // the null test.
    for (u32 id = 1; id < m_templateDirIdManager.Count(); ++id) {
        AcctTemplateDir* dir = m_templateDirIdManager.Get(id);
        if (!dir || dir->type != type)
            continue;
        // The table entry goes first because its key is built from the path that the next line
        // frees.
        m_dirTable.erase(Key(dir->path, 0, type));
        m_templateDirIdManager.Delete(id);
    }
    for (u32 id = 1; id < m_templateIdManager.Count(); ++id) {
        AcctTemplateRecord* record = m_templateIdManager.Get(id);
        if (record && record->type == type && record->store == ACCOUNT_TEMPLATE_STORE_LOCAL)
            Destroy(record);
    }
    // Back to 0, so that the next Load scans again.
    m_state[type] = 0;
}

void AcctCliTemplate::Clear() {
    for (u32 type = 0; type < ACCOUNT_TEMPLATE_TYPES; ++type)
        Unload(type);
}

//============================================================================
// Enumeration and queries
//============================================================================
bool AcctCliTemplate::DirEnum(u32 type, const wchar* filterPath, u32* dirId) const {
    ASSERTMSG(dirId, "dirId");
    ASSERTMSG(filterPath, "filterPath");
    // A non-zero id must still be valid and of this type, so the entry returned last must not be
    // removed before the next call. Start with 0 and pass back each returned id; at the end it is
    // 0 again.
    if (*dirId)
        ASSERTMSG(GetDir(*dirId)->type == type, "record->type == type");
    for (u32 id = *dirId + 1; id < m_templateDirIdManager.Count(); ++id) {
        const AcctTemplateDir* dir = m_templateDirIdManager.Get(id);
        if (dir && dir->type == type && InFilter(dir->path, filterPath)) {
            *dirId = id;
            return true;
        }
    }
    *dirId = 0;
    return false;
}

bool AcctCliTemplate::EnumInDir(u32 type, const wchar* filterPath, u32* templateId) const {
    ASSERTMSG(templateId, "templateId");
    ASSERTMSG(filterPath, "filterPath");
    if (*templateId) {
        const AcctTemplateRecord* record = GetRecord(*templateId);
        ASSERTMSG(record->type == type, "record->type == type");
        ASSERTMSG(record->store == ACCOUNT_TEMPLATE_STORE_LOCAL, "record->store == store");
    }
    // Continues after the id given, by the same protocol as DirEnum, so removed templates are
    // passed over and one added under a higher id still turns up.
    for (u32 id = *templateId + 1; id < m_templateIdManager.Count(); ++id) {
        const AcctTemplateRecord* record = m_templateIdManager.Get(id);
        if (record && record->type == type && record->store == ACCOUNT_TEMPLATE_STORE_LOCAL &&
            InFilter(record->name, filterPath)) {
            *templateId = id;
            return true;
        }
    }
    *templateId = 0;
    return false;
}

// Gives the whole path below the type's folder, unlike GetName, which leaves the folders out.
const wchar* AcctCliTemplate::DirGetName(u32 dirId) const {
    return GetDir(dirId)->path.c_str();
}

const wchar* AcctCliTemplate::GetName(u32 templateId) const {
    const std::u16string& name = GetRecord(templateId)->name;
    const size_t slash = name.rfind(u'\\');
    // "Old\Bar" gives "Bar". The pointer leads into the record's own string, so it must not be
    // kept after the template is removed.
    return name.c_str() + (slash == std::u16string::npos ? 0 : slash + 1);
}

u32 AcctCliTemplate::GetStore(u32 templateId) const {
    return GetRecord(templateId)->store;
}

u32 AcctCliTemplate::GetType(u32 templateId) const {
    return GetRecord(templateId)->type;
}

//============================================================================
// Reading
//============================================================================
bool AcctCliTemplate::ReadFile(AcctTemplateRecord* record, u32* error) {
    ASSERTMSG(ACCOUNT_TEMPLATE_STORE_LOCAL == record->store, "ACCOUNT_TEMPLATE_STORE_LOCAL == record->store");
    const std::u16string path = GetFolder(record->type) + u"/" + ToDiskPath(record->name) + EXTENSION;
    OsFileData file;
    const u32 result = OsReadFileWhole(path.c_str(), OS_READ_NO_FOLLOW, TEMPLATE_FILE_MAX_BYTES, &file);
    // Reported as bad data and not as a file error: the file is there, but it cannot be a
    // template.
    if (result == OS_READ_TOO_LARGE) {
        LogMsg(LOG_ERROR, u"Template %s: longer than a template code", path.c_str());
        *error = ACCOUNT_TEMPLATE_ERROR_DATA;
        return false;
    }
    if (result != OS_READ_OK) {
        *error = ACCOUNT_TEMPLATE_ERROR_FILE;
        return false;
    }
    // The file's bytes end with two zeros past their end.
    const char* text = (const char*)file.data;
    const bool valid = record->type == ACCOUNT_TEMPLATE_TYPE_SKILL ? AccountTemplateSkillFromText(text, &record->skill)
                                                                   : AccountTemplateEquipFromText(text, &record->equip);
    // Freed only after decoding, because text points into this buffer.
    MemFree(file.data);
    if (!valid) {
        // A failed decode may have filled part of the data. Clearing it keeps the record marked as
        // not read, which GetSkill and GetEquip test by a zero field.
        record->skill = {};
        record->equip = {};
        *error = ACCOUNT_TEMPLATE_ERROR_DATA;
    }
    return valid;
}

bool AcctCliTemplate::GetSkill(u32 templateId, AccountTemplateDataSkill* data, u32* error) {
    ASSERTMSG(error, "error");
    *error = ACCOUNT_TEMPLATE_ERROR_NONE;
    ASSERTMSG(data, "data");
    AcctTemplateRecord* record = GetRecord(templateId);
    ASSERTMSG(ACCOUNT_TEMPLATE_TYPE_SKILL == record->type, "ACCOUNT_TEMPLATE_TYPE_SKILL == recordBase->type");
    *data = {};
    // A valid skill template has a primary profession from 1 to 10, so 0 means not read yet. After
    // a failure it is still 0 and the next call tries the file again; after a success the file is
    // not read again for this record.
    if (!record->skill.profPrimary && !ReadFile(record, error))
        return false;
    *data = record->skill;
    return true;
}

bool AcctCliTemplate::GetEquip(u32 templateId, AccountTemplateDataEquip* data, u32* error) {
    ASSERTMSG(error, "error");
    *error = ACCOUNT_TEMPLATE_ERROR_NONE;
    ASSERTMSG(data, "data");
    AcctTemplateRecord* record = GetRecord(templateId);
    ASSERTMSG(record->type == ACCOUNT_TEMPLATE_TYPE_EQUIP, "recordBase->type == ACCOUNT_TEMPLATE_TYPE_EQUIP");
    *data = {};
    // A count of 0 stands for not read yet, so a template without items is read from its file on
    // each call.
    if (!record->equip.count && !ReadFile(record, error))
        return false;
    *data = record->equip;
    return true;
}

//============================================================================
// Saving, renaming, deleting
//============================================================================
bool AcctCliTemplate::Save(u32 store, u32 type, const wchar* name, const std::vector<wchar>& code, bool overwrite,
                           std::u16string* cleanName, u32* error) {
    ASSERTMSG(store < ACCOUNT_TEMPLATE_STORES, "store < ACCOUNT_TEMPLATE_STORES");
    *cleanName = AccountCliTemplateCleanName(name);
    if (cleanName->empty()) {
        *error = ACCOUNT_TEMPLATE_ERROR_NAME;
        return false;
    }
    // Names ignore case and file names here do not: a name that differs from
    // a template's only in case is that template and its file.
    if (const AcctTemplateRecord* existing = Find(*cleanName, store, type)) {
        // Rename saves without overwriting, so a name already in use is refused there, including
        // one that differs from the old name only in case.
        if (!overwrite) {
            *error = ACCOUNT_TEMPLATE_ERROR_FILE;
            return false;
        }
        *cleanName = existing->name;
    }
    const std::u16string path = GetFolder(type) + u"/" + ToDiskPath(*cleanName) + EXTENSION;
    // The terminator has to fit too, so a length equal to MAX_PATH is already too long.
    if (path.size() >= MAX_PATH) {
        LogMsg(LOG_ERROR, u"Template %s: the path is too long", path.c_str());
        *error = ACCOUNT_TEMPLATE_ERROR_FILE;
        return false;
    }
    const std::string narrowPath = ToUtf8(path);
    // Includes the folders within the name, so saving "Old\Bar" also asks for the folder "Old".
    const std::string folder = narrowPath.substr(0, narrowPath.rfind('/'));
    std::string text;
    // Leaves out the code's terminating zero. Adding 1 to i, not subtracting 1 from the size,
    // keeps an empty code from wrapping.
    for (size_t i = 0; i + 1 < code.size(); ++i)
        text += (char)code[i];

    u32 refusal = OS_PRIVATE_OK;
    bool written = OsCreatePrivateFolder(folder.c_str(), &refusal);
    if (!written) {
        if (refusal != OS_PRIVATE_FAILED)
            OsLogPrivateRefusal(folder.c_str(), refusal, errno);
    } else if (overwrite) {
        written = OsReplacePrivateFile(narrowPath.c_str(), text.data(), text.size(), 0600);
    } else {
        // The index may not know each file on disk, so the file is opened as a new one and not
        // written through the replacing call.
        const int fd = OsCreatePrivateFile(narrowPath.c_str(), OS_CREATE_NEW);
        written = fd >= 0;
        if (written) {
            written = OsWriteFileAll(fd, text.data(), text.size());
            OsCloseFile(fd);
            // A partly written file would be listed as a broken template.
            if (!written)
                OsDeleteFile(path.c_str());
        }
    }
    if (!written) {
        *error = ACCOUNT_TEMPLATE_ERROR_FILE;
        return false;
    }
    return true;
}

bool AcctCliTemplate::SaveSkill(u32 store, const wchar* name, const AccountTemplateDataSkill& data, bool overwrite,
                                u32* error) {
    ASSERTMSG(error, "error");
    *error = ACCOUNT_TEMPLATE_ERROR_NONE;
    ASSERTMSG(name, "name");
    std::vector<wchar> code;
    AccountTemplateSkillToCode(data, &code);
    std::u16string clean;
    // The file is written before the index is touched, so a failed save leaves the records as they
    // were and broadcasts nothing.
    if (!Save(store, ACCOUNT_TEMPLATE_TYPE_SKILL, name, code, overwrite, &clean, error))
        return false;
    if (AcctTemplateRecord* record = Find(clean, store, ACCOUNT_TEMPLATE_TYPE_SKILL)) {
        // The record takes the saved data, so later reads do not return what it held before.
        record->skill = data;
        Broadcast(UI_MSG_TEMPLATE_CHANGED, record->id);
        return true;
    }
    // The type need not be loaded for this; a later scan finds the record and does not add it
    // again.
    AcctTemplateRecord* record = Add(clean, store, ACCOUNT_TEMPLATE_TYPE_SKILL);
    record->skill = data;
    Broadcast(UI_MSG_TEMPLATE_ADDED, record->id);
    return true;
}

bool AcctCliTemplate::SaveEquip(u32 store, const wchar* name, const AccountTemplateDataEquip& data, bool overwrite,
                                u32* error) {
    ASSERTMSG(error, "error");
    *error = ACCOUNT_TEMPLATE_ERROR_NONE;
    ASSERTMSG(name, "name");
    std::vector<wchar> code;
    AccountTemplateEquipToCode(data, &code);
    std::u16string clean;
    // Follows the same order as SaveSkill: file first, then the record, then the broadcast.
    if (!Save(store, ACCOUNT_TEMPLATE_TYPE_EQUIP, name, code, overwrite, &clean, error))
        return false;
    if (AcctTemplateRecord* record = Find(clean, store, ACCOUNT_TEMPLATE_TYPE_EQUIP)) {
        record->equip = data;
        Broadcast(UI_MSG_TEMPLATE_CHANGED, record->id);
        return true;
    }
    AcctTemplateRecord* record = Add(clean, store, ACCOUNT_TEMPLATE_TYPE_EQUIP);
    // Filled before the broadcast, so a receiver that asks for the template at once gets the new
    // items.
    record->equip = data;
    Broadcast(UI_MSG_TEMPLATE_ADDED, record->id);
    return true;
}

// The renamed template gets a new id: the UI hears of one template added and then of the old one
// removed, and must not go on using templateId after a success.
void AcctCliTemplate::Rename(u32 templateId, const wchar* newName, u32* error) {
    ASSERTMSG(error, "error");
    *error = ACCOUNT_TEMPLATE_ERROR_NONE;
    ASSERTMSG(templateId, "templateId");
    ASSERTMSG(newName, "newName");
    AcctTemplateRecord* record = GetRecord(templateId);
    const u32 store = record->store;
    // The file's template is read first: a rename of a template never read
    // would otherwise write its empty record under the new name.
    if (record->type == ACCOUNT_TEMPLATE_TYPE_SKILL) {
        AccountTemplateDataSkill data;
        if (!GetSkill(templateId, &data, error) || !SaveSkill(store, newName, data, false, error))
            return;
    } else {
        AccountTemplateDataEquip data;
        if (!GetEquip(templateId, &data, error) || !SaveEquip(store, newName, data, false, error))
            return;
    }
    // The old template goes last, so a failed save loses nothing. If only this step fails, both
    // templates exist and error is set.
    Delete(templateId, error);
}

bool AcctCliTemplate::Delete(u32 templateId, u32* error) {
    ASSERTMSG(error, "error");
    *error = ACCOUNT_TEMPLATE_ERROR_NONE;
    AcctTemplateRecord* record = GetRecord(templateId);
    ASSERTMSG(record->type < std::size(s_directory), "record->type < arrsize(s_directory)");
    if (record->store == ACCOUNT_TEMPLATE_STORE_LOCAL) {
        const std::u16string path = GetFolder(record->type) + u"/" + ToDiskPath(record->name) + EXTENSION;
        // The file goes first: if it cannot be deleted, the record stays and the index still lists
        // it.
        if (!OsDeleteFile(path.c_str())) {
            *error = ACCOUNT_TEMPLATE_ERROR_FILE;
            return false;
        }
    }
    Destroy(record);
    return true;
}

//============================================================================
// The account client's interface
//============================================================================
namespace {

// Looked up on each call, because the store belongs to the current property context. Without a
// context this asserts.
AcctCliTemplate& Store() {
    return AccountCliGetContext()->templates;
}

// The store's methods assert that error is not null, so a caller who passes none gets a local
// variable that is never read.
u32* ErrorOrScratch(u32* error, u32* scratch) {
    return error ? error : scratch;
}

}  // namespace

void AccountCliTemplateLoad(u32 type) {
    Store().Load(type);
}

bool AccountCliTemplateIsReady(u32 type) {
    return Store().IsReady(type);
}

void AccountCliTemplateUnload(u32 type) {
    Store().Unload(type);
}

bool AccountCliTemplateDirEnum(u32 type, const wchar* filterPath, u32* dirId) {
    return Store().DirEnum(type, filterPath, dirId);
}

bool AccountCliTemplateEnumInDir(u32 type, const wchar* filterPath, u32* templateId) {
    return Store().EnumInDir(type, filterPath, templateId);
}

const wchar* AccountCliTemplateDirGetName(u32 dirId) {
    return Store().DirGetName(dirId);
}

const wchar* AccountCliTemplateGetName(u32 templateId) {
    return Store().GetName(templateId);
}

u32 AccountCliTemplateGetStore(u32 templateId) {
    return Store().GetStore(templateId);
}

u32 AccountCliTemplateGetType(u32 templateId) {
    return Store().GetType(templateId);
}

void AccountCliTemplateGetFolder(u32 type, u32, wchar* dst) {
    StrCopy(dst, AcctCliTemplate::GetFolder(type).c_str(), ACCOUNT_TEMPLATE_PATH_CHARS);
}

bool AccountCliTemplateGetSkill(u32 templateId, AccountTemplateDataSkill* data, u32* error) {
    u32 scratch;
    return Store().GetSkill(templateId, data, ErrorOrScratch(error, &scratch));
}

bool AccountCliTemplateGetEquip(u32 templateId, AccountTemplateDataEquip* data, u32* error) {
    u32 scratch;
    return Store().GetEquip(templateId, data, ErrorOrScratch(error, &scratch));
}

bool AccountCliTemplateSaveSkill(u32 store, const wchar* name, const AccountTemplateDataSkill& data, u32* error) {
    u32 scratch;
    // The true allows overwriting: saving under a name in use replaces that template and keeps its
    // id.
    return Store().SaveSkill(store, name, data, true, ErrorOrScratch(error, &scratch));
}

bool AccountCliTemplateSaveEquip(u32 store, const wchar* name, const AccountTemplateDataEquip& data, u32* error) {
    u32 scratch;
    // Overwrites in the same way as for skills, which the UI sees as a change and not as an
    // addition.
    return Store().SaveEquip(store, name, data, true, ErrorOrScratch(error, &scratch));
}

void AccountCliTemplateRename(u32 templateId, const wchar* newName, u32* error) {
    u32 scratch;
    // There is no return value, so a caller has to pass error to learn whether the rename worked.
    Store().Rename(templateId, newName, ErrorOrScratch(error, &scratch));
}

bool AccountCliTemplateDelete(u32 templateId, u32* error) {
    u32 scratch;
    // After false the template and its id are still valid.
    return Store().Delete(templateId, ErrorOrScratch(error, &scratch));
}
