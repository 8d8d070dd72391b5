// The connection status icon "DnStat": a 16 x 16 light whose colour is the
// game connection's quality, a download icon over it while data files come
// in, and a tip with the frame rate, the pings, the server and the rate.
#include "Ov/Const/ConstTextId.h"
#include "Ov/Ui/Frames/UiFrames.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Base/Os/OsAddr.h"
#include "Engine/Controls/CtlImg.h"
#include "Engine/Controls/CtlLayout.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrPerf.h"
#include "Ov/Const/Const.h"
#include "Ov/Download/Download.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/UiShellArt.h"

namespace {

// Pings of 0 to 249 count as good, 250 to 749 as medium and 750 or more as bad.
constexpr u32 PING_GOOD_BELOW = 250;
constexpr u32 PING_MEDIUM_BELOW = 750;
// One past the last image index, so the draw code's comparison with it leaves the light undrawn.
constexpr u32 STATE_UNKNOWN = 3;
// The values double as image indices in s_icons, so their order must follow the art.
enum : u32 {
    STATE_GOOD = 0,
    STATE_MEDIUM = 1,
    STATE_BAD = 2,
};

// Texts of the tip.
constexpr TextId TEXT_PERF = 47357;
constexpr TextId TEXT_PING = 47339;
constexpr TextId TEXT_SERVER = 47338;
constexpr TextId TEXT_RATE_KB = 47336;
constexpr TextId TEXT_RATE_MB = 47337;
// 1000 times 1024, so the KB text goes no higher than 999. The same value serves as the unit of
// the MB text.
constexpr u32 RATE_MB_FROM = 1024000;
constexpr u32 PERF_COUNTER = 4;
constexpr u32 PERF_PERIOD = 3;
constexpr u32 ADDRESS_CHARS = 32;

constexpr i32 TIMER_PING = 0;
constexpr float PING_SECONDS = 1.0f;
constexpr float DOWNLOAD_IDLE_SECONDS = 3.0f;
constexpr u32 CHILD_DOWNLOAD = 0;
constexpr u32 DOWNLOAD_STYLES = 256;
constexpr u32 ICON_SIZE = 16;
constexpr u32 TIP_ANCHOR = 3;
constexpr u32 TIP_PLACEMENT = 12;
constexpr u32 MOUSE_FLAGS_SET = 16;
constexpr u32 MOUSE_FLAGS_CLEAR = 40;

// The switch, the tracking flag and the image list are shared by the class's icons, not kept per
// icon.
bool s_dnStatEnabled;
bool s_tracking;  // the icon started the download tracking
HFrameImageList s_icons;
// Counts class inits, so the image list is created with the first and closed with the last term.
u32 s_iconUsers;

// Ends only a tracking that OnTick began; a second call does nothing.
void StopTracking() {
    if (!s_tracking)
        return;
    DownloadTrackEnd();
    s_tracking = false;
}

// The status call fills several values at once; only the rate is wanted here.
u32 PollRate() {
    u32 signature = 0, percent = 0, phase = 0, rate = 0, filesLeft = 0;
    u64 bytes = 0;
    DownloadGetStatus(&signature, &percent, &phase, &bytes, &rate, &filesLeft);
    return rate;
}

// The tip's frame: the game's tip chrome around the coded text it is made with.
int TipProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CREATE) {
        const auto* create = (const FrameMsgCreate*)msg;
        FrameSubclass(hdr->frameId, UiCtlTipProc, 0);
        const FrameId text = FrameCreate(hdr->frameId, 0, 0, CtlTextProc, nullptr, nullptr);
        if (create && create->createParam)
            CtlTextSetCoded(text, (const wchar*)create->createParam);
    }
    // Creation also continues to the default handling after the text child is made.
    return FrameDefProc(hdr, msg, out);
}

// Two clocks drive the icon. A timer samples the ping once a second and refreshes tip and light;
// each tick looks at the download and decides whether its icon shows. UpdateTip is the common end
// of both and works from the stored fields.
class UiDnStatCtl : public CtlInstance {
public:
    void BuildLayout(Ui::CLayout& layout) override {
        using L = Ui::CLayout;
        layout.BeginColumn(L::PLACE_FILL, L::PLACE_FILL, 1);
        layout.AddFrame(CHILD_DOWNLOAD, L::PLACE_FILL, L::PLACE_FILL, 1)
            ->SetDims({(float)ICON_SIZE, (float)ICON_SIZE}, L::SizeNode::DIMS_TYPE_FIXED);
        layout.End();
    }

    void OnCreate(const FrameMsgCreate*) {
        FrameSetMouseFlags(frameId, MOUSE_FLAGS_SET, MOUSE_FLAGS_CLEAR);
        // Takes the current rate as the starting point, so the first tick does not mistake it for
        // a change.
        m_rate = PollRate();
        FrameRegisterMessage(frameId, FRAME_MSG_TICK);
        const UiCtlArtName art(UI_ART_DNSTAT_DOWNLOAD);
        const u32 blend = GR_TEXOP_BLEND;
        // The whole art, drawn at its own size.
        CtlImgImage image{FrameGetArtMaterial(art.name, blend, 0), {1, 1}, {0, 0}, {ICON_SIZE, ICON_SIZE}};
        const FrameId icon = FrameCreate(frameId, DOWNLOAD_STYLES, CHILD_DOWNLOAD, CtlImgProc, &image, nullptr);
        // Gives back the material handle fetched for the image once the child has been created.
        HandleClose(image.material);
        // Matches m_downloadShown, which starts at 0; OnTick touches the child only when the two
        // states differ.
        FrameShow(icon, false);
        FrameSetTimer(frameId, TIMER_PING, PING_SECONDS);
        UpdateTip();
    }

    void OnMessage(const FrameMsgHdr* hdr, const void* msg, void*) {
        switch (hdr->msgId) {
            case FRAME_MSG_DRAW:
                // Nothing is drawn until a ping is known.
                if (m_state < STATE_UNKNOWN) {
                    const auto& draw = *(const FrameMsgDraw*)msg;
                    FrameContentAddImage(frameId, {0, 0, draw.width, draw.height}, s_icons, m_state, 0, nullptr);
                }
                break;
            case FRAME_MSG_TIMER:
                // Set again at each firing to keep the sampling going.
                FrameSetTimer(frameId, TIMER_PING, PING_SECONDS);
                NetGameClientGetLatency(&m_lastPing, &m_avgPing);
                UpdateTip();
                break;
            case FRAME_MSG_TICK:
                OnTick(((const FrameMsgTick*)msg)->raw);
                break;
            default:
                break;
        }
    }

private:
    void OnTick(float seconds) {
        // Starting from infinity the sum stays infinite, so the icon remains hidden until a
        // download or a rate change resets it.
        m_idleTime += seconds;
        // Defaults to the stored rate, so a tick that does not poll sees no change.
        u32 rate = m_rate;
        bool pending = false;
        if (s_dnStatEnabled) {
            pending = DownloadIsBusy();
            if (s_tracking) {
                rate = PollRate();
            } else if (pending) {
                // Starting to track resets the idle time, which keeps the icon up for the idle
                // period even if the rate never moves.
                m_idleTime = 0;
                DownloadTrackBegin(0, 0);
                s_tracking = true;
                rate = PollRate();
            }
        }
        // Uses the stored rate before it is replaced below; otherwise the change would go
        // unnoticed.
        const bool shown = UiDnStatDownloadShown(s_dnStatEnabled, rate != m_rate, m_idleTime, pending);
        if (shown != (m_downloadShown != 0)) {
            m_downloadShown = shown;
            FrameShow(FrameGetChild(frameId, CHILD_DOWNLOAD), shown);
            // Once the icon goes, tracking ends too, and the next busy download starts it afresh.
            if (!shown)
                StopTracking();
        }
        if (rate != m_rate) {
            // Each change restarts the idle period: a rate that then stands still keeps the icon
            // for 3 more seconds, or longer while a download is pending.
            m_idleTime = 0;
            m_rate = rate;
            UpdateTip();
        }
    }

    // Rebuilds the whole tip from the current values and updates the light on the way.
    void UpdateTip() {
        wchar address[ADDRESS_CHARS] = {};
        u32 words[6];
        MissionCliGetServerAddress(words);
        // A zero low byte in the first word is taken as no address, and the tip then omits the
        // server.
        const bool haveAddress = (words[0] & 0xFF) != 0;
        if (haveAddress) {
            ExeAddress addr;
            // Copies no more than the smaller of the two sizes, so neither object is overrun.
            std::memcpy(&addr, words, std::min(sizeof(addr), sizeof(words)));
            AddrToString(addr, address, ADDRESS_CHARS, 0);
        }
        TGrowArray<wchar> tip;
        UiDnStatBuildTip(GrPerfGetCounter(PERF_COUNTER, PERF_PERIOD), m_lastPing, m_avgPing,
                         haveAddress ? address : nullptr, m_rate, &tip);
        const u32 state = UiDnStatStateFromPing(m_lastPing, m_avgPing);
        // Repaints only when the colour changes, although the tip is refreshed every second.
        if (state != m_state) {
            m_state = state;
            FrameInvalidate(frameId);
        }
        if (!tip.Count() || !tip[0]) {
            FrameRemoveTip(frameId);
            return;
        }
        // The size is given in bytes, hence the multiplication by the character size.
        FrameSetTip(frameId, 0, TipProc, tip.Ptr(), tip.Count() * sizeof(wchar));
        FrameSetTipPlacement(frameId, TIP_PLACEMENT, TIP_ANCHOR, {0, 0});
    }

    u32 m_avgPing = 0;
    u32 m_rate = 0;
    u32 m_lastPing = 0;
    u32 m_downloadShown = 0;
    u32 m_state = STATE_UNKNOWN;
    float m_idleTime = INFINITY;
};

}  // namespace

// Disabling ends the tracking at once; the download icon itself is hidden by the next tick of
// OnTick.
void UiDnStatEnable(bool enable) {
    s_dnStatEnabled = enable;
    if (!enable)
        StopTracking();
}

bool UiDnStatIsEnabled() {
    return s_dnStatEnabled;
}

u32 UiDnStatStateFromPing(u32 lastPing, u32 averagePing) {
    // A ping is known once a sample came in: the last one, or an average
    // that differs from it.
    if (!lastPing && lastPing == averagePing)
        return STATE_UNKNOWN;
    // A last ping of 0 with an average of 40 passes the test above and counts as good here.
    if (lastPing < PING_GOOD_BELOW)
        return STATE_GOOD;
    return lastPing < PING_MEDIUM_BELOW ? STATE_MEDIUM : STATE_BAD;
}

bool UiDnStatDownloadShown(bool enabled, bool rateChanged, float idleSeconds, bool pending) {
    if (!enabled)
        return false;
    // Any one reason is enough. The limit is inclusive: at exactly 3.0 idle seconds the icon still
    // shows.
    return rateChanged || idleSeconds <= DOWNLOAD_IDLE_SECONDS || pending;
}

// Replaces the contents of tip. The frame rate is always there; ping, server and rate each follow
// only if known, set off by a blank line.
void UiDnStatBuildTip(u32 perf, u32 lastPing, u32 averagePing, const wchar* address, u32 rate,
                      TGrowArray<wchar>* tip) {
    tip->Clear();
    TextAppendCodedTo(tip, TextFormat(TEXT_PERF, TEXT_PARAM_NUM1, perf, TEXT_PARAM_END));
    auto paragraph = [tip] {
        TextAppendIdTo(tip, CONST_TEXT_ID_LINE_BREAK);
        TextAppendIdTo(tip, CONST_TEXT_ID_LINE_BREAK);
    };
    // The same condition as in UiDnStatStateFromPing, so the ping text appears exactly when the
    // light has a colour.
    if (lastPing || lastPing != averagePing) {
        paragraph();
        TextAppendCodedTo(tip, TextFormat(TEXT_PING, TEXT_PARAM_NUM1, lastPing, TEXT_PARAM_NUM2, averagePing,
                                          TEXT_PARAM_END));
    }
    if (address) {
        paragraph();
        TextAppendCodedTo(tip, TextFormat(TEXT_SERVER, TEXT_PARAM_STR1, address, TEXT_PARAM_END));
    }
    if (rate) {
        paragraph();
        // Whole division drops the fraction: 1023999 shows as 999 KB. From 1024000 on, the second
        // number is the tenths digit: 2150400 gives 2 and 21 % 10 = 1, that is 2.1.
        if (rate < RATE_MB_FROM)
            TextAppendCodedTo(tip, TextFormat(TEXT_RATE_KB, TEXT_PARAM_NUM1, rate / 1024, TEXT_PARAM_END));
        else
            TextAppendCodedTo(tip, TextFormat(TEXT_RATE_MB, TEXT_PARAM_NUM1, rate / RATE_MB_FROM, TEXT_PARAM_NUM2,
                                              (rate / 102400) % 10, TEXT_PARAM_END));
    }
}

int UiDnStatProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_INIT:
            // The old count is tested, so only the first init loads the art.
            if (!s_iconUsers++) {
                const UiCtlArtName art(UI_ART_DNSTAT_ICONS);
                const u32 cell[2] = {ICON_SIZE, ICON_SIZE};
                const u32 dims[2] = {UI_ART_DNSTAT_ICONS_WIDTH, ICON_SIZE};
                s_icons = FrameImageListCreateFromArt(GR_FORMAT_ARGB8888, UI_IMAGE_LIST_TEXOP, UI_IMAGE_LIST_FLAGS, cell,
                                                      dims, art.name, 3);
            }
            return 1;
        case FRAME_MSG_CLASS_TERM:
            // The list is closed when the count falls back to 0, and the cleared handle is filled
            // again by the next init.
            if (!--s_iconUsers) {
                HandleClose(s_icons);
                s_icons = nullptr;
            }
            return 1;
        default:
            return CtlInstanceProc<UiDnStatCtl>(hdr, msg, out);
    }
}
