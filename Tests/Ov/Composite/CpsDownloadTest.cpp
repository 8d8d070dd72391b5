// Composites against the real downloader: the file client fetches the base
// manifest from a loopback file server holding the demo's composite set into
// the real archive, and the real model module and graphics front end (on the
// recording back end) build the bodies. A knight's surcoat paints with its
// half-size twins scaled up until the selection screen's request brings the
// full textures, then repaints once; two trolls of one class share one
// shifted skin.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Base/Os/OsPath.h"
#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Event/Event.h"
#include "Engine/Event/EvtScenario.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrDdi.h"
#include "Engine/Model/Model.h"
#include "Fakes/FakeCharCli.h"
#include "Fakes/FakeGrDdi.h"
#include "Net/FileCli/FileCli.h"
#include "Ov/Char/Char.h"
#include "Ov/Composite/Api/Composite.h"
#include "Ov/Composite/Private/CpsComposite.h"
#include "Ov/Composite/Private/CpsData.h"
#include "Ov/Composite/Private/CpsTexture.h"
#include "Ov/Const/Const.h"
#include "Ov/Download/Download.h"
#include "Tools/DataSet/DataSet.h"
#include "Tools/ModelWrite/ModelWriteCompositeSet.h"

#ifndef OV_PROGRAM_FILE_ID
#define OV_PROGRAM_FILE_ID 0
#endif

namespace {

// The base manifest is thousands of files: under the sanitizers on a busy
// machine it takes minutes.
constexpr u32 DEADLINE_MS = 400000;
constexpr float STEP_SECONDS = 0.02f;
// The knight's surcoat (Tools/ModelWrite/Composite.txt), in its own colours.
constexpr u32 SURCOAT = 40;
constexpr u32 KNIGHT = 3;
constexpr u32 TROLL_CLASS = 0x20000007;
constexpr u32 TROLL_AGENTS[] = {31, 32};
constexpr u32 LOOK_SIZE_FULL = 0x64000000;
// Frames the composite gets after the model is whole, for its texture work.
constexpr u32 SETTLE_FRAMES = 30;

enum class Step { BASE, PAINT, SETTLE, FULL, REPAINT, MONSTERS };

struct Run {
    u32 monsterModel = 0;
    HGrDevice device = nullptr;
    Step step = Step::BASE;
    u32 startMs = 0;
    u32 frames = 0;
    HCompositePlayer player = nullptr;
    HModel playerModel = nullptr;
    u32 component = COMPOSITE_COMPONENT_NONE;
    u32 armourFile = 0;  // the surcoat's full armour texture
    HGrTexture substitute = nullptr;
    HGrTexture marker = nullptr;
    std::vector<u32> fullFiles;
    bool fullArrived = false;
    // Frames that painted the surcoat's component after the body's first paint.
    u32 paints = 0;
    HComposite trolls[2] = {};
    HModel trollModels[2] = {};
    std::vector<std::string> errors;
    u32 substituting = 0;
};
Run* s_run;

void OnLog(int level, const wchar* text) {
    char narrow[1024];
    StrToUtf8(narrow, text, sizeof(narrow));
    const std::string line = narrow;
    if (line.find("Substituting") != std::string::npos)
        ++s_run->substituting;
    if (level >= LOG_ERROR)
        s_run->errors.push_back(line);
}

CICompositePlayer* Player() {
    return static_cast<CICompositePlayer*>(HandleGetObject(s_run->player, COMPOSITE_HANDLE_KEY));
}

bool FileThere(u32 fileId) {
    wchar path[FILE_ID_PATH_CHARS];
    FileIdToPath(fileId, path);
    return FileExistsPath(nullptr, path);
}

u32 Appearance(u32 race, u32 sex, u32 profession, u32 face, u32 hairColor, u32 skin) {
    return CharCliAppearancePack(CHAR_APPEARANCE_RACE, (i32)race) |
           CharCliAppearancePack(CHAR_APPEARANCE_SEX, (i32)sex) |
           CharCliAppearancePack(CHAR_APPEARANCE_PROFESSION, (i32)profession) |
           CharCliAppearancePack(CHAR_APPEARANCE_FACE, (i32)face) |
           CharCliAppearancePack(CHAR_APPEARANCE_HAIR_COLOR, (i32)hairColor) |
           CharCliAppearancePack(CHAR_APPEARANCE_SKIN_COLOR, (i32)skin);
}

// The alphas of the surcoat's share of the armour blit texture, on a grid.
std::vector<u32> ArmourAlphas() {
    Run& run = *s_run;
    std::vector<u32> alphas;
    HGrTexture blit = nullptr;
    ModelGetTexture(run.playerModel, COMPOSITE_BLIT_ARMOR, &blit, nullptr);
    if (!blit)
        return alphas;
    const CICompositePlayer* player = Player();
    u32 bounds[4];
    CompositeTexGetBounds(player->m_profession, player->m_sex, COMPOSITE_BLIT_ARMOR, run.component, bounds);
    const u32* dims = ConstCompositeGetDims(COMPOSITE_BLIT_ARMOR);
    for (u32 y = bounds[1] + 2; y < bounds[3]; y += 8)
        for (u32 x = bounds[0] + 2; x < bounds[2]; x += 8) {
            const float uv[2] = {(x + 0.5f) / dims[0], (y + 0.5f) / dims[1]};
            alphas.push_back(GrTextureSampleAlpha(blit, uv, 0));
        }
    HandleClose(blit);
    return alphas;
}

// Clears the alpha of the surcoat's share of the armour blit texture: a paint
// of the component is seen by its alpha coming back.
void MarkArmour() {
    Run& run = *s_run;
    HGrTexture blit = nullptr;
    ModelGetTexture(run.playerModel, COMPOSITE_BLIT_ARMOR, &blit, nullptr);
    if (!blit)
        return;
    const CICompositePlayer* player = Player();
    u32 bounds[4];
    CompositeTexGetBounds(player->m_profession, player->m_sex, COMPOSITE_BLIT_ARMOR, run.component, bounds);
    if (!run.marker) {
        // DXT5 blocks of all zeros: alpha 0 throughout.
        const u32* dims = ConstCompositeGetDims(COMPOSITE_BLIT_ARMOR);
        void* bits = GrImageAlloc(GR_FORMAT_DXT5, dims, 1, nullptr);
        std::memset(((void**)bits)[0], 0, (size_t)dims[0] * dims[1]);
        run.marker = GrTextureCreate(bits, GR_FORMAT_DXT5, dims, 1, GR_TEXTURE_ENABLE_MODIFICATION);
        GrImageFree(bits);
    }
    const u32 at[2] = {bounds[0], bounds[1]};
    const u32 rect[4] = {0, 0, bounds[2] - bounds[0], bounds[3] - bounds[1]};
    GrTextureBlt(blit, at, run.marker, rect, 0, COMPOSITE_BLT_REPLACE);
    HandleClose(blit);
}

bool ArmourPainted() {
    const std::vector<u32> alphas = ArmourAlphas();
    return std::any_of(alphas.begin(), alphas.end(), [](u32 alpha) { return alpha != 0; });
}

// A frame of the composites' work. Once the body's first paint is in, the
// surcoat's share of the armour is cleared before each frame: a frame that
// paints the component brings its alpha back.
void PollFrame() {
    Run& run = *s_run;
    const bool watch = run.step != Step::PAINT;
    if (watch)
        MarkArmour();
    CompositePollPending();
    GrDeviceEndFrame(nullptr);
    if (watch && ArmourPainted())
        ++run.paints;
}

void Finish() {
    Run& run = *s_run;
    for (HandleRec* h : {(HandleRec*)run.player, (HandleRec*)run.playerModel, (HandleRec*)run.trolls[0],
                         (HandleRec*)run.trolls[1], (HandleRec*)run.trollModels[0], (HandleRec*)run.trollModels[1],
                         (HandleRec*)run.substitute, (HandleRec*)run.marker})
        HandleCloseSafe(h);
    CompositeDestroy();
    EventQuit();
}

void OnFullFiles() {
    s_run->fullArrived = true;
}

void OnStep(const EventInfo*, const void*);

void Next() {
    EventSetTimer(STEP_SECONDS, OnStep, 0);
}

void OnStep(const EventInfo*, const void*) {
    Run& run = *s_run;
    if (ExeTimeGetMs() - run.startMs > DEADLINE_MS) {
        std::fprintf(stderr, "deadline passed in step %d\n", (int)run.step);
        g_scenarioFailed = true;
        Finish();
        return;
    }
    DownloadPoll();
    // The download status icon reads the progress every frame; its reading
    // runs the completion callbacks.
    u32 signature = 0, percent = 0, phase = 0, rate = 0, filesLeft = 0;
    u64 bytes = 0;
    DownloadGetStatus(&signature, &percent, &phase, &bytes, &rate, &filesLeft);
    // The recording back end's lines are not looked at: they would only pile up.
    FakeGrDdiTakeLog();
    static Step s_last = Step::BASE;
    if (run.step != s_last) {
        std::fprintf(stderr, "step %d from %u ms\n", (int)run.step, ExeTimeGetMs() - run.startMs);
        s_last = run.step;
    }
    switch (run.step) {
        case Step::BASE: {
            const u32 status = DownloadGetStatus();
            if (status == DOWNLOAD_STATUS_FAILED || status == DOWNLOAD_STATUS_PATCHED) {
                std::fprintf(stderr, "the base manifest ended with status %u\n", status);
                g_scenarioFailed = true;
                Finish();
                return;
            }
            if (status != DOWNLOAD_STATUS_DONE)
                break;
            CHECK(FileThere(MODEL_WRITE_COMPOSITE_DATA));
            CompositeDataLoad();
            const Vec3 origin = {0, 0, 0};
            run.player = CompositeCreatePlayer(0, COMPOSITE_RESOLUTION_FULL, Appearance(0, 0, KNIGHT, 1, 3, 2),
                                               &origin, &run.playerModel, nullptr);
            CHECK(run.player && run.playerModel);
            if (!run.player) {
                Finish();
                return;
            }
            CHECK(CompositeSetItem(run.player, SURCOAT, 0, 1) == 1);
            const CompositeRecord* record = CompositeDataGetRecord(SURCOAT);
            CHECK(record);
            run.component = record ? CompositeDataGetComponent(CompositeDataRecordType(*record))
                                   : COMPOSITE_COMPONENT_NONE;
            CHECK(run.component < COMPOSITE_COMPONENTS);
            run.armourFile = record ? record->file[COMPOSITE_FILE_ARMOR_SEX0] : 0;
            CHECK(run.armourFile);
            GrTextureLimitModifications(0);
            run.step = Step::PAINT;
            break;
        }
        case Step::PAINT:
            PollFrame();
            // The armour's first paint waits for the textures of every part
            // on it, the hair's file among them, not only for the model.
            if (ModelIsLoaded(run.playerModel) && ArmourPainted())
                run.step = Step::SETTLE;
            break;
        case Step::SETTLE: {
            // The body's first paint wore the scaled twins.
            if (!run.frames) {
                CHECK(ArmourPainted());
                MarkArmour();
                CHECK(!ArmourPainted());
            }
            PollFrame();
            if (++run.frames < SETTLE_FRAMES)
                break;
            // The surcoat's full textures stay on the server: it wears its
            // twins scaled up, and the composite waits for the files.
            CICompositePlayer* player = Player();
            const CompositeComponent& item = player->m_componentItem[run.component];
            CHECK(item.m_id == SURCOAT);
            CHECK(item.flags & COMPONENT_FLAG_SCALED_ALL);
            CHECK(item.m_texture[COMPONENT_TEX_ARMOR]);
            CHECK(player->m_substitutes >> run.component & 1);
            CHECK(player->IsQueued());
            CHECK(!player->m_textureDirty && !player->m_geometryDirty);
            CHECK(run.paints == 0);
            // The cache's entry stands in for the absent file, and it is the one worn.
            CHECK(!FileThere(run.armourFile));
            u32 scaled = 0;
            HGrTexture cachedArmour = CompositeCacheGetTexture(run.armourFile, COMPOSITE_CACHE_SUBSTITUTE, &scaled);
            CHECK(scaled == 1);
            CHECK(cachedArmour && item.m_texture[COMPONENT_TEX_ARMOR] &&
                  cachedArmour->object == item.m_texture[COMPONENT_TEX_ARMOR]->object);
            HandleCloseSafe(cachedArmour);
            run.substitute = item.m_texture[COMPONENT_TEX_ARMOR]
                                 ? HandleDuplicate(item.m_texture[COMPONENT_TEX_ARMOR])
                                 : nullptr;
            // As the selection screen asks for the files of what its characters wear.
            TGrowArray<u32> files;
            const u32 ids[] = {SURCOAT};
            CompositeGetManifestFiles(1, ids, &files);
            run.fullFiles.assign(files.Ptr(), files.Ptr() + files.Count());
            CHECK(std::find(run.fullFiles.begin(), run.fullFiles.end(), run.armourFile) != run.fullFiles.end());
            DownloadRequest(files.Count(), files.Ptr(), 0);
            DownloadAddCompletionCallback(OnFullFiles, 1);
            run.step = Step::FULL;
            break;
        }
        case Step::FULL: {
            // The selection screen goes on drawing while the files come.
            PollFrame();
            if (!run.fullArrived)
                break;
            for (u32 id : run.fullFiles)
                CHECK(FileThere(id));
            run.step = Step::REPAINT;
            run.frames = 0;
            break;
        }
        case Step::REPAINT: {
            PollFrame();
            if (++run.frames < SETTLE_FRAMES)
                break;
            CICompositePlayer* player = Player();
            const CompositeComponent& item = player->m_componentItem[run.component];
            CHECK(run.paints == 1);
            CHECK(!player->IsQueued());
            CHECK(player->m_substitutes == 0);
            CHECK(!(item.flags & COMPONENT_FLAG_SCALED_ALL));
            CHECK(item.m_texture[COMPONENT_TEX_ARMOR] && run.substitute &&
                  item.m_texture[COMPONENT_TEX_ARMOR]->object != run.substitute->object);
            // The cache now hands out the full file itself, and it is the one worn.
            u32 scaled = 1;
            HGrTexture full = CompositeCacheGetTexture(run.armourFile, COMPOSITE_CACHE_SUBSTITUTE, &scaled);
            CHECK(full && !scaled);
            CHECK(full && item.m_texture[COMPONENT_TEX_ARMOR] &&
                  full->object == item.m_texture[COMPONENT_TEX_ARMOR]->object);
            HandleCloseSafe(full);
            // Two trolls of one class, their agents' looks shifting the hue.
            std::array<u32, 8> words = {};
            words[CHAR_CLASS_WORD_MODEL_FILE] = run.monsterModel;
            words[CHAR_CLASS_WORD_LEVEL] = 12;
            FakeCharCliGet().classes[TROLL_CLASS] = words;
            for (u32 agent : TROLL_AGENTS) {
                FakeCharCliGet().agentClasses[agent] = TROLL_CLASS;
                FakeCharCliGet().modelValues[agent] = LOOK_SIZE_FULL | (u32)(u8)-10 << 16 | (u32)(u8)-30 << 8 | 40;
            }
            const Vec3 origin = {0, 0, 0};
            for (u32 i = 0; i < 2; ++i) {
                run.trolls[i] = CompositeCreateMonster(TROLL_AGENTS[i], TROLL_CLASS, &origin, &run.trollModels[i],
                                                       nullptr);
                CHECK(run.trolls[i] && run.trollModels[i]);
            }
            run.frames = 0;
            run.step = Step::MONSTERS;
            break;
        }
        case Step::MONSTERS: {
            CompositePollPending();
            GrDeviceEndFrame(nullptr);
            const bool loaded = run.trollModels[0] && run.trollModels[1] && ModelIsLoaded(run.trollModels[0]) &&
                                ModelIsLoaded(run.trollModels[1]);
            if (!loaded)
                break;
            HGrTexture skins[2] = {};
            for (u32 i = 0; i < 2; ++i)
                ModelGetTexture(run.trollModels[i], COMPOSITE_BLIT_SKIN, &skins[i], nullptr);
            HGrTexture cached = CompositeCacheFindClassSkin(TROLL_CLASS);
            CHECK(skins[0] && skins[1] && skins[0]->object == skins[1]->object);
            CHECK(cached && skins[0] && cached->object == skins[0]->object);
            for (HGrTexture t : {skins[0], skins[1], cached})
                HandleCloseSafe(t);
            CHECK(run.errors.empty());
            for (const std::string& line : run.errors)
                std::fprintf(stderr, "logged: %s\n", line.c_str());
            // Every body of the set has its race, sex and profession: none stands in for another.
            CHECK(run.substituting == 0);
            Finish();
            return;
        }
    }
    Next();
}

void OnCreate(const EventInfo*, const void*) {
    Run& run = *s_run;
    run.device = GrDeviceCreate(DDI_INTERFACE_NULL, 0, nullptr);
    CHECK(run.device);
    run.startMs = ExeTimeGetMs();
    DownloadStartHeadless(0, 0);
    Next();
}

std::string ProgramArchivePath() {
    wchar folder[PATH_MAX_CHARS];
    PathGetProgramDir(folder, PATH_MAX_CHARS);
    char narrow[PATH_MAX_CHARS * 3];
    StrToUtf8(narrow, folder, sizeof(narrow));
    char name[256];
    StrToUtf8(name, ProgramGetShortName(), sizeof(name));
    std::string path = narrow;
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + name + ".dat";
}

void RunDownload() {
    Run run;
    s_run = &run;
    LogAddHandler(OnLog);
    // The base manifest with the composite set's files at their ids, as the demo's data set serves them.
    ModelWriteCompositeSet set;
    std::string error;
    CHECK(ModelWriteCompositeSetBuild(ModelWriteCompositeText(), &set, &error));
    for (const auto& [name, id] : set.models)
        if (name == "troll")
            run.monsterModel = id;
    CHECK(run.monsterModel);
    DataSetOptions options;
    // The server offers this build's own program: no update is fetched.
    options.programFileId = DownloadBuildProgramFileId(OV_PROGRAM_FILE_ID);
    for (ModelWriteCompositeFile& file : set.files) {
        options.extraBaseIds.push_back(file.fileId);
        options.extraContents.push_back(std::move(file.bytes));
        options.extraDepends.push_back(std::move(file.depends));
    }
    u32 count = 0;
    const u32* ids = ConstManifestGet(CONST_MANIFEST_BASE, &count);
    options.extraBaseIds.insert(options.extraBaseIds.end(), ids, ids + count);
    const DataSet data = DataSetBuild(options);
    FileServerPeer server(DataSetScript(data));
    CHECK(server.Port());
    FcSetFileServer(server.Address().c_str());

    // A fresh archive beside the program, as a first start finds none.
    const std::string archive = ProgramArchivePath();
    std::remove(archive.c_str());
    CHECK(DnArchiveOpen(1) == 1);
    CHECK(EventContextCreate(OnCreate, 0, nullptr, nullptr));
    ExeRun();
    FcShutdown();
    DnArchiveRelease();
    std::remove(archive.c_str());
    LogRemoveHandler(OnLog);
}

}  // namespace

TEST(CpsDownload, SubstitutesGiveWayToFullTexturesAndMonstersShareTheirSkin) {
    EXPECT_SCENARIO_CHILD(480, RunDownload());
}
