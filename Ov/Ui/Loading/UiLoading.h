// The loading screen: it covers the game screen while the client travels to
// a map, and fades out when the game screen says the world is ready.
#pragma once

#include "Ov/Const/ConstTextId.h"
#include "Ov/Ui/Shell/UiScreens.h"

// The game screen creates it as its child with the create param (a pointer
// to an LdFrameCreateParam), and there is never more than one.
int LdFrameProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The loading screen's row in the game frame's table.
extern const UiScreenRow g_ldScreenRow;
// The banner child: the loading banner along the frame's top.
int LdFrameArtProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// The loading frame's children, by child code.
enum : u32 {
    LD_FRAME_CHILD_BAND = 0,        // along the bottom edge
    LD_FRAME_CHILD_SERVER = 1,      // "ServerIp": the game server's address
    LD_FRAME_CHILD_PROGRESS = 2,    // the download percentage
    LD_FRAME_CHILD_MISSION = 3,     // "Mission": the map's name
    LD_FRAME_CHILD_STAGE = 4,       // the download figures
    LD_FRAME_CHILD_FILES = 5,       // the files still to come
    LD_FRAME_CHILD_BACKGROUND = 6,  // the picture or the snapshot
    LD_FRAME_CHILD_BANNER = 8,
};

// Texts of the progress lines.
enum : u32 {
    LD_TEXT_FILES_UNKNOWN = CONST_TEXT_ID_EMPTY,
    LD_TEXT_SERVER = CONST_TEXT_ID_LITERAL,  // the address
    LD_TEXT_WAITING = 680,
    LD_TEXT_KILOBYTES = 681,  // %num1% KB at %num2% KB/s
    LD_TEXT_MEGABYTES = 682,  // %num1%.%num2% MB at %num3% KB/s
    LD_TEXT_EXPANDING = 683,
    LD_TEXT_DONE = 684,
    LD_TEXT_FAILED = 685,
    LD_TEXT_FILES = 686,      // %num1% files to come
};

// Art: the band along the bottom edge (8 x 32), and the loading pictures
// (1024 x 512 each, shown at 1024 x 768).
constexpr u32 LD_ART_BAND = 205453;
constexpr u32 LD_PICTURE_DEFAULT = 134761;
constexpr u32 LD_PICTURES = 27;
// The pictures, the default first.
constexpr u32 LD_PICTURE_FILE_IDS[LD_PICTURES] = {
    134761, 134767, 134771, 134773, 134769, 134763, 134775, 134765, 164522, 164516, 164520, 164518, 205497, 205495,
    205491, 205493, 205499, 283969, 283975, 283971, 283973, 293929, 337363, 337357, 337361, 337359, 369352};
// The loading picture that word 2 of a map's client data picks: 1 to 26
// their own, anything else the default.
u32 LdFramePictureFileId(u32 value);
// The map the client enters through the character screen: never a snapshot.
constexpr u32 LD_MAP_NO_SNAPSHOT = 855;

// The snapshot texture for a back buffer: each side up to a power of two,
// at most 1024.
void LdFrameSnapshotTextureSize(const u32 backBuffer[2], u32 texture[2]);

// The stage line: a text id and its numbers.
struct LdFrameStageLine {
    u32 textId;
    u32 numberCount;
    u32 numbers[3];
};
// For a tracker stage (0, 2 to 5) with the bytes done and the rate (bytes a second).
LdFrameStageLine LdFrameStageLineOf(u32 stage, u64 bytes, u32 bytesPerSecond);
