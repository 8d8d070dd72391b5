// What a map expansion needs of its props' models, for the tests, benchmarks
// and fuzz targets that expand the demo maps: a default archive in memory
// holding every prop model the map writer names (stream 0, as the data set
// stores them), and the model layer's fake answering the collision of a few
// of them, so that the expansion builds path sources. Link the Model service
// as a fake, and the Archive service too for MapPropsArchiveInstall.
#pragma once

#include <string>

#include "Base/Rtl/RtlFile.h"
#include "Fakes/FakeArchive.h"
#include "Fakes/FakeModel.h"
#include "Tools/ModelWrite/ModelWrite.h"

inline std::u16string MapPropsIdName(u32 fileId) {
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(fileId, name);
    return name;
}

// The model fake's collision of the house, the tree and the bridge.
inline void MapPropsScriptCollision() {
    FakeModel& fake = FakeModelGet();
    // A house's footprint, a closed chain with a door as a portal.
    FakeModelFile& house = fake.files[MapPropsIdName(MODEL_WRITE_PROP_HOUSE)];
    house.hasCollision = true;
    house.collisionPoints = {{0, 0, 0, 0, -200, -150, 0}, {0, 0, 0, 0, 200, -150, 0}, {0, 0, 0, 0, 200, 150, 0},
                             {0, 0, 1, 0, -200, 150, 0}, {0, 2, 0, 0, -200, -150, 0}};
    house.collisionValues = {{0, 260, 400, 0}};
    // A tree: a trunk's seed and a cylinder.
    FakeModelFile& tree = fake.files[MapPropsIdName(MODEL_WRITE_PROP_TREE)];
    tree.hasCollision = true;
    tree.collisionPoints = {{0, 1, 0, 0, 0, 0, 0}, {0, 0, 0, 0, -30, -30, 0}, {0, 0, 0, 0, 30, -30, 0},
                            {0, 2, 0, 0, 30, 30, 0}};
    tree.collisionValues = {{0, 40, 500, 0}};
    // A walkable surface: the bridge's deck, with its seed.
    FakeModelFile& bridge = fake.files[MapPropsIdName(MODEL_WRITE_PROP_BRIDGE)];
    bridge.hasCollision = true;
    bridge.collisionPoints = {{1, 1, 0, 0, 0, 0, -40},
                              {1, 0, 0, 0, -300, -80, -40},
                              {1, 0, 0, 0, 300, -80, -40},
                              {1, 0, 0, 0, 300, 80, -40},
                              {1, 0, 0, 0, -300, 80, -40},
                              {1, 2, 0, 0, -300, -80, -40}};
}

// The archive once per process; the collision script on every call, as a
// test may have reset the model fake.
inline void MapPropsArchiveInstall() {
    static const HArchive s_archive = [] {
        HArchive archive = FileArchiveOpen(u"/maptest/Ov.dat", FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, nullptr);
        FileArchiveSetDefault(archive);
        ExeFileArchive* container = (ExeFileArchive*)FileGetContainer(archive);
        for (u32 id = MODEL_WRITE_PROP_FOUNTAIN; id <= MODEL_WRITE_PROP_CRATES; ++id)
            FakeArchivePut(container, id, 0, "model");
        return archive;
    }();
    (void)s_archive;
    MapPropsScriptCollision();
}
