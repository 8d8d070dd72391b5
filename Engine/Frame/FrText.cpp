// Text layout: the table of text styles, the layout engine that splits text
// into lines, aligns and snaps them and makes one text model a line, and the
// decoding of coded strings for frames.
#include "Engine/Frame/FrameText.h"

#include <algorithm>
#include <cmath>

#include "Base/Os/OsSys.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Text/Text.h"
#include "FrTextLocal.h"

namespace {

// Lays text out in steps: the style picks font, effects and fallback colour, the text is cut into
// lines until it or the rectangle's capacity runs out, and the lines are then aligned, snapped to
// pixels and reported or turned into models. Y grows upwards, so the first line is the highest. A
// flowing layout reads and updates the caller's flow pair, which lets a later run carry on where
// this one ended. Decoding is separate: a table holds one pending request for a frame and param
// until it finishes or is cancelled.
constexpr u32 WHITE = 0xFFFFFFFF;
// Lines are apart by this many pixels (UI units in the line count and the
// block's alignment).
constexpr float LEADING = 2;
// Taller rectangles take this many lines at most.
constexpr float UNBOUNDED_HEIGHT = 4194303;
constexpr u32 UNBOUNDED_LINES = 1000;
// Of these glyph effects one applies, the first of the list that is set.
constexpr u32 EXCLUSIVE_EFFECTS[] = {0x01, 0x08, 0x40, 0x10};

TGrowArray<FrameTextStyleData> s_styleData;

// ---------------------------------------------------------------------------
// Lines of one layout: on the stack while few, on the heap beyond, so that
// no text, however many lines it makes, can exhaust the stack.
// ---------------------------------------------------------------------------
class LineBuffer {
public:
    void Add(const FrTextLine& line) {
        if (m_count < STACK_LINES) {
            m_stack[m_count++] = line;
            return;
        }
        m_heap.Add(line);
        ++m_count;
    }
    u32 Count() const { return m_count; }
    const FrTextLine& operator[](u32 index) const {
        return index < STACK_LINES ? m_stack[index] : m_heap[index - STACK_LINES];
    }

private:
    static constexpr u32 STACK_LINES = 64;
    FrTextLine m_stack[STACK_LINES];
    TGrowArray<FrTextLine> m_heap;
    u32 m_count = 0;
};

u32 Alpha(u32 argb) {
    return argb >> 24;
}

// Keeps the flags outside the exclusive group and the first group bit found in list order: 0x1A
// holds 0x08 and 0x10, so 0x10 is dropped and 0x0A remains.
u32 CombineEffects(u32 flags) {
    u32 exclusive = 0;
    for (u32 bit : EXCLUSIVE_EFFECTS)
        exclusive |= bit;
    for (u32 bit : EXCLUSIVE_EFFECTS) {
        if (flags & bit)
            return (flags & ~exclusive) | bit;
    }
    return flags;
}

// The characters of text up to its terminator, at most chars.
u32 BoundedLength(const wchar* text, u32 chars) {
    u32 length = 0;
    while (length < chars && text[length])
        ++length;
    return length;
}

struct Block {
    float x0, y0, x1, top;
    float width, height;
};

Block MakeBlock(const float rect[4], const TextLayoutParams* params) {
    Block block = {rect[0], rect[1], rect[2], rect[3], 0, 0};
    // flow[1] is zero or negative once lines have wrapped, so it lowers the top past the lines
    // already used; the clamp keeps the top from falling below the rectangle's bottom.
    if (params && (params->flags & FRAME_TEXT_PARAM_FLOW))
        block.top = std::max(rect[1], rect[3] + params->flow[1]);
    // An inverted rectangle keeps width and height 0, which still gives a capacity of one line.
    if (block.x1 >= block.x0 && block.top >= block.y0) {
        block.width = block.x1 - block.x0;
        block.height = block.top - block.y0;
    }
    return block;
}

u32 LineCapacity(u32 layoutFlags, float height, float fontHeight) {
    if (layoutFlags & FRAME_TEXT_SINGLE_LINE)
        return 1;
    if (height > UNBOUNDED_HEIGHT)
        return UNBOUNDED_LINES;
    // The last line needs no leading below it, hence the extra LEADING: height 40 with font height
    // 12 gives 42 / 14 = 3 lines. Rounding lets a line in that nearly fits: height 34 gives 2.57,
    // also 3.
    const float lines = MathRoundF((height + LEADING) / (fontHeight + LEADING));
    return lines < 1 ? 1 : (u32)lines;
}

// Returns the lower edge of the first line's box. Centring two lines of height 12 in a block from
// 0 to 40 gives 20 + 13 - 12 = 21; the second line then sits at 7, which leaves 7 free above and
// below.
float FirstLineY(u32 layoutFlags, const Block& block, u32 lines, float fontHeight, float baselineOffset) {
    float y;
    if (layoutFlags & FRAME_TEXT_BOTTOM)
        y = (fontHeight + LEADING) * (float)(lines - 1) + block.y0;
    else if (layoutFlags & FRAME_TEXT_VCENTER)
        y = (block.top + block.y0) / 2 + ((float)lines * (fontHeight + LEADING) - LEADING) / 2 - fontHeight;
    else
        y = block.top - fontHeight;
    return std::min(y + baselineOffset, block.top);
}

float LineX(u32 layoutFlags, const Block& block, float width) {
    if (layoutFlags & FRAME_TEXT_RIGHT)
        return block.x1 - width;
    if (layoutFlags & FRAME_TEXT_CENTER)
        return (block.x0 + block.x1) / 2 - width / 2;
    return block.x0;
}

float Snap(float value, float pixel) {
    return MathRoundF(value / pixel) * pixel;
}

struct Placement {
    const TextLayoutParams* params;
    TGrowArray<HHandle>* models;
    const FrTextFont* font;
    u32 layoutFlags;
    u32 color;
};

// Aligns, snaps and emits the fitted lines.
void PlaceLines(const Placement& place, const Block& block, const LineBuffer& lines, float baselineOffset) {
    const TextLayoutParams* params = place.params;
    const u8 want = params ? params->flags : 0;
    const bool flowing = want & FRAME_TEXT_PARAM_FLOW;
    float* bounds = (want & FRAME_TEXT_PARAM_BOUNDS) ? params->bounds : nullptr;
    // The bounds start inverted, so that the first box replaces them through min and max. With no
    // lines they stay as they are, which FrameMeasureText relies on to recognise an empty result.
    if (bounds) {
        bounds[0] = block.x1;
        bounds[1] = block.top;
        bounds[2] = block.x0;
        bounds[3] = block.y0;
    }
    if (want & FRAME_TEXT_PARAM_LINEDATA)
        params->lineData->Grow(params->lineData->Count() + lines.Count(), params->lineData->Count());
    const float fontHeight = place.font->height;
    const float pixel = FrameGetPixelSize();
    float y = FirstLineY(place.layoutFlags, block, lines.Count(), fontHeight, baselineOffset);
    for (u32 i = 0; i < lines.Count(); ++i) {
        const FrTextLine& line = lines[i];
        float x = LineX(place.layoutFlags, block, line.width);
        // Only the first line continues the earlier run and is shifted by flow[0]. Each further
        // line lowers flow[1] by one line step, and flow[0] ends as the last line's right end
        // measured from the block's left edge.
        if (flowing) {
            if (i == 0) {
                // Taken before the shift, so the bounds also cover the space of the text that
                // precedes this run.
                if (bounds)
                    bounds[0] = x;
                // A centred line moves by half the offset because offset and line are centred as
                // one: with offset 20 and width 40 around 100, the pair spans 70 to 130 and this
                // line starts at 80 + 10 = 90.
                const bool centred = (place.layoutFlags & (FRAME_TEXT_CENTER | FRAME_TEXT_RIGHT)) == FRAME_TEXT_CENTER;
                x += centred ? params->flow[0] / 2 : params->flow[0];
            } else {
                params->flow[1] -= fontHeight + LEADING * pixel;
            }
            params->flow[0] = x + line.width - block.x0;
        }
        x = Snap(x, pixel);
        const float snappedY = Snap(y, pixel);
        const float box[4] = {x, snappedY, x + line.width, snappedY + fontHeight};
        if (bounds) {
            bounds[0] = std::min(bounds[0], box[0]);
            bounds[1] = std::min(bounds[1], box[1]);
            bounds[2] = std::max(bounds[2], box[2]);
            bounds[3] = std::max(bounds[3], box[3]);
        }
        if (want & FRAME_TEXT_PARAM_LINEDATA)
            params->lineData->Add({line.start, line.chars, line.consumed, {box[0], box[1], box[2], box[3]}});
        if (place.models) {
            const float origin[3] = {x, snappedY, 0};
            place.models->Add(GrFontBuildModel(place.font->font, line.start, line.chars, fontHeight, origin, box,
                                               &place.color, place.font->effectFlags));
        }
        // Stepping from the snapped position keeps the line distance constant, as rounding is not
        // carried from line to line. Here the leading is counted in pixels, unlike in LineCapacity
        // and FirstLineY.
        y = snappedY - (fontHeight + LEADING * pixel);
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Styles
// ---------------------------------------------------------------------------
void FrameDefineTextStyle(u32 style, u32 font, u32 flags, u32 color, const wchar* markupTag) {
    ASSERTMSG(Alpha(color) != 0, "color.a != 0");
    ASSERTMSG(style != FRAME_TEXT_STYLE_DEFAULT, "style != FRAME_TEXT_STYLE_DEFAULT");
    // Styles may be defined in any order: defining style 5 first fills 0 to 4 with white
    // placeholders that have font 0 and no tag. Defining a style again overwrites its entry.
    for (u32 i = s_styleData.Count(); i <= style; ++i)
        s_styleData.Add({0, 0, WHITE, nullptr});
    s_styleData[style] = {font, flags, color, markupTag};
}

const FrameTextStyleData& FrameGetTextStyleData(u32 style) {
    static const FrameTextStyleData s_none = {};
    if (!s_styleData.Count())
        return s_none;
    // A style past the end falls back to the last entry, so this never indexes out of range.
    return s_styleData[std::min(style, s_styleData.Count() - 1)];
}

// Case is ignored and untagged styles are skipped. If several styles share a tag, the lowest index
// wins; -1 means no match.
i32 FrameFindTextStyle(const wchar* markupTag) {
    ASSERTMSG(markupTag, "textMlFontTag");
    for (u32 i = 0; i < s_styleData.Count(); ++i) {
        if (s_styleData[i].markupTag && !StrCmpI(s_styleData[i].markupTag, markupTag))
            return (i32)i;
    }
    return -1;
}

void FrameTextStylesClear() {
    s_styleData.Clear();
}

// ---------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------
void FrameLayoutText(const CTextStyle* textPart, const wchar* text, u32 chars, const float rect[4], u32 layoutFlags,
                     u32 style, u32 effectFlags, u32 color, const TextLayoutParams* params,
                     TGrowArray<HHandle>* models) {
    ASSERTMSG(text, "text");
    ASSERTMSG(params || models, "params || models");
    ASSERTMSG(rect, "rect");
    if (style == FRAME_TEXT_STYLE_DEFAULT) {
        ASSERTMSG(textPart, "textPart");
        style = textPart->style;
    }
    const FrameTextStyleData& styleData = FrameGetTextStyleData(style);
    FrTextFont font;
    u32 fontFlags = 0;
    float baselineOffset = 0;
    FrameGetFont(styleData.font, &font.font, &font.height, &fontFlags, &baselineOffset);
    ASSERTMSG(font.height != 0, "fontHeight");
    font.effectFlags = CombineEffects(effectFlags | styleData.flags | fontFlags);
    // A colour with zero alpha means "use the style's colour", whatever its other channels hold.
    if (!Alpha(color))
        color = styleData.color;
    // Only drawing needs a visible colour; a measurement may run before any
    // style is defined.
    ASSERTMSG(!models || Alpha(color), "color.a");

    const Block block = MakeBlock(rect, params);
    const u32 capacity = LineCapacity(layoutFlags, block.height, font.height);
    const bool flowing = params && (params->flags & FRAME_TEXT_PARAM_FLOW);
    LineBuffer lines;
    const wchar* cursor = text;
    u32 remaining = BoundedLength(text, chars);
    // The capacity also guarantees an end: a line can consume nothing, as when a continued run
    // moves whole to the next line, yet it still counts as a line.
    while (lines.Count() < capacity && remaining) {
        // The start offset narrows the first line only; wrapped lines have the full width.
        const float startOffset = flowing && !lines.Count() ? params->flow[0] : 0;
        FrTextLine line;
        FrameFitTextLine(font, layoutFlags, &cursor, &remaining, block.width, startOffset, &line);
        lines.Add(line);
    }
    // Counts consumed characters, including blanks swallowed at breaks, so text + *chars is where
    // the next layout should resume.
    if (params && (params->flags & FRAME_TEXT_PARAM_CHARS))
        *params->chars = (u32)(cursor - text);
    const Placement place = {params, models, &font, layoutFlags, color};
    PlaceLines(place, block, lines, baselineOffset);
    // The handle from FrameGetFont is released last, since PlaceLines still builds models with it.
    HandleClose(font.font);
}

// ---------------------------------------------------------------------------
// Decoding coded strings for frames
// ---------------------------------------------------------------------------
namespace {

struct DecodeKey {
    FrameId frameId;
    u32 param;
};

struct DecodeRequest;
struct DecodeKeyClass {
    using Key = DecodeKey;
    static u32 Hash(DecodeKey key) {
        // Both fields are copied into a plain array so that the hash covers exactly the bytes that
        // Equal compares.
        const u32 bytes[2] = {key.frameId, key.param};
        u32 hash;
        HashBytes(&hash, bytes, sizeof(bytes));
        return hash;
    }
    template <class N>
    static u32 NodeHash(const N* node) {
        return Hash(node->key);
    }
    template <class N>
    static bool Equal(const N* node, DecodeKey key) {
        return node->key.frameId == key.frameId && node->key.param == key.param;
    }
};

// Owned by the table's users: created in FrameDecodeText and deleted either on completion or in
// Cancel. Its address is also the callback parameter that identifies the decode.
struct DecodeRequest {
    DecodeKey key;
    THashLink<DecodeRequest> link;
};

using DecodeTable = HASH_DECLARE(DecodeRequest, DecodeKeyClass, link);

DecodeTable& Requests() {
    static DecodeTable s_decodeRequests;
    return s_decodeRequests;
}

void FrameDecodeTextDone(void* param, const wchar* text) {
    auto* request = (DecodeRequest*)param;
    // The key is copied because the request is deleted before it is used. Unlinking before the
    // message lets a handler start a new decode under the same key without finding the finished
    // one.
    const DecodeKey key = request->key;
    Requests().Remove(request);
    delete request;
    // The frame may have gone while the text was being decoded; the result is then dropped.
    if (!FrameIdIsLive(key.frameId))
        return;
    const FrameMsgDecodedText record = {key.param, text};
    FrameFromId(key.frameId)->msg.Send(FRAME_MSG_DECODED_TEXT, &record, nullptr);
}

void Cancel(DecodeRequest* request) {
    Requests().Remove(request);
    // The request's address names the decode to cancel, so the delete has to come last.
    TextDecodeCancel(&FrameDecodeTextDone, request);
    delete request;
}

}  // namespace

void FrameDecodeText(FrameId frameId, const wchar* codedString, u32 param) {
    ASSERTMSG(frameId, "frameId");
    ASSERTMSG(codedString, "string");
    const DecodeKey key = {frameId, param};
    // A new decode replaces a pending one with the same frame and param, so an older result cannot
    // arrive after it. Decodes with other params run on.
    if (DecodeRequest* old = Requests().Find(key))
        Cancel(old);
    auto* request = new DecodeRequest{key, {}};
    // Linked before the decode starts, because the completion callback removes the request from
    // the table. The pointer must not be used after TextDecodeAsync, as the callback deletes it.
    Requests().Add(request);
    TextDecodeAsync(codedString, &FrameDecodeTextDone, request);
}

void FrameCancelTextDecodes(FrameId frameId) {
    DecodeTable& requests = Requests();
    for (DecodeRequest* request = requests.Head(); request;) {
        // Fetched first, since Cancel unlinks and deletes the current request.
        DecodeRequest* next = requests.Next(request);
        if (request->key.frameId == frameId)
            Cancel(request);
        request = next;
    }
}

void CTextStyle::OnDestroy(Frame* frame) {
    // Drops the frame's pending decodes while its id is still at hand, so that no request outlives
    // it in the table.
    FrameCancelTextDecodes(frame->Id());
}
