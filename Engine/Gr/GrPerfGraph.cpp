// Performance graphs: titled series whose samples go to the default device's
// back end, which reads the rest through the callbacks below.
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/Private/GrInt.h"

namespace {

// The array holds bare pointers to StrDup copies, so each string has to be freed before the array
// lets go of them.
void FreeTexts(TArray<wchar*>& texts) {
    for (wchar* text : texts)
        MemFree(text);
    texts.Clear();
}

void CopyTexts(TArray<wchar*>& texts, u32 count, const wchar* const source[]) {
    texts.SetCountExact(count);
    for (u32 i = 0; i < count; ++i)
        texts[i] = StrDup(source[i]);
}

// The cast relies on GrPerfGraphCreate, which pairs this handle key with CIGrPerfGraph objects.
CIGrPerfGraph* GraphOf(HGrPerfGraph graph) {
    return static_cast<CIGrPerfGraph*>(IGrIdResolve(graph, GR_KEY_PERF_GRAPH, DDI_ID_PERF_GRAPH));
}

}  // namespace

CIGrPerfGraph::CIGrPerfGraph() {
    IGrIdRegister(this, DDI_ID_PERF_GRAPH);
}

CIGrPerfGraph::~CIGrPerfGraph() {
    MemFree(m_title);
    // A record queued to the device may still hold the address of m_sample. While that device
    // exists the block is therefore handed to it instead of being freed here; with no record
    // queued or the device gone, nothing else needs it.
    if (m_sampleDevice != DDI_INVALID_ID && IGrIdExists(DDI_ID_DEVICE, m_sampleDevice))
        IGrDeviceRetire(m_sampleDevice, m_sample);
    else
        MemFree(m_sample);
    FreeTexts(m_seriesNames);
    FreeTexts(m_toggleNames);
}

HGrPerfGraph GrPerfGraphCreate(const wchar* title, u32 seriesCount, const wchar* const seriesNames[],
                               const u32 seriesColors[], const GrPerfRange* range, u32 toggleCount,
                               const wchar* const toggleNames[]) {
    ASSERT(PropIsInteractive());
    ASSERT(title);
    ASSERT(seriesCount);
    ASSERTMSG(seriesNames, "seriesName");
    ASSERTMSG(seriesColors, "seriesColor");
    // Toggle states travel in one u32 mask, which has room for 32 at one bit each.
    ASSERT(toggleCount <= 32);
    ASSERT(range);
    ASSERT(!toggleCount || toggleNames);
    auto* ptr = new CIGrPerfGraph;
    ptr->m_title = StrDup(title);
    CopyTexts(ptr->m_seriesNames, seriesCount, seriesNames);
    ptr->m_seriesColors.SetCountExact(seriesCount);
    std::memcpy(ptr->m_seriesColors.Ptr(), seriesColors, seriesCount * sizeof(u32));
    ptr->m_range = *range;
    CopyTexts(ptr->m_toggleNames, toggleCount, toggleNames);
    // One float per series, zeroed. The block keeps its address for the graph's whole life, which
    // queued records depend on.
    ptr->m_sample = (float*)MEMALLOC(seriesCount * sizeof(float), MEM_FLAG_ZERO);
    return HandleCreate(ptr, "HGrPerfGraph", GR_KEY_PERF_GRAPH, nullptr, nullptr);
}

void GrPerfGraphAddSample(HGrPerfGraph graph, const float values[]) {
    IGrPerfGraphAddSample(GraphOf(graph), values);
}

void IGrPerfGraphAddSample(CIGrPerfGraph* graph, const float values[]) {
    // The colours array was sized with the sample block, so its count is the block's length;
    // values must hold as many floats. Three series copy 12 bytes.
    std::memcpy(graph->m_sample, values, graph->m_seriesColors.Count() * sizeof(float));
    // The back end reads the sample where the graph keeps it, at the flush.
    // Without a default device there is no overlay to show the sample in.
    const u32 device = GrDeviceGetDefaultId();
    if (device == DDI_INVALID_ID)
        return;
    // The record carries the address, not the numbers: two samples added before one flush leave
    // two records that both read the second sample.
    GrDeviceQueueRecord(device, 2, DDI_CMD_PERF_GRAPH, DdiCmdPerfGraph{{}, graph->m_id, graph->m_sample});
    // Set only once a record is queued, so that the destructor knows which device may still hold
    // the address.
    graph->m_sampleDevice = device;
}

void DdiPerfGraphGetInfo(u32 graphId, const wchar** title, const wchar* const** seriesNames, u32* seriesCount,
                         const u32** seriesColors, float range[2], u32* toggleCount,
                         const wchar* const** toggleNames, u32* toggleMask) {
    // Back ends may ask after the graph went; they then drop their copy.
    if (!IGrIdExists(DDI_ID_PERF_GRAPH, graphId)) {
        *title = nullptr;
        *seriesNames = nullptr;
        *seriesCount = 0;
        *seriesColors = nullptr;
        range[0] = range[1] = 0;
        *toggleCount = 0;
        *toggleNames = nullptr;
        *toggleMask = 0;
        return;
    }
    // The outputs point into the graph itself, so they are good only while it lives.
    const auto* graph = static_cast<const CIGrPerfGraph*>(IGrIdDeref(DDI_ID_PERF_GRAPH, graphId));
    *title = graph->m_title;
    *seriesNames = graph->m_seriesNames.Ptr();
    *seriesCount = graph->m_seriesNames.Count();
    *seriesColors = graph->m_seriesColors.Ptr();
    range[0] = graph->m_range.min;
    range[1] = graph->m_range.max;
    *toggleCount = graph->m_toggleNames.Count();
    *toggleNames = graph->m_toggleNames.Ptr();
    *toggleMask = graph->m_toggleMask;
}

// The graph must still exist. The mask is only stored here, and DdiPerfGraphGetInfo reports it
// back.
void DdiPerfGraphSetToggleMask(u32 graphId, u32 mask) {
    static_cast<CIGrPerfGraph*>(IGrIdDeref(DDI_ID_PERF_GRAPH, graphId))->m_toggleMask = mask;
}
