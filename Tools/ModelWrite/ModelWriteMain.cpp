// OvModelWrite: writes synthetic model files.
// Arguments: <out> prop|character|anim|effects|broken|composite|scene|props|character-anim|gadgets [-archive|-packed]
//   prop, character, anim: <out> is the expanded model file and "<out>.col"
//     its collision file, with the textures it names beside it; with -archive <out> is an archive holding both as
//     streams 2 and 11 of file id MODEL_WRITE_ARCHIVE_FILE_ID; with -packed
//     <out> is the packed file that stream 0 holds, as the file servers send it.
//   effects: <out> is the model effects file.
//   scene: -archive only: the first pregame scene's models (expanded) and
//     their textures at their file ids.
//   props: -archive only: the demo maps' props (packed, expanded and their
//     collision files) and their textures at their file ids.
//   character-anim: -archive only: the agents' figure, the arrow, the hit
//     sparks and the level-up, likewise.
//   gadgets: -archive only: the chest, the dropped item's pouch and marker,
//     the target cursor and the map flags, likewise.
//   composite-set: -archive only: the composite data file (13290) and the
//     skeletons, body parts, clothes, hats, weapons and the monster it names
//     (Tools/ModelWrite/Composite.txt).
//   broken: <out> is a folder of "broken-<code>.mdl" files, one for each load
//     code a writer has a case for.
//   composite: <out> is a folder of the composited skeleton "skel.mdl" and its
//     parts "body.mdl", "head.mdl" and "cape.mdl", with the textures they name.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "Base/Os/OsInit.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Model/ModelFile.h"
#include "Tools/ModelWrite/ModelWrite.h"
#include "Tools/ModelWrite/ModelWriteCompositeSet.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: OvModelWrite <out> prop|character|anim|effects|broken|composite|scene|props|character-anim|gadgets|"
                 "composite-set "
                 "[-archive|-packed]\n");
    return 2;
}

bool WritePlain(const std::string& path, const std::vector<u8>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
    out.close();
    if (!out) {
        std::fprintf(stderr, "OvModelWrite: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// kind null: the scene, the props or the figure.
bool WriteArchive(const std::string& path, const ModelWriteKind* kind, const std::string& what = "scene") {
    std::u16string wide(path.size() + 1, u'\0');
    StrFromUtf8(wide.data(), path.c_str(), (unsigned)wide.size());
    HArchive archive = FileArchiveOpen(wide.c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, nullptr);
    if (!archive) {
        std::fprintf(stderr, "OvModelWrite: cannot open the archive %s\n", path.c_str());
        return false;
    }
    ModelWriteCompositeSet set;
    std::string error;
    if (what == "composite-set" && !ModelWriteCompositeSetBuild(ModelWriteCompositeText(), &set, &error)) {
        std::fprintf(stderr, "OvModelWrite: %s\n", error.c_str());
        HandleClose(archive);
        return false;
    }
    const bool written =
        kind    ? ModelWriteToArchive(archive, MODEL_WRITE_ARCHIVE_FILE_ID, *kind)
        : what == "props"          ? ModelWritePropsToArchive(archive)
        : what == "character-anim" ? ModelWriteFigureToArchive(archive)
        : what == "gadgets"        ? ModelWriteGadgetsToArchive(archive)
        : what == "composite-set"  ? ModelWriteCompositeSetToArchive(archive, set)
                                   : ModelWriteSceneToArchive(archive);
    FileArchiveSetCommit(archive, 1);
    HandleClose(archive);
    // What a person passes to OvModelView: the models by name.
    for (const auto& [name, fileId] : set.models)
        std::printf("%s %u\n", name.c_str(), fileId);
    if (!written)
        std::fprintf(stderr, "OvModelWrite: cannot write into the archive %s\n", path.c_str());
    return written;
}

int WriteBroken(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    u32 written = 0;
    for (u32 code : MODEL_WRITE_BROKEN_CODES) {
        const std::vector<u8> bytes = ModelWriteBrokenFile(code);
        if (bytes.empty())
            continue;
        if (!WritePlain(folder + "/broken-" + std::to_string(code) + ".mdl", bytes))
            return 1;
        ++written;
    }
    std::printf("%u broken files\n", written);
    return 0;
}

}  // namespace

bool WriteTextures(const std::filesystem::path& folder, ModelWriteKind kind) {
    for (const auto& [path, bytes] : ModelWriteTextures(kind)) {
        std::error_code error;
        std::filesystem::create_directories((folder / path).parent_path(), error);
        if (!WritePlain((folder / path).string(), bytes))
            return false;
    }
    return true;
}

int WriteComposite(const std::string& out) {
    std::error_code error;
    std::filesystem::create_directories(out, error);
    const std::pair<const char*, ModelWriteCompositePart> parts[] = {{"/body.mdl", ModelWriteCompositePart::Body},
                                                                     {"/head.mdl", ModelWriteCompositePart::Head},
                                                                     {"/cape.mdl", ModelWriteCompositePart::Cape}};
    if (!WritePlain(out + "/skel.mdl", ModelWriteCompositeSkeletonFile()))
        return 1;
    for (const auto& [name, part] : parts)
        if (!WritePlain(out + name, ModelWriteCompositePartFile(part)))
            return 1;
    return WriteTextures(out, ModelWriteKind::Character) ? 0 : 1;
}

int main(int argc, char** argv) {
    BaseStaticInit();
    if (argc < 3 || argc > 4 || argv[1][0] == '-')
        return Usage();
    const bool packed = argc == 4 && !std::strcmp(argv[3], "-packed");
    const bool archive = argc == 4 && !packed;
    if (archive && std::strcmp(argv[3], "-archive"))
        return Usage();
    const std::string out = argv[1];
    const std::string what = argv[2];
    if (what == "broken" || what == "effects") {
        if (archive || packed)
            return Usage();
        return what == "broken" ? WriteBroken(out) : (WritePlain(out, ModelWriteEffects()) ? 0 : 1);
    }
    if (what == "scene" || what == "props" || what == "character-anim" || what == "gadgets" || what == "composite-set")
        return archive && WriteArchive(out, nullptr, what) ? 0 : Usage();
    if (what == "composite") {
        if (archive)
            return Usage();
        return WriteComposite(out);
    }
    ModelWriteKind kind;
    if (what == "prop")
        kind = ModelWriteKind::Prop;
    else if (what == "character")
        kind = ModelWriteKind::Character;
    else if (what == "anim")
        kind = ModelWriteKind::Anim;
    else
        return Usage();
    if (archive)
        return WriteArchive(out, &kind) ? 0 : 1;
    if (packed)
        return WritePlain(out, ModelWritePackedFile(kind)) ? 0 : 1;
    if (!WritePlain(out, ModelWriteFile(kind)) || !WritePlain(out + ".col", ModelWriteCollisionFile(kind)))
        return 1;
    // The textures beside the model, where its materials look for them.
    return WriteTextures(std::filesystem::path(out).parent_path(), kind) ? 0 : 1;
}
