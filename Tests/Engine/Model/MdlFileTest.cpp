// The model file loader: load codes and their log line, re-expansion, the
// cache, string lists, animation files, cameras and the collision chunks.
#include "Engine/Model/Private/MdlFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "Tests/Engine/Model/MdlFileFixture.h"

namespace {

using MdlFile = MdlFileFixture;

// A skeleton-only file naming these animation files; without its skeleton
// chunk it loads with no sequences.
std::vector<u8> AnimFile(const std::vector<std::u16string>& animFiles, bool withSkeleton = true) {
    // Stays empty when the skeleton is to be left out, which is how a test gets an animation file
    // without sequences.
    std::vector<u8> skeleton;
    if (withSkeleton)
        skeleton = ModelWriteSkeleton(ModelWriteKind::Anim);
    const std::vector<u8> names = ModelWriteStringList(animFiles);
    return ModelWriteRiff(MODEL_RIFF_TYPE, {{MODEL_CHUNK_SKELETON, skeleton}, {MODEL_CHUNK_ANIM_FILES, names}});
}

// Must match the loader's line to the letter. The closing bracket is part of the text, so a search
// for code 2 does not also count a line with code 25.
std::string Failed(const std::string& name, u32 code) {
    return "Model: load failed on '" + name + "' (" + std::to_string(code) + ")";
}

// Every broken file the tool writes is refused with its code and the log line.
TEST_F(MdlFile, BrokenFilesAreRefusedWithTheirCode) {
    // Counts the codes that really had a file. Without the check after the loop, a tool that
    // returned only empty files would let the test pass with nothing tried.
    u32 rows = 0;
    for (u32 code : MODEL_WRITE_BROKEN_CODES) {
        const std::vector<u8> bytes = ModelWriteBrokenFile(code);
        if (bytes.empty())
            continue;  // a chunk writer without that case yet
        ++rows;
        const std::string name = "/m/broken-" + std::to_string(code) + ".mdl";
        const std::u16string wide(name.begin(), name.end());
        PutPlain(wide, bytes);
        // Each code starts with no lines, so the line found below comes from its own load.
        Lines().clear();
        CModelGeometry* geometry = nullptr;
        CModelSkeleton* skeleton = nullptr;
        HFile file = nullptr;
        // Asks for the file handle as well, since the camera check below reads from the same open
        // file.
        ModelFileLoad(wide.c_str(), &geometry, &skeleton, &file);
        ASSERT_TRUE(file) << code;
        // For these two codes the cameras are read as a separate step after the load. The code
        // comes back as the return value, and a refused chunk must leave no camera on the
        // skeleton.
        if (code == MODEL_FILE_LOAD_LEFT_OVER || code == MODEL_FILE_LOAD_CAMERA_SHORT) {
            u32 size = 0;
            const void* data = FileLockData(file, &size);
            // Opened without a copy, the riff reads straight from the locked bytes, so it is
            // closed before they are unlocked.
            HRiff riff = RiffOpen(RIFF_FLAG_NO_COPY, size, data);
            EXPECT_EQ(ModelFileLoadCameras(skeleton, riff), code);
            EXPECT_EQ(skeleton->m_cameraCount, 0u);
            HandleClose(riff);
            FileUnlockData(file, data);
        }
        HandleClose(file);
        // At least one line, not exactly one: a load that fails may be tried again and log the
        // same line twice.
        EXPECT_GE(CountLines(Failed(name, code)), 1u) << code;
        MdlSharedDestroyAll();
    }
    EXPECT_GE(rows, 4u);  // 3, 4, 6 and 26 at least
}

// Bounds that would reach the impostor's camera and the level of detail as
// infinity or NaN refuse the skeleton with its code and the log line, whether
// the file comes expanded or packed; a finite distance beyond the far limit
// is brought to it.
TEST_F(MdlFile, HostileBoundsAreRefusedAndFarDistancesLimited) {
    constexpr float INF = std::numeric_limits<float>::infinity();
    // The trailing underscore keeps the name apart from the NAN macro of cmath.
    constexpr float NAN_ = std::numeric_limits<float>::quiet_NaN();
    using Desc = ModelWriteSkeletonDesc;
    struct Case {
        const char* what;
        bool packed;
        Desc::Cylinder cylinder;  // slot 0
        float impostorDistance;
        u32 code;
        float distance;  // after a load
    };
    // Code 3 answers a bad impostor distance and code 19 a bad cylinder. A distance of 0 is worked
    // out from the bounds: radius 36 gives 3000, while the largest float as radius gives 16000,
    // the far limit. The row with 3e19 is finite, but its square, 9e38, is above the largest float
    // of about 3.4e38, so it shows that a distance whose square overflows is still limited and not
    // refused.
    const Case cases[] = {
        {"plain", false, {0, 36, 72, 0}, 0, 0, 3000},
        {"impostor distance +inf", false, {0, 36, 72, 0}, INF, 3, 0},
        {"impostor distance -inf", false, {0, 36, 72, 0}, -INF, 3, 0},
        {"impostor distance NaN", false, {0, 36, 72, 0}, NAN_, 3, 0},
        {"impostor distance 3e19", false, {0, 36, 72, 0}, 3e19f, 0, 16000},
        {"impostor distance largest float", false, {0, 36, 72, 0}, std::numeric_limits<float>::max(), 0, 16000},
        {"impostor distance just past the far limit", false, {0, 36, 72, 0}, 16000.5f, 0, 16000},
        {"cylinder radius NaN", false, {0, NAN_, 72, 0}, 0, 19, 0},
        {"cylinder top NaN", false, {0, 36, NAN_, 0}, 0, 19, 0},
        {"cylinder bottom NaN", false, {0, 36, 72, NAN_}, 0, 19, 0},
        {"cylinder radius +inf", false, {0, INF, 72, 0}, 0, 19, 0},
        {"cylinder bottom -inf", false, {0, 36, 72, -INF}, 0, 19, 0},
        {"cylinder radius largest float", false, {0, std::numeric_limits<float>::max(), 72, 0}, 0, 0, 16000},
        {"packed plain", true, {0, 36, 72, 0}, 0, 0, 3000},
        {"packed cylinder radius NaN", true, {0, NAN_, 72, 0}, 0, 19, 0},
        {"packed cylinder top NaN", true, {0, 36, NAN_, 0}, 0, 19, 0},
        {"packed cylinder bottom NaN", true, {0, 36, 72, NAN_}, 0, 19, 0},
        {"packed impostor distance +inf", true, {0, 36, 72, 0}, INF, 3, 0},
    };
    MdlFileSetExpander(nullptr);  // the real expansion for the packed files
    // Each case takes the next id, from 0x3101 up, so an expanded stream written for one packed
    // case is not found by another.
    u32 fileId = 0x3100;
    for (const Case& c : cases) {
        Desc desc = ModelWriteSkeletonDescOf(ModelWriteKind::Prop);
        desc.impostorDistance = c.impostorDistance;
        // Slot 2 holds good numbers in each case, so a refusal can only come from slot 0 or the
        // impostor distance.
        desc.cylinders = {c.cylinder, {2, 10, 20, 0}};
        ++fileId;
        // A packed case has stream 0 alone, so the loader must expand it before it can read a
        // skeleton. The other cases put the expanded stream directly. Both ways must end in the
        // same code.
        if (c.packed) {
            PutStream(fileId, MODEL_STREAM_PACKED,
                      ModelWritePackedFile(ModelWriteKind::Prop,
                                           {{MODEL_CHUNK_PACKED_SKELETON, ModelWritePackedSkeleton(desc)}}));
        } else {
            PutStream(fileId, MODEL_STREAM_EXPANDED, ModelWriteFileWithSkeleton(ModelWriteKind::Prop, desc));
        }
        const std::u16string name = IdName(fileId);
        Lines().clear();
        CModelGeometry* geometry = nullptr;
        CModelSkeleton* skeleton = nullptr;
        ModelFileLoad(name.c_str(), &geometry, &skeleton, nullptr);
        // A refused file still hands the caller a record, only an empty one, so the pointer is set
        // for good and bad cases alike.
        ASSERT_TRUE(skeleton) << c.what;
        // A refused skeleton is expanded once more and read again: one line for each reading.
        EXPECT_EQ(CountLines("load failed"), c.code ? 2u : 0u) << c.what;
        if (c.code) {
            // The log shows the id as 0x and six hex digits, so id 0x3101 is looked for as
            // 0x003101.
            char shown[16];
            std::snprintf(shown, sizeof(shown), "0x%06x", fileId);
            // Together with the total of 2 above, this proves that both readings failed with the
            // same code and that no other failure was logged.
            EXPECT_EQ(CountLines(Failed(shown, c.code)), 2u) << c.what;
            EXPECT_EQ(MdlSkeletonSequenceCount(&skeleton->m_data), 0u) << c.what;
        } else {
            EXPECT_EQ(skeleton->m_data.impostorDistance, c.distance) << c.what;
            // The distance alone would not show a bad slot, so each cylinder of a loaded skeleton
            // is checked too, including the row whose radius is the largest float.
            for (const MdlCylinder& cylinder : skeleton->m_data.cylinders)
                EXPECT_TRUE(std::isfinite(cylinder.radius) && std::isfinite(cylinder.top) &&
                            std::isfinite(cylinder.bottom))
                    << c.what;
        }
        MdlSharedDestroyAll();
    }
}

TEST_F(MdlFile, AGoodFileLoadsBothRecordsAndItsLists) {
    PutPlain(u"/m/walker.mdl", ModelWriteFile(ModelWriteKind::Character));
    CModelGeometry* geometry = nullptr;
    CModelSkeleton* skeleton = nullptr;
    ModelFileLoad(u"/m/walker.mdl", &geometry, &skeleton, nullptr);
    ASSERT_TRUE(geometry && skeleton);
    // The prefix is shared by the lines for a failed load, an invalid file and a re-expansion, so
    // 0 means that none of them happened.
    EXPECT_EQ(CountLines("Model:"), 0u);
    // Stops the test when the counts differ, because the next line reads names[1] and needs at
    // least two entries.
    ASSERT_EQ(geometry->m_textureNames.count, ModelWriteTextureNames(ModelWriteKind::Character).size());
    EXPECT_EQ(std::u16string(geometry->m_textureNames.names[1]), ModelWriteTextureNames(ModelWriteKind::Character)[1]);
    EXPECT_EQ(geometry->m_effectMaterialNames.count, 1u);
    EXPECT_EQ(skeleton->m_soundNames.count, 1u);
    EXPECT_NE(MdlSkeletonSequenceCount(&skeleton->m_data), 0u);
    // Read from a path, not from the data store; the character keeps its impostor.
    EXPECT_EQ(geometry->m_flags & MODEL_GEOMETRY_FLAG_PLAIN_PATH, (u32)MODEL_GEOMETRY_FLAG_PLAIN_PATH);
    EXPECT_TRUE(MdlSkeletonFlags(&skeleton->m_data) & MODEL_SKELETON_FLAG_IMPOSTOR);
}

// The skeleton names its sounds by index into the list beside it: without
// the list the file is refused rather than played from a missing name.
TEST_F(MdlFile, ASkeletonWhoseSoundsHaveNoNamesIsRefused) {
    // The same chunks as a good character file except MODEL_CHUNK_SOUND_NAMES, so the refusal can
    // have no other cause.
    const std::vector<u8> bytes = ModelWriteRiff(
        MODEL_RIFF_TYPE, {{MODEL_CHUNK_GEOMETRY, ModelWriteGeometry(ModelWriteKind::Character)},
                          {MODEL_CHUNK_SKELETON, ModelWriteSkeleton(ModelWriteKind::Character)},
                          {MODEL_CHUNK_TEXTURE_NAMES,
                           ModelWriteStringList(ModelWriteTextureNames(ModelWriteKind::Character))}});
    PutPlain(u"/m/mute.mdl", bytes);
    CModelGeometry* geometry = nullptr;
    CModelSkeleton* skeleton = nullptr;
    ModelFileLoad(u"/m/mute.mdl", &geometry, &skeleton, nullptr);
    ASSERT_TRUE(skeleton);
    // The refusal empties the skeleton record; it does not keep the sequences and drop just the
    // sounds.
    EXPECT_EQ(MdlSkeletonSequenceCount(&skeleton->m_data), 0u);
    EXPECT_GE(CountLines(Failed("/m/mute.mdl", 25)), 1u);
}

// A skeleton chunk of version 37: one re-expansion and one more parse,
// whether or not the expansion mends it.
TEST_F(MdlFile, AnOldSkeletonIsReExpandedOnceAndParsedOnceMore) {
    for (bool mends : {true, false}) {
        const u32 fileId = 0x2001;
        // The three bytes are no packed model. They only make stream 0 exist, as the fixture's
        // expansion counts the call and does not read them.
        PutStream(fileId, MODEL_STREAM_PACKED, {1, 2, 3});
        // Put again in each round, because the mending round overwrites this stream with a good
        // file.
        PutStream(fileId, MODEL_STREAM_EXPANDED, ModelWriteBrokenFile(MODEL_FILE_LOAD_VERSION));
        Expansions() = 0;
        // With an empty vector the expansion writes nothing, so the second parse meets the version
        // 37 skeleton again.
        ExpandInto() = mends ? ModelWriteFile(ModelWriteKind::Character) : std::vector<u8>{};
        Lines().clear();
        CModelGeometry* geometry = nullptr;
        CModelSkeleton* skeleton = nullptr;
        ModelFileLoad(IdName(fileId).c_str(), &geometry, &skeleton, nullptr);
        EXPECT_EQ(Expansions(), 1u);
        EXPECT_EQ(CountLines("Model: rebloating '0x002001'"), 1u);
        // One line for the first parse, and a second one only if the parse after the expansion
        // fails too. More than 2 would mean that the loader keeps retrying.
        EXPECT_EQ(CountLines(Failed("0x002001", MODEL_FILE_LOAD_VERSION)), mends ? 1u : 2u);
        EXPECT_EQ(MdlSkeletonSequenceCount(&skeleton->m_data) != 0, mends);
        // From the data store: no plain-path flag.
        EXPECT_EQ(geometry->m_flags & MODEL_GEOMETRY_FLAG_PLAIN_PATH, 0u);
        // The next round uses the same id, so without this it would get the cached records and
        // parse nothing.
        MdlSharedDestroyAll();
    }
}

// What the tool's -archive writes loads as it stands, with its collision file beside it.
TEST_F(MdlFile, TheWritersArchiveFileLoadsWithoutExpansion) {
    // Writes through the archive handle, not through the fake's own put function, so the load
    // below reads what the tool itself stored.
    ASSERT_TRUE(ModelWriteToArchive(m_archive, MODEL_WRITE_ARCHIVE_FILE_ID, ModelWriteKind::Character));
    CModelGeometry* geometry = nullptr;
    CModelSkeleton* skeleton = nullptr;
    ModelFileLoad(IdName(MODEL_WRITE_ARCHIVE_FILE_ID).c_str(), &geometry, &skeleton, nullptr);
    EXPECT_EQ(Expansions(), 0u);
    EXPECT_EQ(CountLines("Model:"), 0u);
    EXPECT_NE(MdlSkeletonSequenceCount(&skeleton->m_data), 0u);
    EXPECT_EQ(geometry->m_textureNames.count, ModelWriteTextureNames(ModelWriteKind::Character).size());
    // The model load is not asked for the collision file, so its stream is taken from the fake
    // archive and compared byte for byte with what the tool builds in memory.
    const std::string collision = FakeArchiveData(Container(), MODEL_WRITE_ARCHIVE_FILE_ID, MODEL_STREAM_COLLISION);
    const std::vector<u8> expected = ModelWriteCollisionFile(ModelWriteKind::Character);
    EXPECT_EQ(collision, std::string(expected.begin(), expected.end()));
}

// Stream 2 is made from stream 0 on the first load only.
TEST_F(MdlFile, AMissingExpandedStreamIsExpandedOnFirstLoad) {
    const u32 fileId = 0x2002;
    PutStream(fileId, MODEL_STREAM_PACKED, {1, 2, 3});
    ExpandInto() = ModelWriteFile(ModelWriteKind::Prop);
    CModelSkeleton* skeleton = nullptr;
    // The geometry pointer may be null when the caller wants only the skeleton.
    ModelFileLoad(IdName(fileId).c_str(), nullptr, &skeleton, nullptr);
    EXPECT_EQ(Expansions(), 1u);
    EXPECT_NE(MdlSkeletonSequenceCount(&skeleton->m_data), 0u);
    // Drops the records but not the streams. The second load must therefore parse again, and it
    // finds the stream 2 that the first expansion wrote, so the count stays at 1.
    MdlSharedDestroyAll();
    ModelFileLoad(IdName(fileId).c_str(), nullptr, &skeleton, nullptr);
    EXPECT_EQ(Expansions(), 1u);
    EXPECT_NE(MdlSkeletonSequenceCount(&skeleton->m_data), 0u);
    // Neither stream: the caller gets the empty record.
    MdlSharedDestroyAll();
    ModelFileLoad(IdName(0x2003).c_str(), nullptr, &skeleton, nullptr);
    ASSERT_TRUE(skeleton);
    EXPECT_EQ(MdlSkeletonSequenceCount(&skeleton->m_data), 0u);
}

TEST_F(MdlFile, ACachedLoadOpensNoFile) {
    PutPlain(u"/m/walker.mdl", ModelWriteFile(ModelWriteKind::Character));
    PutPlain(u"/m/box.mdl", ModelWriteFile(ModelWriteKind::Prop));
    CModelGeometry* geometry = nullptr;
    CModelSkeleton* skeleton = nullptr;
    ModelFileLoad(u"/m/walker.mdl", &geometry, &skeleton, nullptr);
    // Loaded after the walker so that the last opened path is the box. If the third load opened
    // the walker again, that path would change.
    CModelGeometry* boxGeometry = nullptr;
    ModelFileLoad(u"/m/box.mdl", &boxGeometry, nullptr, nullptr);
    ASSERT_EQ(FakeStandaloneLastPath(), u"/m/box.mdl");
    CModelGeometry* again = nullptr;
    CModelSkeleton* skeletonAgain = nullptr;
    // A made-up handle that is never used. Since it is not null, the check below can tell a loader
    // that writes null from one that leaves the variable alone.
    HFile file = reinterpret_cast<HFile>(1);
    // The upper-case name must find the records made under the lower-case one, so the cache
    // compares names without regard to case.
    ModelFileLoad(u"/M/WALKER.mdl", &again, &skeletonAgain, &file);
    EXPECT_EQ(again, geometry);
    EXPECT_EQ(skeletonAgain, skeleton);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(FakeStandaloneLastPath(), u"/m/box.mdl");
    EXPECT_TRUE(ModelFileCacheHas(MDL_SHARED_KIND_SKELETON, u"/m/walker.mdl"));
    // The box was loaded for its geometry alone. The two kinds are cached separately, so its
    // skeleton must not be there.
    EXPECT_FALSE(ModelFileCacheHas(MDL_SHARED_KIND_SKELETON, u"/m/box.mdl"));
}

// Closing the last user and loading again within a second reuses the records.
TEST_F(MdlFile, ReleasedRecordsAreReusedWithinASecond) {
    PutPlain(u"/m/box.mdl", ModelWriteFile(ModelWriteKind::Prop));
    PutPlain(u"/m/other.mdl", ModelWriteFile(ModelWriteKind::Prop));
    CModelGeometry* geometry = nullptr;
    ModelFileLoad(u"/m/box.mdl", &geometry, nullptr, nullptr);
    // One user comes and goes. The release leaves the record unused and starts the time it may
    // stay in the cache.
    MdlSharedAddRef(geometry);
    MdlSharedRelease(geometry, false);
    // Makes this the last opened path, so a later load of the box that went to the file would
    // show.
    ModelFileLoad(u"/m/other.mdl", &geometry, nullptr, nullptr);
    // One millisecond short of the limit: the purge at 999 keeps the record, and the one below at
    // 1000 removes it.
    TimeContextAdvance(999);
    MdlSharedPurgeUnused();
    CModelGeometry* again = nullptr;
    ModelFileLoad(u"/m/box.mdl", &again, nullptr, nullptr);
    EXPECT_EQ(FakeStandaloneLastPath(), u"/m/other.mdl");
    // A new user and a new release start the time again, so the 999 milliseconds already passed do
    // not count towards the next 1000.
    MdlSharedAddRef(again);
    MdlSharedRelease(again, false);
    TimeContextAdvance(1000);
    MdlSharedPurgeUnused();
    EXPECT_FALSE(ModelFileCacheHas(MDL_SHARED_KIND_GEOMETRY, u"/m/box.mdl"));
}

// A failed load stays cached, reset, and is not parsed again.
TEST_F(MdlFile, AFailedLoadIsNotRepeated) {
    std::vector<u8> bytes = ModelWriteFile(ModelWriteKind::Prop);
    bytes[4] = 3;  // a chunk file, but of another kind
    PutPlain(u"/m/odd.mdl", bytes);
    CModelGeometry* geometry = nullptr;
    ModelFileLoad(u"/m/odd.mdl", &geometry, nullptr, nullptr);
    // A file of the wrong kind gets its own line without a code, not the load failed line.
    EXPECT_EQ(CountLines("Model: invalid model file '/m/odd.mdl'"), 1u);
    ASSERT_TRUE(geometry);
    EXPECT_EQ(MdlGeometryGeosetCount(&geometry->m_data), 0u);
    // Finds the emptied record in the cache. A second parse would log the invalid file again and
    // bring the count to 2.
    ModelFileLoad(u"/m/odd.mdl", &geometry, nullptr, nullptr);
    EXPECT_EQ(CountLines("Model:"), 1u);
}

TEST_F(MdlFile, StringLists) {
    struct Case {
        std::vector<u8> bytes;
        std::vector<std::u16string> names;
    };
    std::vector<u8> oneShort = ModelWriteStringList({u"a.mdl", u"b"});
    oneShort.resize(oneShort.size() - 2);  // the last terminator is missing
    std::vector<u8> threeBytes = {1, 0, 0};
    // A list is taken whole or not at all: where the last terminator is missing, the complete
    // first name is dropped too. Three bytes cannot hold the count, and a count of 0xFFFFFFFF
    // cannot fit in the four bytes that follow it. An empty name in the middle is a proper entry
    // and keeps its place, since other chunks refer to names by index.
    const Case cases[] = {
        {threeBytes, {}},
        {oneShort, {}},
        {ModelWriteDwords({0xFFFFFFFF, 0}), {}},
        {ModelWriteStringList({}), {}},
        {ModelWriteStringList({u"a.mdl", u"", u"Ab"}), {u"a.mdl", u"", u"Ab"}},
    };
    for (const Case& c : cases) {
        MdlNameList list;
        MdlFileParseNames(c.bytes.data(), (u32)c.bytes.size(), &list);
        // Must hold before the loop, which uses the list's own count to index the expected names.
        ASSERT_EQ(list.count, c.names.size());
        for (u32 i = 0; i < list.count; ++i)
            EXPECT_EQ(std::u16string(list.names[i]), c.names[i]);
        // Called for refused lists too, so freeing a list with no names has to work.
        MdlNameListFree(&list);
    }
    // Odd offsets: chunks need not be aligned.
    std::vector<u8> shifted(1, 0);
    const std::vector<u8> list = ModelWriteStringList({u"x", u"yz"});
    // One byte in front moves both the count and the UTF-16 text off their natural alignment. The
    // parser therefore has to copy the values out and may not read them through a cast pointer.
    shifted.insert(shifted.end(), list.begin(), list.end());
    MdlNameList names;
    MdlFileParseNames(shifted.data() + 1, (u32)list.size(), &names);
    ASSERT_EQ(names.count, 2u);
    EXPECT_EQ(std::u16string(names.names[1]), u"yz");
    MdlNameListFree(&names);
}

// Relative names of 4008 start at the folder of the file that lists them,
// also in a file that another file's 4008 named.
TEST_F(MdlFile, AnimationFilesResolveAgainstTheirHoldersFolder) {
    // One relative name and one archive id. The id is used as it stands and not joined to the
    // folder /m.
    PutPlain(u"/m/walker.mdl", AnimFile({u"anim/run.mdl", IdName(0x3001)}));
    // The holder here is run.mdl, so base.mdl means /m/anim/base.mdl. Joined to the folder of the
    // walker it would be /m/base.mdl, which does not exist.
    PutPlain(u"/m/anim/run.mdl", AnimFile({u"base.mdl"}));
    PutPlain(u"/m/anim/base.mdl", AnimFile({}));
    PutStream(0x3001, MODEL_STREAM_EXPANDED, AnimFile({}));
    CModelSkeleton* skeleton = nullptr;
    ModelFileLoad(u"/m/walker.mdl", nullptr, &skeleton, nullptr);
    EXPECT_EQ(CountLines("Model:"), 0u);
    // The lineage keeps the order of the names, so run.mdl is entry 0 and the archive file entry
    // 1.
    ASSERT_EQ(skeleton->m_lineageCount, 2u);
    CModelSkeleton* run = skeleton->m_lineage[0];
    ASSERT_TRUE(run);
    EXPECT_EQ(std::u16string(run->m_name), u"/m/anim/run.mdl");
    // The holder's lineage is the one user of the animation file's record.
    EXPECT_EQ(run->m_instanceCount, 1u);
    ASSERT_EQ(run->m_lineageCount, 1u);
    EXPECT_EQ(std::u16string(run->m_lineage[0]->m_name), u"/m/anim/base.mdl");
    EXPECT_EQ(std::u16string(skeleton->m_lineage[1]->m_name), IdName(0x3001));
}

// An animation file without sequences fails its holder: code 2, then 4.
TEST_F(MdlFile, AnAnimationFileWithoutSequencesFailsItsHolder) {
    PutPlain(u"/m/walker.mdl", AnimFile({u"empty.mdl"}));
    // The file itself can be opened; it just has no skeleton, so the failure comes from its
    // contents and not from a wrong path.
    PutPlain(u"/m/empty.mdl", AnimFile({}, false));
    CModelSkeleton* skeleton = nullptr;
    ModelFileLoad(u"/m/walker.mdl", nullptr, &skeleton, nullptr);
    // Both codes are logged under the name of the holder, not of the empty file, since it is the
    // holder that cannot be used.
    EXPECT_EQ(CountLines(Failed("/m/walker.mdl", MODEL_FILE_LOAD_NO_SEQUENCES)), 2u);  // and once more after the retry
    EXPECT_EQ(CountLines(Failed("/m/walker.mdl", MODEL_FILE_LOAD_LEFT_OVER)), 2u);
    EXPECT_EQ(skeleton->m_lineageCount, 0u);
    EXPECT_EQ(MdlSkeletonSequenceCount(&skeleton->m_data), 0u);
}

// Lineage limits: names on the loading path, nesting past 8, more than 255
// names, and names that are not relative are refused, not followed.
TEST_F(MdlFile, LineageCaps) {
    struct Case {
        const char* what;
        u32 chain;  // files in a chain, each naming the next
        bool loads;
    };
    // The chain counts files and the limit counts levels below the first: 9 files nest 8 deep and
    // load, 10 files nest 9 deep and do not.
    for (const Case& c : {Case{"depth 8", 9, true}, Case{"depth 9", 10, false}}) {
        for (u32 i = 0; i < c.chain; ++i) {
            std::vector<std::u16string> next;
            // File i names the letter after its own: fa.mdl names fb.mdl, and so on. The last one
            // names nothing and ends the chain.
            if (i + 1 < c.chain)
                next.push_back(u"f" + std::u16string(1, u'a' + i + 1) + u".mdl");
            PutPlain(u"/c/f" + std::u16string(1, u'a' + i) + u".mdl", AnimFile(next));
        }
        Lines().clear();
        CModelSkeleton* skeleton = nullptr;
        ModelFileLoad(u"/c/fa.mdl", nullptr, &skeleton, nullptr);
        // Looks at the first file only. A refusal at the ninth level fails each holder above it in
        // turn, so even fa.mdl ends without a lineage.
        EXPECT_EQ(skeleton->m_lineageCount != 0, c.loads) << c.what;
        EXPECT_EQ(CountLines("refused") != 0, !c.loads) << c.what;
        // The longer chain reuses the same paths, and cached records would hide the files put for
        // it.
        MdlSharedDestroyAll();
    }
    // a names b, b names a.
    PutPlain(u"/c/a.mdl", AnimFile({u"b.mdl"}));
    // The name is in capitals to show that the search along the loading path ignores case;
    // otherwise the loop would not be seen at this step. The log line repeats the name as written
    // in the file.
    PutPlain(u"/c/b.mdl", AnimFile({u"A.MDL"}));
    CModelSkeleton* skeleton = nullptr;
    ModelFileLoad(u"/c/a.mdl", nullptr, &skeleton, nullptr);
    EXPECT_EQ(skeleton->m_lineageCount, 0u);
    EXPECT_GE(CountLines("Model: animation file 'A.MDL' of '/c/b.mdl' refused"), 1u);
    MdlSharedDestroyAll();

    PutPlain(u"/c/base.mdl", AnimFile({}));
    // The same name repeated still counts once for each entry, so one small file is enough to
    // reach the limit. With 256 names the whole list is refused; the first 255 are not kept.
    for (u32 count : {255u, 256u}) {
        PutPlain(u"/c/many.mdl", AnimFile(std::vector<std::u16string>(count, u"base.mdl")));
        ModelFileLoad(u"/c/many.mdl", nullptr, &skeleton, nullptr);
        EXPECT_EQ(skeleton->m_lineageCount, count == 255 ? 255u : 0u);
        MdlSharedDestroyAll();
    }
    // Earlier parts of this test logged refusals, which would satisfy the check below.
    Lines().clear();
    // No such file was put, so the lineage would be empty in any case. The refused line is what
    // shows that the name was turned down.
    PutPlain(u"/c/abs.mdl", AnimFile({u"/etc/base.mdl"}));
    ModelFileLoad(u"/c/abs.mdl", nullptr, &skeleton, nullptr);
    EXPECT_EQ(skeleton->m_lineageCount, 0u);
    EXPECT_GE(CountLines("refused"), 1u);
}

TEST_F(MdlFile, Cameras) {
    CModelSkeleton* skeleton = new CModelSkeleton(u"/m/cam.mdl");
    // The cache now holds the record, so the test does not delete it; TearDown clears the cache
    // with the other shared records.
    MdlSharedCacheAdd(skeleton);
    const std::vector<u8> chunk = ModelWriteCameras();
    ASSERT_EQ(MdlFileParseCameras(skeleton, chunk.data(), (u32)chunk.size()), 0u);
    ASSERT_EQ(skeleton->m_cameraCount, 1u);
    const MdlCamera& camera = skeleton->m_cameras[0];
    EXPECT_EQ(camera.id, 1u);
    ASSERT_EQ(camera.positionKeys, 2u);
    // Times are kept as whole units, 100000 to the second, so 200000 is two seconds.
    EXPECT_EQ(camera.positionTimes[1], 200000);
    // Positions lie in one flat array with three floats to a key, so index 4 is the second number
    // of the second key.
    EXPECT_EQ(camera.positions[4], -260.0f);
    ASSERT_EQ(camera.rotationKeys, 1u);
    EXPECT_EQ(camera.rotations[3], 1.0f);
    ASSERT_EQ(camera.fovKeys, 2u);
    EXPECT_EQ(camera.fovTimes[1], 200000);
    EXPECT_EQ(camera.fovs[1], 0.6f);

    struct Case {
        const char* what;
        std::vector<u8> bytes;
        u32 code;
    };
    std::vector<u8> extra = chunk;
    // One byte behind the last camera is enough for MODEL_FILE_LOAD_LEFT_OVER: the chunk must be
    // used up exactly.
    extra.push_back(0);
    std::vector<u8> two = chunk;
    // The count follows the four bytes of the version, so byte 4 is its lowest byte. The chunk
    // then promises two cameras and holds one.
    two[4] = 2;
    std::vector<u8> hugeKeys = chunk;
    // Skips 8 bytes of version and count and 36 bytes of the camera, then sets a key count to
    // 0xFFFFFFFF. The size check has to hold for such a count, where a 32-bit sum of offset and
    // size could wrap round.
    std::memset(hugeKeys.data() + 8 + 36, 0xFF, 4);
    // A chunk too short for its version counts as a wrong version, while one that ends after the
    // version is a short camera chunk. A count of 0 is valid. The cut at 40 bytes leaves 32 bytes
    // of the camera, which ends before the key count changed above.
    const Case cases[] = {
        {"3 bytes", {1, 0, 0}, MODEL_FILE_LOAD_VERSION},
        {"version 2", ModelWriteDwords({2, 0}), MODEL_FILE_LOAD_VERSION},
        {"no count", ModelWriteDwords({1}), MODEL_FILE_LOAD_CAMERA_SHORT},
        {"no cameras", ModelWriteDwords({1, 0}), MODEL_FILE_LOAD_OK},
        {"one byte too many", extra, MODEL_FILE_LOAD_LEFT_OVER},
        {"two cameras, one written", two, MODEL_FILE_LOAD_CAMERA_SHORT},
        {"keys past the end", hugeKeys, MODEL_FILE_LOAD_CAMERA_SHORT},
        {"a header cut short", std::vector<u8>(chunk.begin(), chunk.begin() + 40), MODEL_FILE_LOAD_CAMERA_SHORT},
    };
    // All cases run on the skeleton that already has a camera, so parsing has to work on a record
    // that was filled before.
    for (const Case& c : cases)
        EXPECT_EQ(MdlFileParseCameras(skeleton, c.bytes.data(), (u32)c.bytes.size()), c.code) << c.what;
}

// Cleared for a small geometry or a flat cylinder; kept otherwise.
TEST_F(MdlFile, ImpostorRule) {
    struct Case {
        u32 level2, parts, geosets;
        float top, bottom;
        bool cleared;
    };
    // A geometry is small when level2 is below 300 with one part and one geoset: 299 clears, 300
    // keeps, and so do two parts or no geoset. The cylinder is judged separately: a height of 1.5
    // clears even a large geometry. In the last row the bottom lies above the top. The distance of
    // 2 is enough to keep the impostor, where a signed top minus bottom would give -2 and clear
    // it.
    const Case cases[] = {
        {120, 1, 1, 72, 0, true},  {300, 1, 1, 72, 0, false}, {299, 1, 1, 72, 0, true},
        {120, 2, 1, 72, 0, false}, {120, 1, 0, 72, 0, false}, {300, 5, 2, 1.5f, 0, true},
        {300, 5, 2, 0, 2.0f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MdlFileImpostorCleared(c.level2, c.parts, c.geosets, {36, c.top, c.bottom}), c.cleared)
            << c.level2 << " " << c.parts << " " << c.geosets << " " << c.top;
    }
    // Applied only when both records load in one call.
    PutPlain(u"/m/box.mdl", ModelWriteFile(ModelWriteKind::Prop));
    CModelSkeleton* skeleton = nullptr;
    // Without the geometry there are no parts or geosets to judge, so the flag stays as the file
    // has it.
    ModelFileLoad(u"/m/box.mdl", nullptr, &skeleton, nullptr);
    EXPECT_TRUE(MdlSkeletonFlags(&skeleton->m_data) & MODEL_SKELETON_FLAG_IMPOSTOR);
    // The skeleton must be parsed again together with the geometry; a cached one would still carry
    // the flag from the first load.
    MdlSharedDestroyAll();
    CModelGeometry* geometry = nullptr;
    ModelFileLoad(u"/m/box.mdl", &geometry, &skeleton, nullptr);
    EXPECT_FALSE(MdlSkeletonFlags(&skeleton->m_data) & MODEL_SKELETON_FLAG_IMPOSTOR);
}

TEST_F(MdlFile, LoadSetKeepsGeometriesWithSomethingToDraw) {
    PutPlain(u"/m/box.mdl", ModelWriteFile(ModelWriteKind::Prop));
    PutPlain(u"/m/anim.mdl", ModelWriteFile(ModelWriteKind::Anim));
    const wchar* names[] = {u"/m/box.mdl", u"/m/anim.mdl", u"/m/none.mdl"};
    CModelGeometry* geometries[3] = {};
    // One call covers a drawable model, one without geosets and a path that does not exist. The
    // last two give null, and neither stops the others.
    ModelFileLoadSet(3, names, geometries);
    ASSERT_TRUE(geometries[0]);
    // The set call takes a reference for the caller, who has to release it.
    EXPECT_EQ(geometries[0]->m_instanceCount, 1u);
    EXPECT_EQ(geometries[1], nullptr);
    // The geometry with nothing to draw is also dropped from the cache, not merely kept back from
    // the caller.
    EXPECT_FALSE(ModelFileCacheHas(MDL_SHARED_KIND_GEOMETRY, u"/m/anim.mdl"));
    EXPECT_EQ(geometries[2], nullptr);
}

TEST_F(MdlFile, CollisionFileChunks) {
    const std::vector<u8> file = ModelWriteCollisionFile(ModelWriteKind::Prop);
    // The riff reads from the vector without a copy, so the vector has to outlive it.
    HRiff riff = RiffOpen(RIFF_FLAG_NO_COPY, (u32)file.size(), file.data());
    ASSERT_TRUE(riff);
    u32 bytes = 0;
    // Each chunk is locked, parsed and unlocked before the next one, as chunk and bytes are reused
    // for all of them.
    const u8* chunk = (const u8*)RiffChunkLock(riff, MODEL_CHUNK_COLLISION_POINTS, &bytes);
    TGrowArray<ModelCollisionPoint> points;
    ASSERT_TRUE(MdlFileParseCollisionPoints(chunk, bytes, &points));
    ASSERT_EQ(points.Count(), 4u);
    EXPECT_EQ(points[2].x, 32.0f);
    // A chunk one byte short is refused as a whole, although the points before the last are
    // complete.
    EXPECT_FALSE(MdlFileParseCollisionPoints(chunk, bytes - 1, &points));
    RiffChunkUnlock(riff, MODEL_CHUNK_COLLISION_POINTS);

    chunk = (const u8*)RiffChunkLock(riff, MODEL_CHUNK_CYLINDERS, &bytes);
    MdlCylinder cylinders[MODEL_CYLINDER_SLOTS];
    ASSERT_TRUE(MdlFileParseCylinders(chunk, bytes, cylinders));
    for (const MdlCylinder& cylinder : cylinders)
        EXPECT_EQ(cylinder.radius, 36.0f);
    RiffChunkUnlock(riff, MODEL_CHUNK_CYLINDERS);

    chunk = (const u8*)RiffChunkLock(riff, MODEL_CHUNK_HULLS, &bytes);
    TGrowArray<MdlHull> hulls;
    TGrowArray<ModelPlane> planes;
    ASSERT_TRUE(MdlFileParseHulls(chunk, bytes, &hulls, &planes));
    ASSERT_EQ(hulls.Count(), 1u);
    EXPECT_EQ(hulls[0].planeCount, 6u);
    ASSERT_EQ(planes.Count(), 6u);
    // All hulls share one plane array and each keeps the index of its first plane, so plane 5 of a
    // hull is found at firstPlane + 5.
    EXPECT_EQ(planes[hulls[0].firstPlane + 5].d, -72.0f);
    RiffChunkUnlock(riff, MODEL_CHUNK_HULLS);

    chunk = (const u8*)RiffChunkLock(riff, MODEL_CHUNK_CLASS_FLAGS, &bytes);
    u32 geometryFlags = 0, skeletonFlags = 0;
    ASSERT_TRUE(MdlFileParseClassFlags(chunk, bytes, &geometryFlags, &skeletonFlags));
    // The class flags need their full size too, so one byte less is refused.
    EXPECT_FALSE(MdlFileParseClassFlags(chunk, bytes - 1, &geometryFlags, &skeletonFlags));
    RiffChunkUnlock(riff, MODEL_CHUNK_CLASS_FLAGS);
    HandleClose(riff);
}

TEST_F(MdlFile, CylinderSlots) {
    struct Case {
        const char* what;
        std::vector<u8> bytes;
        bool read;
        float radius[3];
    };
    // ModelWriteDwords takes whole numbers, so a float goes in as its bit pattern. memcpy keeps
    // the bits, where a cast would turn 10.0 into the integer 10.
    auto f = [](float value) {
        u32 bits;
        std::memcpy(&bits, &value, 4);
        return bits;
    };
    // The dwords are version, count, and for each entry slot, radius, top and bottom. A slot
    // without an entry takes the one before it, and slots before the first entry take that first
    // one: entries 0 and 2 give 10, 10, 30, and slot 1 alone gives 20 three times. Slots must
    // ascend and stay below 3. A refused chunk leaves the default radius of 36 in each slot, even
    // if its first entry was good.
    const Case cases[] = {
        {"none", ModelWriteDwords({1, 0}), true, {36, 36, 36}},
        {"slot 0 and 2", ModelWriteDwords({1, 2, 0, f(10), f(1), f(0), 2, f(30), f(3), f(0)}), true, {10, 10, 30}},
        {"slot 1 only", ModelWriteDwords({1, 1, 1, f(20), f(2), f(0)}), true, {20, 20, 20}},
        {"descending", ModelWriteDwords({1, 2, 2, f(30), f(3), f(0), 1, f(20), f(2), f(0)}), false, {36, 36, 36}},
        {"slot 3", ModelWriteDwords({1, 1, 3, f(30), f(3), f(0)}), false, {36, 36, 36}},
        {"count past the end", ModelWriteDwords({1, 2, 0, f(10), f(1), f(0)}), false, {36, 36, 36}},
        {"version 2", ModelWriteDwords({2, 0}), false, {36, 36, 36}},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that no radius is left over from the case before.
        MdlCylinder cylinders[MODEL_CYLINDER_SLOTS];
        EXPECT_EQ(MdlFileParseCylinders(c.bytes.data(), (u32)c.bytes.size(), cylinders), c.read) << c.what;
        for (u32 i = 0; i < MODEL_CYLINDER_SLOTS; ++i)
            EXPECT_EQ(cylinders[i].radius, c.radius[i]) << c.what << " " << i;
    }
}

// Hulls of unknown kinds are skipped; reading stops at an entry cut short.
TEST_F(MdlFile, HullsSkipUnknownKindsAndStopAtAShortEntry) {
    // Four hulls: kind 9 with one plane, kind 2 with one, kind 3 with two of which one is there.
    const u32 p = 0;
    // After version 1 and the count of 4, each hull is a kind, a plane count and four dwords for
    // each plane. Kind 9 must be stepped over by its own size, or the kind 2 behind it would be
    // read from the wrong place.
    const std::vector<u8> bytes =
        ModelWriteDwords({1, 4, 9, 1, p, p, p, p, 2, 1, p, p, p, p, 3, 2, p, p, p, p});
    TGrowArray<MdlHull> hulls;
    TGrowArray<ModelPlane> planes;
    // An entry cut short ends the reading but is no failure: the result is true and the hulls read
    // so far stay.
    ASSERT_TRUE(MdlFileParseHulls(bytes.data(), (u32)bytes.size(), &hulls, &planes));
    ASSERT_EQ(hulls.Count(), 1u);
    EXPECT_EQ(hulls[0].kind, 2u);
    EXPECT_EQ(planes.Count(), 1u);  // only the kept hull's
    // 0x10000000 planes of 16 bytes are exactly 2 to the power of 32, which is 0 in 32 bits. A
    // size check done in 32 bits would let this hull through.
    const std::vector<u8> huge = ModelWriteDwords({1, 1, 0, 0x10000000});
    TGrowArray<MdlHull> none;
    EXPECT_TRUE(MdlFileParseHulls(huge.data(), (u32)huge.size(), &none, &planes));
    EXPECT_EQ(none.Count(), 0u);
    // Seven bytes cannot hold the version and the count, which take 8, and that is a failure,
    // unlike a short hull.
    EXPECT_FALSE(MdlFileParseHulls(huge.data(), 7, &none, &planes));
}

TEST_F(MdlFile, SecondsToUnits) {
    struct Case {
        float seconds;
        i32 units;
    };
    // Seconds are multiplied by 100000 and cut towards zero: -0.000015 is -1.5 units and gives -1,
    // not -2, and 0.99 units give 0. Values outside the range of an i32 stop at its ends and NaN
    // gives 0. These have to be caught before the conversion, because C++ leaves the result of
    // such a cast undefined.
    const Case cases[] = {
        {2.0f, 200000},      {0.5f, 50000},  {-0.000015f, -1}, {0.0000099f, 0},
        {1e10f, 2147483647}, {-1e10f, (i32)0x80000000},          {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MdlFileSecondsToUnits(c.seconds), c.units) << c.seconds;
}

}  // namespace
