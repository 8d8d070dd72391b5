// The synthetic data set of the loopback file server: a dependency table, a
// program file and a few dozen game files in two generations, so that a
// client holding the older one fetches deltas. Every file is plain data that
// needs no expansion; the forms the server sends are made with the program's
// own compressor (stored when it does not shrink, against the older version
// for a delta) and carry the client's checksum.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Base/Rtl/RtlTypes.h"
#include "Tools/FileServerPeer/FileServerPeer.h"

enum : u32 {
    DATASET_FIRST_BASE_ID = 0x3000,
    // Above every base id, the manifests' included.
    DATASET_FIRST_FILE_ID = 0x60000,
    DATASET_FILES_DEFAULT = 50,
    DATASET_FILES_MAX = 1u << 16,
    DATASET_SERVER_VALUE = 7,
};

// One game file of the current generation.
struct DataSetEntry {
    u32 baseId = 0;
    u32 fileId = 0;
    u32 oldFileId = 0;  // the older generation's version (0: new in this one)
    std::vector<u32> depends;
    std::vector<u8> contents;
    std::vector<u8> oldContents;
};

struct DataSet {
    u32 serverValue = DATASET_SERVER_VALUE;
    u32 depTableId = 0;
    u32 oldDepTableId = 0;
    u32 programFileId = 0;
    std::vector<DataSetEntry> entries;   // in the current table's order
    std::vector<DataSetEntry> left;      // in the older table only (no fileId)
    std::vector<FileServerFile> files;   // every form the server sends
};

struct DataSetOptions {
    u32 fileCount = DATASET_FILES_DEFAULT;
    u32 seed = 1;
    // Base ids that get a small file each in the current generation, without
    // dependencies (a download manifest), besides the fileCount files.
    std::vector<u32> extraBaseIds;
    // Sizes of those files by index, random contents that do not shrink (a
    // throughput measure); missing or 0: a tiny file.
    std::vector<u32> extraBytes;
    // Contents of those files by index, taken as they are when not empty.
    std::vector<std::vector<u8>> extraContents;
    // Base ids that those files depend on by index (a download brings them
    // too, and a file's id follows theirs: see DataSetBuild).
    std::vector<std::vector<u32>> extraDepends;
    // The program's file id, which no other file takes; 0: the next free one.
    u32 programFileId = 0;
};

DataSet DataSetBuild(const DataSetOptions& options);

// Adds the string files that the data set carries (file 0 and every file
// that holds a text of Texts.txt, packed and plain, the rest of their
// strings empty) as extra files at the base ids of the constant text table:
// for language 0 and for each language the options list, whose files hold
// the same English texts with the language's own name.
void DataSetAddStringFiles(DataSetOptions* options);
// The English texts by id: the description's and the formats the code names
// (the number, the breaks) that it cannot hold.
std::map<u32, std::u16string> DataSetEnglishTexts();

// Adds the third-party licence text (THIRD-PARTY-LICENSES.md beside this
// tool) at its base id. Call it before any other extra file is named, so that
// a manifest that lists the id too keeps the text.
void DataSetAddLicenceFile(DataSetOptions* options);
extern const char g_dataSetLicenceText[];
// The demo's English texts (Tools/DataSet/Texts.txt): "id = text" lines,
// comments after ';'.
extern const char g_dataSetTexts[];

// Adds the UI shell's forms, tuning and art and the guilds' capes (Tools/UiData) at their ids;
// like the licence text, before the manifests' files.
void DataSetAddUiFiles(DataSetOptions* options);
// The same with those files made already. The items' icons among them (the
// UiData item icon ids) travel inside the items' models (ModelWriteItemModels)
// at the same ids, which depend on their textures, added beside them.
struct UiDataFile;
void DataSetAddUiDataFiles(DataSetOptions* options, const std::vector<UiDataFile>& files);

// Adds the pregame scenes' models (packed, as the client expands them on
// download) and their textures (Tools/ModelWrite) at their ids, the writer's
// packed crate and figure and the model effects file at the ids below, and
// the effects' two textures at the ids the file names; like the licence
// text, before the manifests' files. An archive has no folder beside a
// model: the crate and the figure name their textures by archive id (from
// the id below on, the crate's first) and depend on them.
enum : u32 {
    DATASET_PACKED_PROP_ID = 386870,
    DATASET_PACKED_CHARACTER_ID = 386871,
    DATASET_PACKED_TEXTURES_FIRST_ID = 386872,
    DATASET_MODEL_EFFECTS_ID = 206255,
};
void DataSetAddSceneFiles(DataSetOptions* options);

// Adds the demo maps (Tools/MapWrite: the town square at 0x20001, the
// harbour at 0x20002) as their stream 0, the stripped form the client
// expands on download, with their props' models (packed, with their
// collision) and every texture the models, the water and the sky name; a map
// depends on its models, its noise textures and its sky's ramp and clouds, a
// model on its textures. The townsfolk's figure, its arrow, hit sparks and
// level-up come with them (the figure's textures with the composites), and
// the chest, the dropped items' pouch and marker, the target cursor and the
// map flags: every map depends on all of them, and on the sounds the
// figure's lists name and the agent sounds below.
// Like the licence text, before the manifests' files.
void DataSetAddMapFiles(DataSetOptions* options);

// Adds the composite set (Tools/ModelWrite/Composite.txt: file 13290, which
// the base manifest names, and the models and textures it names) and the
// figure's textures that its weapons borrow: with or without the maps.
void DataSetAddCompositeFiles(DataSetOptions* options);

// Adds the sound layer's category profile and room acoustics profile (text,
// UTF-16 with a byte-order mark, from SoundCategories.ini and
// SoundEnvironments.ini beside this tool) and the sounds made from Sounds.txt
// at build time (none when sox or lame was missing); like the licence text,
// before the manifests' files.
// Three sound scripts come with them: the wind ambience, chimes picked at
// random, and the music played over and over.
enum : u32 {
    DATASET_SOUND_CATEGORIES_ID = 175192,
    DATASET_SOUND_ENVIRONMENTS_ID = 175191,
    DATASET_SCRIPT_WIND_ID = 175342,
    DATASET_SCRIPT_CHIMES_ID = 175344,
    DATASET_SCRIPT_MUSIC_ID = 175346,
};
void DataSetAddSoundFiles(DataSetOptions* options);
// The sounds the agent views play by their own file ids, whatever the model:
// an arrow or a blow landing on a body, an item landing and picked up.
inline constexpr u32 DATASET_AGENT_SOUNDS[] = {78959, 91607, 91614};
struct DataSetSoundFile {
    u32 fileId;
    const u8* bytes;
    u32 size;
};
extern const DataSetSoundFile* const g_dataSetSounds;
extern const u32 g_dataSetSoundCount;
extern const char g_dataSetSoundCategories[];
extern const char g_dataSetSoundEnvironments[];

// The dependency table of either generation, in its file format.
std::vector<u8> DataSetTable(const DataSet& set, bool older);

// What the loopback server needs to serve the current generation, or the
// older one (its table; the files are the same).
FileServerScript DataSetScript(const DataSet& set, bool older = false);

// DataSet.bin in the folder (created private when missing): the ids and the
// forms the server sends. The entries stay with the builder.
#define DATASET_FILE_NAME "DataSet.bin"
bool DataSetWrite(const DataSet& set, const std::string& folder, std::string* error);
// Reads what DataSetWrite wrote; a damaged file is refused with the reason.
bool DataSetRead(const std::string& folder, DataSet* set, std::string* error);
// The contents of the current generation's file at a base id, as a client
// that fetched it whole holds them: found through the dependency table and
// expanded from its whole form. False with the reason when the set has no
// such file or a form does not expand. depends, when given, gets the base
// ids the table says the file depends on.
bool DataSetReadBase(const DataSet& set, u32 baseId, std::vector<u8>* contents, std::string* error,
                     std::vector<u32>* depends = nullptr);
