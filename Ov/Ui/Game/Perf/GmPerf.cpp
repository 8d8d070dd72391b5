// Every display shows the same line and shares one timer and one graph, so
// that two displays cost no more than one.
#include "Ov/Ui/Game/Perf/GmPerf.h"

#include <string>

#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Event/Event.h"
#include "Engine/Frame/FrameDraw.h"
#include "Engine/Frame/FrameLayout.h"
#include "Engine/Frame/FrameText.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Sound/Sound.h"
#include "Engine/Text/Text.h"
#include "Net/Msg/Msg.h"

namespace {

constexpr u32 CONTENT_LAYER = 6;
constexpr float TICK_SECONDS = 1.0f;
// Sizes the sample, name and colour arrays alike, so a new series needs an entry in each of them.
constexpr u32 SOUND_SERIES = 5;
// A factor to multiply bytes by, not a divisor: 3145728 bytes become 3.0.
constexpr float MEBIBYTE = 1.0f / (1024.0f * 1024.0f);
// The network counters whose busier direction the line shows.
constexpr u32 NET_COUNTER_SENT = 0;
constexpr u32 NET_COUNTER_RECEIVED = 1;

class PerfWindow;

// An empty list means no display is open; OnOpen and OnClose test that to decide when the shared
// timer and graph start and end.
struct PerfState {
    PerfWindow* first = nullptr;  // the displays, newest first
    HGrPerfGraph graph = nullptr;
};
PerfState s_perf;

// A display gets its line in two steps: Tick hands the coded text to Decode, and the decoded text
// comes back through OnFrameDecodedText, which stores it for OnFrameDraw.
class PerfWindow : public GmWindow {
public:
    void Decode(CodedString coded) {
        // The coded form is kept so that a language change can decode the same line again without
        // waiting for the next tick.
        m_coded = coded ? coded : u"";
        FrameDecodeText(m_frameId, m_coded.c_str(), 0);
    }
    PerfWindow* m_next = nullptr;

private:
    void OnOpen(const void*) override;
    void OnClose() override;
    void OnFrameDecodedText(const FrameMsgDecodedText* msg) override {
        m_text = msg->text ? msg->text : u"";
        FrameInvalidateLayers(m_frameId, 1u << CONTENT_LAYER);
        // The new text may need a different size, so a repaint alone is not enough.
        FrameInvalidateLayout(m_frameId);
    }
    void OnFrameLanguage(const FrameMsgLanguage*) override {
        if (!m_coded.empty())
            FrameDecodeText(m_frameId, m_coded.c_str(), 0);
    }
    void OnFrameDraw(const FrameMsgDraw* msg) override {
        if (!(msg->layers & (1u << CONTENT_LAYER)) || m_text.empty())
            return;
        const float rect[4] = {0, 0, msg->width, msg->height};
        FrameContentAddText(m_frameId, m_text.c_str(), (u32)m_text.size(), rect, FRAME_TEXT_SINGLE_LINE,
                            FRAME_TEXT_STYLE_DEFAULT, 0, 0xFFFFFFFF, nullptr, nullptr, CONTENT_LAYER);
    }
    void OnFramePrepare(const FrameMsgPrepare*) override {
        // The graph is null before the first display makes it and after the last one closes it.
        if (!s_perf.graph)
            return;
        const float sample[SOUND_SERIES] = {
            (float)SndGetStat(SND_STAT_SOUNDS), (float)SndGetStat(SND_STAT_STREAMS),
            (float)SndGetStat(SND_STAT_SCRIPT_WAITING), (float)SndGetStat(SND_STAT_CACHE_BYTES) * MEBIBYTE,
            (float)SndGetStat(SND_STAT_DECODE_TASKS)};
        GrPerfGraphAddSample(s_perf.graph, sample);
    }

    std::u16string m_coded;
    std::u16string m_text;
};

// Formats the line once for all displays, then sets the timer again, which keeps the updates going
// until OnClose kills it.
void Tick(const EventInfo*, const void*) {
    // The larger rate is shown, not the sum: 300 sent and 1200 received give 1200.
    const u32 sent = MsgTrafficGetRate(NET_COUNTER_SENT);
    const u32 received = MsgTrafficGetRate(NET_COUNTER_RECEIVED);
    const CodedString line = TextFormat(GM_PERF_TEXT, TEXT_PARAM_NUM1,
                                        GrPerfGetCounter(GR_COUNTER_TRIANGLES, GR_PERIOD_LAST_FRAME), TEXT_PARAM_NUM2,
                                        GrPerfGetCounter(GR_COUNTER_FRAMES, GR_PERIOD_WINDOW), TEXT_PARAM_NUM3,
                                        received > sent ? received : sent, TEXT_PARAM_END);
    for (PerfWindow* window = s_perf.first; window; window = window->m_next)
        window->Decode(line);
    EventSetTimer(TICK_SECONDS, Tick, 0);
}

void PerfWindow::OnOpen(const void*) {
    FrameSetMouseFlags(m_frameId, 0, 0xFFFFFFFF);
    FrameRegisterMessage(m_frameId, FRAME_MSG_PREPARE);
    // Must be read before this window is linked in, since the list is never empty afterwards.
    const bool firstDisplay = !s_perf.first;
    m_next = s_perf.first;
    s_perf.first = this;
    if (!firstDisplay)
        return;
    static const wchar* const names[SOUND_SERIES] = {u"Sounds", u"Streams", u"Scripts", u"Memory", u"Cache Misses"};
    static const u32 colors[SOUND_SERIES] = {0xFF00FF00, 0xFFFFFF40, 0xFF8080FF, 0xFFFF0000, 0xFFFF00FF};
    const GrPerfRange range = {0, 100};
    s_perf.graph = GrPerfGraphCreate(u"Sounds", SOUND_SERIES, names, colors, &range, 0, nullptr);
    // No delay here, so the first line does not wait a whole TICK_SECONDS.
    EventSetTimer(0, Tick, 0);
}

void PerfWindow::OnClose() {
    FrameCancelTextDecodes(m_frameId);
    // Walks the links rather than the windows, so the head needs no special case: closing B in C,
    // B, A makes C point to A.
    for (PerfWindow** link = &s_perf.first; *link; link = &(*link)->m_next) {
        if (*link == this) {
            *link = m_next;
            break;
        }
    }
    // The remaining displays still use the timer and the graph.
    if (s_perf.first)
        return;
    EventKillTimer(Tick, 0);
    if (s_perf.graph)
        HandleClose(s_perf.graph);
    // Clearing the handle keeps OnFramePrepare from using a closed graph.
    s_perf.graph = nullptr;
}

}  // namespace

// The style message is still passed on to the window procedure after the invalidation.
int GmPerfProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // A changed text style lays the line out again.
    if (hdr->msgId == FRAME_MSG_TEXT_STYLE) {
        FrameInvalidateLayout(hdr->frameId);
        FrameInvalidate(hdr->frameId);
    }
    return GmWindowProc<PerfWindow>(hdr, msg, out);
}

const GmWindowRow g_gmPerfWindowRow = GmWindowHudRow(GM_WINDOW_PERF, "GM_WINDOW_PERF", u"Perf", 0, GmPerfProc, 0, 9,
                                                      GM_WINDOW_ALWAYS | GM_WINDOW_PERF_ONLY);
