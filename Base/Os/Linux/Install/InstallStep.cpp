// The kinds of install step. A step whose Do fails forgets what it names, so
// that its Undo removes nothing that was there before.
#include <cerrno>

#include "Base/Os/OsPatch.h"
#include "Base/Os/OsPath.h"
#include "Base/Rtl/RtlStr.h"
#include "InstallInt.h"

namespace {

// Implements the install steps as objects with a Do and an Undo, which the InstallAdd functions
// append to a list. InstallRun calls Do in list order and, on failure, Undo in reverse, so files
// go before the folders that hold them. An uninstall builds fresh steps and calls only Undo, so a
// step must be able to undo from its constructor arguments alone. Where Do has run, members such
// as the created list, a cleared path or the opened flag tell Undo what is left to it.
bool IsBelow(const std::u16string& path, const std::u16string& stop) {
    return path.size() > stop.size() && !StrCmp(path.c_str(), stop.c_str(), (unsigned)stop.size());
}

// Keeps the trailing slash: "/a/b/" gives "/a/". "/" and a bare name give an empty string, which
// IsBelow rejects, so the walks upward end.
std::u16string Parent(const std::u16string& path) {
    std::u16string parent = path;
    while (!parent.empty() && parent.back() == u'/')
        parent.pop_back();
    const std::size_t slash = parent.rfind(u'/');
    return slash == std::u16string::npos ? std::u16string() : parent.substr(0, slash + 1);
}

bool IsFolder(const std::u16string& path) {
    const u32 attributes = OsGetFileAttributes(path.c_str());
    // A missing path yields INVALID_FILE_ATTRIBUTES, which must be ruled out before its bits are
    // read as flags. A link to a folder counts as a folder, since the attributes describe the
    // target.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

struct DirectoryStep : InstallStep {
    // The stop folder bounds the walk and is not removed itself. It must come with its trailing
    // slash: path gets one, and "/d/" would otherwise count as below "/d".
    std::u16string path, stop;
    std::vector<std::u16string> created;  // deepest first
    bool done = false;

    DirectoryStep(u32 f, const wchar* p, const wchar* s) : InstallStep(f), path(p), stop(s) {
        if (!path.empty() && path.back() != u'/')
            path += u'/';
    }
    bool Do() override {
        // Missing folders are noted before anything is created, as afterwards new and old ones
        // look alike. With stop "/d/" and path "/d/a/b/", where only "/d/" exists, the list
        // becomes "/d/a/b/", "/d/a/".
        for (std::u16string dir = path; IsBelow(dir, stop) && !IsFolder(dir); dir = Parent(dir))
            created.push_back(dir);
        done = true;
        // On failure the parents made so far stay listed for Undo.
        return PathCreateDirectory(path.c_str(), PATH_CREATE_PARENTS) == PATH_CREATE_OK;
    }
    void Undo() override {
        // After a Do only recorded folders may go, even if none were recorded; the walk below
        // could remove an empty folder that was there before the installation.
        if (done) {
            for (const std::u16string& dir : created) {
                if (!OsRemoveDirectory(dir.c_str()))
                    break;
            }
            return;
        }
        // An uninstall has no record, so it climbs from the deepest folder. The removal sits in
        // the loop condition: rmdir refuses a folder that is not empty, and that ends the climb.
        for (std::u16string dir = path; IsBelow(dir, stop) && OsRemoveDirectory(dir.c_str()); dir = Parent(dir)) {
        }
    }
};

struct FileStep : InstallStep {
    std::u16string path;
    std::string bytes;

    FileStep(u32 f, const wchar* p, std::string b) : InstallStep(f), path(p), bytes(std::move(b)) {}
    bool Do() override {
        if (OsWriteWholeFile(path.c_str(), bytes.data(), (u32)bytes.size()))
            return true;
        path.clear();
        return false;
    }
    // In an uninstall path is still as constructed, so the file is deleted although this object
    // never wrote it.
    void Undo() override {
        if (!path.empty())
            OsDeleteFile(path.c_str());
    }
};

struct ProgramFileStep : InstallStep {
    std::u16string path;
    // The image and signature are borrowed, unlike the bytes a FileStep owns, and must stay valid
    // until Do has run. An uninstall passes null for both, as Undo needs only the path.
    const void* image;
    u32 bytes;
    const void* signature;

    ProgramFileStep(u32 f, const wchar* p, const void* i, u32 b, const void* s)
        : InstallStep(f), path(p), image(i), bytes(b), signature(s) {}
    std::u16string SigPath() const { return path + u".sig"; }
    bool Do() override {
        // A null signature fails the step before anything is written, and the signature file is
        // written only after the program file succeeded.
        if (signature && OsPatchWriteFile(path.c_str(), image, bytes, 0) &&
            OsPatchWriteFile(SigPath().c_str(), signature, OS_PATCH_SIGNATURE_BYTES, 0))
            return true;
        if (!path.empty())
            OsDeleteFile(path.c_str());
        path.clear();
        return false;
    }
    // A running program's file can be deleted here: no script has to wait for it to end.
    void Undo() override {
        // With an empty path SigPath would be just ".sig", a name in the current folder.
        if (path.empty())
            return;
        OsDeleteFile(SigPath().c_str());
        OsDeleteFile(path.c_str());
    }
};

struct RegStringStep : InstallStep {
    HKEY root;
    std::u16string key, name, text;
    bool opened = true;  // an uninstall opens what it finds

    // A null name becomes empty, which stands for a step that concerns the key alone and sets no
    // value.
    RegStringStep(u32 f, HKEY r, const wchar* k, const wchar* n, const wchar* t)
        : InstallStep(f), root(r), key(k), name(n ? n : u""), text(t ? t : u"") {}
    bool Do() override {
        HKEY handle = OsRegCreateKey(root, key.c_str(), KEY_ALL_ACCESS);
        opened = handle && (name.empty() || OsRegSetString(handle, name.c_str(), text.c_str()));
        OsRegCloseKey(handle);
        return opened;
    }
    void Undo() override {
        if (!opened)
            return;
        if (!name.empty()) {
            // Do closed its handle, and an uninstall never had one, so the key is opened again.
            HKEY handle = OsRegOpenKey(root, key.c_str(), KEY_ALL_ACCESS);
            OsRegDeleteValue(handle, name.c_str());
            OsRegCloseKey(handle);
        }
        OsRegDeleteKey(root, key.c_str());
    }
};

struct FilePatternStep : InstallStep {
    std::u16string pattern;

    FilePatternStep(u32 f, const wchar* p) : InstallStep(f), pattern(p) {}
    // There is nothing to install. InstallBuildSteps adds these steps only when it is given no
    // image, and their work is all in Undo.
    bool Do() override { return true; }
    void Undo() override {
        wchar folder[MAX_PATH];
        // The search reports bare names, so the folder is kept to rebuild each full path.
        PathRemoveFilename(folder, pattern.c_str(), arrsize(folder));
        OsFindData data;
        OsFind* find = OsFindFirstFile(pattern.c_str(), &data);
        if (!find)
            return;
        do {
            wchar file[MAX_PATH];
            PathJoin(file, folder, data.name, arrsize(file));
            // Folders that match are left alone, and so are links to folders, which carry the
            // directory attribute too.
            if (!(data.attributes & FILE_ATTRIBUTE_DIRECTORY))
                OsDeleteFile(file);
        } while (OsFindNextFile(find, &data));
        OsFindClose(find);
    }
};

}  // namespace

void InstallAddDirectory(InstallStepList* list, u32 flags, const wchar* path, const wchar* stop) {
    list->push_back(std::make_unique<DirectoryStep>(flags, path, stop));
}

void InstallAddFile(InstallStepList* list, u32 flags, const wchar* path, std::string bytes) {
    list->push_back(std::make_unique<FileStep>(flags, path, std::move(bytes)));
}

void InstallAddProgramFile(InstallStepList* list, u32 flags, const wchar* path, const void* image, u32 bytes,
                           const void* signature) {
    list->push_back(std::make_unique<ProgramFileStep>(flags, path, image, bytes, signature));
}

void InstallAddRegString(InstallStepList* list, u32 flags, HKEY root, const wchar* key, const wchar* name,
                         const wchar* text) {
    list->push_back(std::make_unique<RegStringStep>(flags, root, key, name, text));
}

void InstallAddFilePattern(InstallStepList* list, u32 flags, const wchar* pattern) {
    list->push_back(std::make_unique<FilePatternStep>(flags, pattern));
}
