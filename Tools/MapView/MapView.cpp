// The viewer's scene: the map core's frame (update, render into a model
// list) drawn as the game draws it; the map's environment gives the sky,
// clouds, light and fog, and the map its ground, props, zones and water.
#include "Tools/MapView/MapView.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "Base/Rtl/RtlHandle.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelFile.h"
#include "Tools/ModelWrite/ModelWrite.h"
#include "Tools/ToolSource.h"
#include "Tools/UiData/UiData.h"
#include "Tools/UiData/UiDataPaint.h"
#include "Tools/ToolWindow.h"

namespace {

constexpr float FIELD_OF_VIEW = 0.8f;  // radians, vertical
constexpr float DEPTH = 60000;
constexpr u32 MAP_VIEW_REFLECTIONS = 3;
// Updates that let the ground in view build and texture before a picture.
constexpr u32 SETTLE_UPDATES = 200;
constexpr Vec3 UP = {0, 0, -1};  // z grows downward in the world
// The fallback camera: behind the start point and above it, looking down at it.
constexpr float START_BACK = 2200, START_UP = 1400;

void LookAt(const Vec3& eye, const Vec3& target) {
    GrTransIdentity(GR_TRANS_VIEW);
    GrTransLookAt(GR_TRANS_VIEW, &eye, &target, &UP);
}

bool ReadWhole(const std::string& path, std::vector<u8>* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !out->empty();
}

}  // namespace

// --- the source ---

MapViewSource::~MapViewSource() {
    Close();
}

void MapViewSource::Close() {
    if (m_archive) {
        FileArchiveSetDefault(nullptr);
        HandleClose(m_archive);
        m_archive = nullptr;
    }
    if (!m_folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
        m_folder.clear();
    }
    m_name.clear();
}

bool MapViewSource::Open(const char* source, const char* map, std::string* error) {
    Close();
    const bool small = !std::strcmp(map, "small");
    char idText[16];
    std::snprintf(idText, sizeof idText, "%u", MAP_VIEW_SMALL_FILE_ID);
    // Opened once read-only: the checks of the names and the file id are the tools' own.
    HArchive probe = nullptr;
    std::u16string name;
    if (!ToolOpenSource(source, small ? idText : map, "a map", &probe, &name, error))
        return false;
    const bool folder = !probe;
    if (probe) {
        FileArchiveSetDefault(nullptr);
        HandleClose(probe);
    }
    std::vector<u8> mapFile;
    if (folder && !ReadWhole(std::string(source) + "/" + map, &mapFile)) {
        *error = std::string("no map file ") + map + " in " + source;
        return false;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "OvMapViewXXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        *error = "cannot make a temporary folder";
        return false;
    }
    m_folder = pattern;
    const std::string copy = m_folder + "/map.dat";
    std::error_code failed;
    if (!folder)
        std::filesystem::copy_file(source, copy, failed);
    if (failed) {
        *error = std::string("cannot copy the archive ") + source + ": " + failed.message();
        Close();
        return false;
    }
    m_archive = FileArchiveOpen(ToolWide(copy).c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, nullptr);
    if (!m_archive) {
        *error = std::string("cannot open the archive ") + source;
        Close();
        return false;
    }
    FileArchiveSetDefault(m_archive);
    u32 fileId = MAP_VIEW_SMALL_FILE_ID;
    if (folder) {
        // The file goes in as a fetched map: the expansion makes its ready form.
        HFile file = FileOpenIdEx(m_archive, fileId, 0, FILE_OPEN_WRITE, nullptr);
        if (file) {
            FileWrite(file, mapFile.data(), (u32)mapFile.size());
            HandleClose(file);
        }
    } else {
        fileId = ExtractArchiveFileId(name.c_str(), nullptr);
    }
    if (!FileIdExists(m_archive, fileId, 0) && !FileIdExists(m_archive, fileId, 1)) {
        *error = std::string("the archive ") + source + " holds no map " + map;
        Close();
        return false;
    }
    wchar idName[FILE_ID_PATH_CHARS];
    FileIdToPath(fileId, idName);
    m_name = idName;
    return true;
}

bool MapViewSource::AddFigure() {
    if (!m_archive)
        return false;
    // The weapon trails' ribbons, the selection rings and the footprints'
    // atlases, as the data set carries them.
    for (auto table : {UiDataStreakArt, UiDataGroundArt}) {
        u32 count = 0;
        const UiDataArt* art = table(&count);
        for (u32 i = 0; i < count; ++i)
            if (!FileIdExists(m_archive, art[i].fileId, 0) &&
                !ModelWriteStream(m_archive, art[i].fileId, 0, UiDataDds(art[i].paint())))
                return false;
    }
    // The chest, the dropped item's pouch and its marker.
    if (!FileIdExists(m_archive, MODEL_WRITE_CHEST, MODEL_STREAM_EXPANDED) && !ModelWriteGadgetsToArchive(m_archive))
        return false;
    if (FileIdExists(m_archive, MODEL_WRITE_FIGURE, MODEL_STREAM_EXPANDED))
        return true;
    return ModelWriteFigureToArchive(m_archive);
}

// --- the scene ---

MapViewScene::MapViewScene(u32 width, u32 height) : m_width(width), m_height(height), m_fieldOfView(FIELD_OF_VIEW) {}

MapViewScene::~MapViewScene() {
    ReleaseAgentModels();
    if (m_loaded)
        MapDestroy();
}

void MapViewScene::Load(const wchar* mapName, MsProgressCallback progress) {
    // The water mirrors everything it can: the map's props, zones and sky.
    MapSetPref(MAP_PREF_REFLECTIONS, MAP_VIEW_REFLECTIONS);
    MapCreate(mapName, 0, progress, 0);
    m_loaded = true;
    MapGetRect(&m_rect);
    // The fallback camera looks at the ground at the map's centre.
    const float centre[2] = {(m_rect.x0 + m_rect.x1) / 2, (m_rect.y0 + m_rect.y1) / 2};
    m_groundZ = MapGetTerrainAltitude(centre, 0);
    m_camera = StartCamera();
}

MapViewCamera MapViewScene::StartCamera() const {
    Vec3 position = {}, direction = {};
    MapGetMissionCamera(&position, &direction);
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    if (length > 0 && (position.x || position.y || position.z)) {
        const float reach = std::max(std::fabs(position.z - m_groundZ), 1.0f) / std::max(direction.z / length, 0.2f);
        return {position, {position.x + direction.x / length * reach, position.y + direction.y / length * reach,
                           position.z + direction.z / length * reach}};
    }
    float x = 0, y = 0, angle = 0;
    if (const MapStartPoint* start = MapGetStartPoint(0, 0)) {
        x = start->x;
        y = start->y;
        angle = start->angle;
    }
    const Vec3 target = {x, y, m_groundZ};
    return {{x - std::cos(angle) * START_BACK, y - std::sin(angle) * START_BACK, m_groundZ - START_UP}, target};
}

void MapViewScene::SetDisplayMode(int mode) {
    if (!m_loaded)
        return;
    if (mode == 1)
        MapTogglePathOverlay();
    else
        MapSetTerrainDisplayMode(mode);
}

void MapViewScene::Settle() {
    if (!m_loaded)
        return;
    // The loading budget, as while a map loads, then the frame's own again.
    MapUpdateTerrain(1);
    Vec3 forward = {0, 1, 0};
    for (u32 i = 0; i < SETTLE_UPDATES; ++i) {
        GrTransIdentity(GR_TRANS_WORLD);
        LookAt(m_camera.eye, m_camera.target);
        MapUpdate(0, &m_camera.eye, &m_camera.target, &UP, &forward);
    }
    MapUpdateTerrain(0);
}

void MapViewScene::Advance(float seconds) {
    m_time += seconds;
    m_elapsed += seconds;
    ModelFrameUpdate(seconds);
    if (m_agents)
        m_agents->Step(seconds);
}

void MapViewScene::Draw() {
    const Vec3& eye = m_camera.eye;
    const Vec3& target = m_camera.target;
    GrTransIdentity(GR_TRANS_PROJECTION);
    GrTransPerspective(GR_TRANS_PROJECTION, m_fieldOfView, DEPTH, (float)m_width / (float)m_height,
                       GR_PERSPECTIVE_VERTICAL);
    GrTransIdentity(GR_TRANS_WORLD);
    LookAt(eye, target);
    Vec3 forward = {0, 1, 0};
    if (m_loaded)
        MapUpdate(m_elapsed, &eye, &target, &UP, &forward);
    LookAt(eye, target);
    ModelViewSet(&eye, &forward);

    // The views' models of the frame before are drawn: their references go.
    ReleaseAgentModels();
    TGrowArray<HGrModel> models;
    u32 clear = 1, clearColor = 0xFF000000;
    if (m_loaded) {
        MapRenderReflection(m_time, 0, nullptr);
        LookAt(eye, target);
        ModelViewSet(&eye, &forward);
        // The views first: their frame may let go of ground overlays (a ring,
        // a shadow) that the map would otherwise have listed. They bind the
        // view state to their characters only; the gadgets and items take
        // the map's camera here, as the map's own models do.
        if (m_agents) {
            m_agents->Collect(m_elapsed, eye, target, &m_agentModels);
            if (m_agentModels.Count())
                GrModelAttachViewStateArray(m_agentModels.Count(), m_agentModels.Ptr());
        }
        MapRender(m_time, &models, nullptr, &clear, &clearColor);
        models.Append(m_agentModels.Ptr(), m_agentModels.Count());
    }
    GrDeviceClear(nullptr, clear ? GR_CLEAR_COLOR | GR_CLEAR_DEPTH : GR_CLEAR_DEPTH, &clearColor);
    GrDeviceRenderModels(nullptr, models.Count(), models.Ptr(), 0);
    m_elapsed = 0;
}

void MapViewScene::ReleaseAgentModels() {
    for (HGrModel model : m_agentModels)
        HandleClose(model);
    m_agentModels.SetCount(0);
}

MapViewCamera MapViewFly(const MapViewCamera& camera, float forward, float right, float up, float yaw, float pitch) {
    Vec3 d = {camera.target.x - camera.eye.x, camera.target.y - camera.eye.y, camera.target.z - camera.eye.z};
    const float length = std::max(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 1.0f);
    float heading = std::atan2(d.y, d.x), tilt = std::asin(std::clamp(d.z / length, -1.0f, 1.0f));
    heading += yaw;
    // Never straight down or up: the view's up is the world's.
    tilt = std::clamp(tilt + pitch, -1.45f, 1.45f);
    const Vec3 look = {std::cos(heading) * std::cos(tilt), std::sin(heading) * std::cos(tilt), std::sin(tilt)};
    const Vec3 level = {std::cos(heading), std::sin(heading), 0};
    const Vec3 side = {std::sin(heading), -std::cos(heading), 0};
    const Vec3 eye = {camera.eye.x + level.x * forward + side.x * right, camera.eye.y + level.y * forward + side.y * right,
                      camera.eye.z - up};
    return {eye, {eye.x + look.x * length, eye.y + look.y * length, eye.z + look.z * length}};
}

namespace {

// Eye and target over the square from the south, over the pond from its
// western bank, and up to the hill's tower from the square's corner.
constexpr MapViewStop TOUR[MAP_VIEW_TOUR_STOPS] = {
    {"square", {{0, -2300, -900}, {0, 400, -300}}},
    {"pond", {{1100, -3500, -650}, {2700, -2500, -150}}},
    {"hill", {{1300, 1500, -1100}, {3800, 3800, -1700}}},
};

Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

}  // namespace

const MapViewStop* MapViewTourStop(const char* name) {
    for (const MapViewStop& stop : TOUR)
        if (!std::strcmp(stop.name, name))
            return &stop;
    return nullptr;
}

const MapViewStop& MapViewTourStopAt(u32 index) {
    return TOUR[std::min(index, MAP_VIEW_TOUR_STOPS - 1)];
}

MapViewCamera MapViewTourCamera(float seconds) {
    const float at = std::clamp(seconds / MAP_VIEW_TOUR_LEG, 0.0f, (float)(MAP_VIEW_TOUR_STOPS - 1));
    const u32 leg = std::min((u32)at, MAP_VIEW_TOUR_STOPS - 2);
    const float f = at - (float)leg;
    // Smoothstep: the camera starts and stops gently at every stop.
    const float t = f * f * (3 - 2 * f);
    const MapViewCamera& a = TOUR[leg].camera;
    const MapViewCamera& b = TOUR[leg + 1].camera;
    return {Lerp(a.eye, b.eye, t), Lerp(a.target, b.target, t)};
}

namespace {

std::string RouteText(const char* what, u32 count, const MapPoint* points) {
    std::string text = std::string(what) + ": " + std::to_string(count) + (count == 1 ? " point" : " points");
    char buffer[96];
    for (u32 i = 0; i < count; ++i) {
        std::snprintf(buffer, sizeof(buffer), "%s(%.1f, %.1f, %u)", i ? " " : " ", points[i].x, points[i].y,
                      points[i].plane);
        text += buffer;
    }
    return text;
}

}  // namespace

std::string MapViewFindPath(float x0, float y0, float x1, float y1) {
    const MapPoint from = {x0, y0, 0, 0}, to = {x1, y1, 0, 0};
    MapPoint points[MAP_VIEW_ROUTE_POINTS];
    u32 count = 0;
    // Searches as far as a route may wind across the map.
    const float maxDist = 4 * (std::fabs(x1 - x0) + std::fabs(y1 - y0)) + 10000;
    MapFindPathTo(&from, &to, (u32)maxDist, MAP_VIEW_ROUTE_POINTS, &count, points);
    return RouteText("path", count, points);
}

std::string MapViewWalk(float x, float y, float dx, float dy) {
    const MapPoint from = {x, y, 0, 0};
    const float delta[2] = {dx, dy};
    MapPoint points[MAP_VIEW_ROUTE_POINTS];
    u32 count = 0;
    MapFindPath(&from, delta, 0, MAP_VIEW_ROUTE_POINTS, &count, points);
    return RouteText("walk", count, points);
}

// Both classes of blocking solids, and the ground.
constexpr u32 MAP_VIEW_SIGHT_MASK = 0x1C;

std::string MapViewLineOfSight(const Vec3& from, const Vec3& to) {
    float fraction = 1;
    const u32 blocked = MapQueryLineOfSight(&from, &to, MAP_VIEW_SIGHT_MASK, &fraction, 0);
    char buffer[96];
    if (blocked)
        std::snprintf(buffer, sizeof(buffer), "los: blocked at %.3f", fraction);
    else
        std::snprintf(buffer, sizeof(buffer), "los: clear");
    return buffer;
}
