// Inside the account client: the template store, a member of the context.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Base/Rtl/RtlIdMgr.h"
#include "Ov/Account/Cli/AccountCli.h"

struct AcctTemplateDir {
    u32 id;
    std::u16string path;  // relative to the type folder, "\" between folders
    u32 type;
};

struct AcctTemplateRecord {
    u32 id;
    std::u16string name;  // relative to the type folder, no extension
    u32 store;
    u32 type;
    // The one of the record's type; unread while its first word is 0.
    AccountTemplateDataSkill skill;
    AccountTemplateDataEquip equip;
};

class AcctCliTemplate {
public:
    AcctCliTemplate();
    ~AcctCliTemplate();
    AcctCliTemplate(const AcctCliTemplate&) = delete;
    AcctCliTemplate& operator=(const AcctCliTemplate&) = delete;

    void Load(u32 type);
    bool IsReady(u32 type) const;
    void Unload(u32 type);
    bool DirEnum(u32 type, const wchar* filterPath, u32* dirId) const;
    bool EnumInDir(u32 type, const wchar* filterPath, u32* templateId) const;
    const wchar* DirGetName(u32 dirId) const;
    const wchar* GetName(u32 templateId) const;
    u32 GetStore(u32 templateId) const;
    u32 GetType(u32 templateId) const;
    bool GetSkill(u32 templateId, AccountTemplateDataSkill* data, u32* error);
    bool GetEquip(u32 templateId, AccountTemplateDataEquip* data, u32* error);
    bool SaveSkill(u32 store, const wchar* name, const AccountTemplateDataSkill& data, bool overwrite, u32* error);
    bool SaveEquip(u32 store, const wchar* name, const AccountTemplateDataEquip& data, bool overwrite, u32* error);
    void Rename(u32 templateId, const wchar* newName, u32* error);
    bool Delete(u32 templateId, u32* error);
    // Forgets every folder and template of both types.
    void Clear();

    // The type folder: the per-user data folder joined with the type's folder.
    static std::u16string GetFolder(u32 type);

private:
    AcctTemplateRecord* Find(const std::u16string& name, u32 store, u32 type) const;
    AcctTemplateRecord* Add(const std::u16string& name, u32 store, u32 type);
    void Destroy(AcctTemplateRecord* record);
    void ScanFolders(u32 type);
    void ScanFiles(u32 type);
    bool ReadFile(AcctTemplateRecord* record, u32* error);
    // Writes the code text of the record (the data of its type) under name.
    bool Save(u32 store, u32 type, const wchar* name, const std::vector<wchar>& code, bool overwrite,
              std::u16string* cleanName, u32* error);
    AcctTemplateRecord* GetRecord(u32 templateId) const;
    AcctTemplateDir* GetDir(u32 dirId) const;

    u32 m_state[ACCOUNT_TEMPLATE_TYPES] = {};
    TIdMgr<std::unique_ptr<AcctTemplateDir>> m_templateDirIdManager;
    std::unordered_map<std::u16string, u32> m_dirTable;
    TIdMgr<std::unique_ptr<AcctTemplateRecord>> m_templateIdManager;
    std::unordered_map<std::u16string, u32> m_templateTable;
};

// The name's usable form, empty when nothing usable is left: no leading
// blanks or full stops, none of the characters a file name may not hold,
// "\" only between folder names, at most 259 characters.
std::u16string AccountCliTemplateCleanName(const wchar* name);
