// What the viewer's picture tests share: the default property context for
// the archive, the town square's archive as the map writer writes it, and
// the device's pixels as RGB for the golden pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Base/Rtl/RtlProp.h"
#include "Ov/Main/MainProcess.h"
#include "Tools/MapView/MapView.h"
#include "Tools/MapWrite/MapWrite.h"

namespace mapviewtest {

// The default archive is set on the default property context, not the
// device's: the context switched there while this lives.
class OnDefaultContext {
public:
    OnDefaultContext() : m_saved(PropContextGet()) { PropContextSet(nullptr); }
    ~OnDefaultContext() { PropContextSet(m_saved); }
    OnDefaultContext(const OnDefaultContext&) = delete;
    OnDefaultContext& operator=(const OnDefaultContext&) = delete;

private:
    PropContext* m_saved;
};

// The town square written into an archive at the path; false with *error
// when it cannot be. The archive lets go of its file once its background
// writes are done: a copy taken before then may read a file being written.
inline bool WriteTownSquare(const std::string& archive, std::string* error) {
    MapWriteDesc desc;
    if (!MapWriteBuiltIn("TownSquare.txt", &desc, error) ||
        !MapWriteArchive(archive, MAP_VIEW_SMALL_FILE_ID, MapWriteBuild(desc), error))
        return false;
    if (!WaitUntil([&] { return FileUnlocked(archive); })) {
        *error = archive + " stays locked";
        return false;
    }
    return true;
}

inline std::vector<std::uint8_t> Rgb(const std::vector<u32>& argb) {
    std::vector<std::uint8_t> rgb;
    rgb.reserve(argb.size() * 3);
    for (u32 p : argb)
        rgb.insert(rgb.end(), {(std::uint8_t)(p >> 16), (std::uint8_t)(p >> 8), (std::uint8_t)p});
    return rgb;
}

}  // namespace mapviewtest
