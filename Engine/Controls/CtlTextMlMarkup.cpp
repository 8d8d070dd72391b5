// Mark-up text: the walk over a decoded text that lays out its text runs,
// images and tags. Drawing, placing, measuring and link collection each walk
// again with their own handlers; the walk keeps no state between messages.
#include <cfloat>

#include "Base/Rtl/RtlFile.h"
#include "CtlTextMlInt.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameLayout.h"
#include "Engine/Frame/FrameText.h"

namespace CtlTextMl {
namespace {

constexpr float INDENT_LINES = 3;  // base line heights per indent unit
// Gap between lines, with none below the last: n lines of height h take n * h + (n - 1) * LEADING.
constexpr float LEADING = 2;

// One walk at a time runs on the UI thread; these serve every control.
TGrowArray<TagElement> s_openTags(8);
// Handlers get a pointer to this one object, and Recompute rewrites it as tags open and close, so
// a handler has to copy what it wants to keep. A handler that started another walk would overwrite
// the style and open tags of the walk that called it.
Style s_style;

// An image with text beside it. width is what it takes from its side of the line. Once the text
// has used the lines above bottom, a nonzero textFlow gives that width back to the text, while
// zero keeps it as a margin for the rest of the walk.
struct Float {
    float bottom;
    float width;
    u32 side;  // HALIGN_LEFT or HALIGN_RIGHT
    u32 textFlow;
};

// Adds 30 to each of the three low channels, capped at 255 so that none carries into its
// neighbour; the top byte is kept. 0xFF64BEEB becomes 0xFF82DCFF: 0xEB + 30 is 265 and is cut to
// 0xFF.
u32 Lighten(u32 argb) {
    u32 out = argb & 0xFF000000;
    for (u32 shift = 0; shift < 24; shift += 8) {
        u32 channel = ((argb >> shift) & 0xFF) + 30;
        out |= (channel > 255 ? 255 : channel) << shift;
    }
    return out;
}

// Boxes are left, bottom, right, top with y growing upwards. An inverted box means that nothing
// was placed; a box of zero size still counts as valid.
bool BoundsValid(const float b[4]) {
    return b[2] >= b[0] && b[3] >= b[1];
}

// Grows out to hold b. A null out means the caller wants no bounds, and an inverted b, as TextRun
// presets it for handlers that report none, changes nothing.
void Unite(float* out, const float b[4]) {
    if (!out || !BoundsValid(b))
        return;
    out[0] = b[0] < out[0] ? b[0] : out[0];
    out[1] = b[1] < out[1] ? b[1] : out[1];
    out[2] = b[2] > out[2] ? b[2] : out[2];
    out[3] = b[3] > out[3] ? b[3] : out[3];
}

// Lays out one text from the top of the area downwards. Run cuts the text at '<' and hands the
// pieces to TextRun or Tag; both move the same pen, m_pen for the top of the current line and
// m_cursorX for the place within it. Images narrow the line through m_floatLeft and m_floatRight
// until DropFloats releases them. An object serves one Run, since the constructor is what resets
// the shared style and tag list.
class Walk {
public:
    // Keeps a reference to args, which must outlive the walk. The shared tag list is emptied
    // before anything is read, because a text may end with tags still open. m_lineHeight comes
    // last as it depends on the style just copied.
    explicit Walk(const MarkupArgs& args) : m_args(args) {
        m_area[0] = args.area[0];
        m_area[1] = args.area[1];
        m_area[2] = args.area[2];
        m_area[3] = args.area[3];
        m_h = args.baseLineHeight;
        m_pen = m_area[3];
        m_regionBottom = m_area[1];
        s_openTags.Shrink(0);
        s_style = *args.defaultStyle;
        m_lineHeight = LineHeightOf(s_style);
    }

    void Run() {
        const wchar* p = m_args.text;
        while (*p && !m_stopped) {
            // Tested before '<' so that quoted tags reach TextRun unread. After "<quote=5>", the
            // text "<b>hi there" gives "<b>hi" as plain characters, and normal reading resumes at
            // the space.
            if (m_quoteAll || m_quoteLeft) {
                // Quoted characters are text, tags and all.
                u32 chars = 0;
                while (p[chars] && (m_quoteAll || chars < m_quoteLeft))
                    ++chars;
                // One pass uses up the whole quote: the loop ended either at the end of the text
                // or after exactly m_quoteLeft characters, so the count returns to 0.
                m_quoteLeft = m_quoteAll || !p[chars] ? 0 : m_quoteLeft - chars;
                m_quoteAll = false;
                TextRun(p, chars);
                p += chars;
                continue;
            }
            if (*p == '<') {
                Tag(&p);
                continue;
            }
            u32 chars = 0;
            while (p[chars] && p[chars] != '<')
                ++chars;
            TextRun(p, chars);
            p += chars;
        }
    }

private:
    // A negative textStyle means no named style is set, and the base line height applies.
    float LineHeightOf(const Style& style) const {
        return style.textStyle >= 0 ? FrameGetStyleFontHeight((u32)style.textStyle) : m_h;
    }
    // Indents scale with the base line height, not the current one, so a font change does not move
    // the margin. With a base of 14, one indent is 3 * 14 = 42 wide.
    float Left() const { return m_area[0] + m_permLeft + m_floatLeft + (float)s_style.indentCount * INDENT_LINES * m_h; }
    float Right() const { return m_area[2] - m_permRight - m_floatRight; }
    float Advance() const { return m_lineHeight + LEADING; }

    void NewLine(float drop) {
        m_pen -= drop;
        m_cursorX = 0;
    }
    // A cursor at 0 means that nothing stands on the line yet, so no empty line is added.
    void EndLineIfStarted() {
        if (m_cursorX != 0)
            NewLine(m_lineHeight);
    }

    // --- text runs ---
    void TextRun(const wchar* text, u32 chars) {
        while (chars && !m_stopped) {
            // The last line needs no gap below it, hence the added LEADING. With line height 14,
            // pen 100 and region bottom 68: (32 + 2) / 16 gives 2 lines, and the box reaches down
            // to 100 - (2 * 16 - 2) = 70.
            const float lines = MathFloor((m_pen - m_regionBottom + LEADING) / Advance());
            // No line fits above the region bottom. With floats left, dropping them lowers that
            // bottom and the loop tries again; without any, the area itself is used up. DropFloats
            // removes at least the float that set the region bottom, so the retries come to an
            // end.
            if (lines < 1) {
                if (!m_floats.Count()) {
                    m_stopped = true;
                    return;
                }
                DropFloats();
                continue;
            }
            Snippet snippet;
            snippet.style = &s_style;
            snippet.lineBox[0] = Left();
            snippet.lineBox[1] = m_pen - (lines * Advance() - LEADING);
            snippet.lineBox[2] = Right();
            snippet.lineBox[3] = m_pen;
            snippet.text = text;
            snippet.chars = chars;
            // Goes in as the place where the previous run ended, so that "a<b>b</b>" continues on
            // one line, and comes back as the place where this run ended. Its y is added to the
            // pen, so moving down is negative.
            FramePoint offset = {m_cursorX, 0};
            snippet.offset = &offset;
            u32 taken = 0;
            snippet.snippetCharCount = &taken;
            // Starts inverted, so a handler that leaves it alone adds nothing to the total bounds.
            float bounds[4] = {FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};
            snippet.bounds = bounds;
            m_args.snippetHandler(m_args.frameId, m_args.instance, snippet);
            ASSERTMSG(taken <= chars, "outputSnippetCharCount <= idealSnippetCharCount");
            Unite(m_args.bounds, bounds);
            // Without progress the loop would hand over the same text forever. The check also
            // makes text[-1] below a valid read.
            if (!taken) {
                m_stopped = true;
                return;
            }
            m_pen += offset.y;
            m_cursorX = offset.x;
            text += taken;
            chars -= taken;
            const bool endedWithLineFeed = text[-1] == '\n';
            // True when one more line below the current one would pass the bottom of the box. With
            // line height 14 and box bottom 70, a line at top 84 gives 84 - 16 - 14 = 54, so the
            // box is full. The 0.001 keeps rounding errors from losing a line that fits exactly.
            const bool boxFull = m_pen - Advance() - m_lineHeight < snippet.lineBox[1] - 0.001f;
            if (chars) {
                if (boxFull && !m_floats.Count()) {
                    // The area is full: the rest is not shown.
                    m_stopped = true;
                    return;
                }
                // DropFloats starts the new line itself when it returns true; a second one here
                // would leave a gap. If it only turned floats into margins, the line is still to
                // be ended.
                if (!(boxFull && DropFloats()))
                    NewLine(Advance());
            } else {
                if (boxFull && m_floats.Count())
                    DropFloats();
                // Without a line feed the cursor stays where the run ended, so that text after the
                // next tag can follow on the same line.
                if (endedWithLineFeed)
                    NewLine(Advance());
            }
        }
    }

    // Drops the floats the text reached; true when that started a new line.
    bool DropFloats() {
        bool newLine = false;
        float imageBottom = m_area[3];
        // Counts down because a removed entry is replaced by the last one, which has then already
        // been looked at.
        for (u32 i = m_floats.Count(); i-- > 0;) {
            const Float f = m_floats[i];
            // This float reaches below the region that was just filled and stays. With bottoms at
            // 68 and 40, the first call drops the one at 68, and the region then reaches down to
            // 40.
            if (f.bottom < m_regionBottom - 0.001f)
                continue;
            float& active = f.side == HALIGN_LEFT ? m_floatLeft : m_floatRight;
            active -= f.width;
            if (f.textFlow) {
                newLine = true;
                imageBottom = f.bottom < imageBottom ? f.bottom : imageBottom;
            } else {
                (f.side == HALIGN_LEFT ? m_permLeft : m_permRight) += f.width;
            }
            m_floats[i] = m_floats[m_floats.Count() - 1];
            m_floats.Shrink(m_floats.Count() - 1);
        }
        if (newLine) {
            // Height 14, pen at 84 on the second line beside an image ending at 60: the new line
            // would start at 84 - 16 = 68, level with the image, so the pen is lowered to 60.
            NewLine(m_lineHeight + LEADING);
            // The text goes on under the image, never over it.
            if (m_pen > imageBottom)
                m_pen = imageBottom;
        }
        UpdateRegion();
        return newLine;
    }

    // Text beside images reaches down to the image that ends first.
    void UpdateRegion() {
        m_regionBottom = m_area[1];
        for (const Float& f : m_floats) {
            if (f.bottom > m_regionBottom)
                m_regionBottom = f.bottom;
        }
    }

    // --- tags ---
    void Recompute() {
        // Rebuilds the style from the default by applying the open tags from oldest to newest, so
        // inner tags win. Closing a tag thus needs no saved styles: it is taken out of the list
        // and the rest is applied again.
        const Style& d = *m_args.defaultStyle;
        s_style = d;
        for (const TagElement& e : s_openTags) {
            const ParamSeries& ps = e.params;
            switch (e.code & TAG_CODE_MASK) {
            case TAG_A:
                s_style.inLink = 1;
                // A link without a value gets code -1 even inside another link, while colours it
                // does not name stay as they were.
                s_style.linkCode = ps.Has(PARAM_VALUE) ? (i32)ps.value : -1;
                // color also derives a hover colour, so it has to come before hoverColor, which
                // replaces the derived one.
                if (ps.Has(PARAM_COLOR)) {
                    s_style.linkColor = ps.color;
                    s_style.hoverColor = Lighten(ps.color);
                }
                if (ps.Has(PARAM_HOVER_COLOR))
                    s_style.hoverColor = ps.hoverColor;
                StrCopy(s_style.linkText, ps.Has(PARAM_TEXT) ? ps.text : u"", TEXT_PARAM_CHARS);
                break;
            case TAG_B:
                s_style.fontFlags |= CTL_TEXTML_FONT_BOLD;
                break;
            case TAG_C:
                // Without a (readable) value the colour stays as it was.
                if (ps.Has(PARAM_VALUE))
                    s_style.color = ps.value;
                break;
            case TAG_FONT:
                s_style.textStyle = ps.Has(PARAM_VALUE) ? (i32)ps.value : -1;
                break;
            case TAG_U:
                s_style.fontFlags |= CTL_TEXTML_FONT_UNDERLINE;
                break;
            case TAG_S:
                s_style.fontFlags |= CTL_TEXTML_FONT_STRIKE;
                break;
            case TAG_INDENT:
            case TAG_LI:
                ++s_style.indentCount;
                break;
            default:
                break;
            }
        }
        const float lineHeight = LineHeightOf(s_style);
        if (lineHeight != m_lineHeight) {
            // Lines keep one height: the new style starts its own line.
            if (m_cursorX != 0)
                NewLine(m_lineHeight);
            m_lineHeight = lineHeight;
        }
    }

    void Tag(const wchar** text) {
        const wchar* tagStart = *text;
        u32 value;
        if (!MatchTag(text, &value)) {
            Report(u"CtlTextMl::Markup() ERROR: Invalid tag name detected. Context: \"%s\".", tagStart);
            // Drops everything through the next '>', or to the end of the text if there is none:
            // "<xyz>bar" goes on at "bar".
            const wchar* p = tagStart + 1;
            while (*p && *p != '>')
                ++p;
            *text = *p ? p + 1 : p;
            return;
        }
        // Fields have meaning only where their bit in present is set, so clearing present is
        // enough to start.
        ParamSeries params;
        params.present = 0;
        ConvertParamSeries(text, &params);
        ASSERTMSG(**text == '>' || !**text, "L'>' == *text");
        if (**text == '>')
            ++*text;

        if ((value & TAG_CLOSE) == TAG_CLOSE) {
            const u32 code = value & TAG_CODE_MASK;
            // Searches from the newest tag and removes only that one, so tags may overlap: in
            // "<b><u></b></u>" the first closing tag ends bold and leaves underline open. A
            // closing tag without a partner does nothing.
            for (u32 i = s_openTags.Count(); i-- > 0;) {
                if ((s_openTags[i].code & TAG_CODE_MASK) == code) {
                    for (u32 k = i; k + 1 < s_openTags.Count(); ++k)
                        s_openTags[k] = s_openTags[k + 1];
                    s_openTags.Shrink(s_openTags.Count() - 1);
                    Recompute();
                    break;
                }
            }
            return;
        }
        if (value & TAG_OPEN) {
            if (s_openTags.Count() >= MAX_OPEN_TAGS) {
                Report(u"CtlTextMl::Markup() ERROR: Too many open tags. Context: \"%s\".", tagStart);
                return;
            }
            const bool listItem = (value & TAG_CODE_MASK) == TAG_LI;
            // The line above ends before the tag takes effect, so it is left with its own line
            // height. The bullet comes after Recompute because Left() must already contain the
            // item's indent.
            if (listItem)
                EndLineIfStarted();
            s_openTags.Add({value, params});
            Recompute();
            if (listItem)
                DrawBullet(params);
            return;
        }
        switch (value) {
        case TAG_BR:
            NewLine(m_lineHeight);
            break;
        case TAG_BRX:
            // These breaks are measured in line heights without LEADING. At height 14, br drops
            // 14, brx 21 before rounding, and p 28.
            NewLine(FrameRoundUpToPixel(1.5f * m_lineHeight));
            break;
        case TAG_P:
            NewLine(2 * m_lineHeight);
            break;
        case TAG_QUOTE:
            // "<quote=0>" quotes nothing; only a missing value quotes the rest of the text.
            m_quoteAll = !params.Has(PARAM_VALUE);
            m_quoteLeft = m_quoteAll ? 0 : params.value;
            break;
        case TAG_IMG:
            MarkupTagImage(params, tagStart);
            break;
        default:
            break;
        }
    }

    void DrawBullet(const ParamSeries& params) {
        const Bullet& bullet = GetBullet();
        if (!bullet.material || !m_args.imageHandler)
            return;
        Image image;
        image.style = &s_style;
        image.material = bullet.material;
        image.size = params.Has(PARAM_SIZE) ? FramePoint{params.size[0], params.size[1]} : bullet.viewSize;
        // The right edge lies half a base line height left of the item's text: with base 14 and
        // one indent, 42 - 7 = 35 from the left side before the bullet's own offset. A wider
        // bullet grows to the left.
        const float right = Left() - m_h / 2 + bullet.offset.x;
        const float top = m_pen + bullet.offset.y;
        image.pos = {right - image.size.x, top - image.size.y};
        image.artSize = bullet.artSize;
        image.viewPos = bullet.viewPos;
        image.viewSize = bullet.viewSize;
        m_args.imageHandler(m_args.frameId, m_args.instance, image);
        const float rect[4] = {image.pos.x, image.pos.y, right, top};
        Unite(m_args.bounds, rect);
    }

    // Checks everything before it touches the pen or the floats, so a rejected image leaves the
    // layout unchanged. The two warnings do not reject; when both an index and a file ID are
    // given, the index is used.
    void MarkupTagImage(ParamSeries& ps, const wchar* context) {
        if (ps.Has(PARAM_VIEW_SIZE) && !ps.Has(PARAM_ART_SIZE))
            Report(u"CtlTextMl::MarkupTagImage() WARNING: It does not make sense to specify a view size without also "
                   u"specifying the artwork size. Context: \"%s\".",
                   context);
        if (ps.Has(PARAM_VALUE) && ps.Has(PARAM_FILE_ID))
            Report(u"CtlTextMl::MarkupTagImage() WARNING: It does not make sense to specify both an image index and "
                   u"a file ID. Only one will be used. Context: \"%s\".",
                   context);
        HGrMaterial material = nullptr;
        bool ownMaterial = false;
        if (ps.Has(PARAM_VALUE)) {
            if (ps.value >= m_args.imageCount) {
                const u32 count = m_args.imageCount;
                // The test on count keeps the printed maximum from wrapping below zero when there
                // are no images.
                Report(u"CtlTextMl::MarkupTagImage() ERROR: The image index of an image tag is %u, but only %u image "
                       u"filenames have been specified (max image index = %u). Context: \"%s\".",
                       ps.value, count, count ? count - 1 : 0, context);
                return;
            }
            material = m_args.images[ps.value];
        } else if (ps.Has(PARAM_FILE_ID)) {
            if (!ps.fileId || !FileIdExists(nullptr, ps.fileId, 0)) {
                Report(u"CtlTextMl::MarkupTagImage() ERROR: The image file specified using file ID %u does not exist "
                       u"in this client's archive. Context: \"%s\".",
                       ps.fileId, context);
                return;
            }
            // Only noted here: the material is made after the checks have passed, and only if
            // there is a handler to draw it.
            ownMaterial = true;
        } else {
            Report(u"CtlTextMl::MarkupTagImage() ERROR: Either the image index or file ID of an image tag must be "
                   u"specified. Examples: \"img=3\" or \"img fileId=1337\". Context: \"%s\".",
                   context);
            return;
        }
        if (!ps.Has(PARAM_SIZE)) {
            Report(u"CtlTextMl::MarkupTagImage() ERROR: The placement size of an image tag must be specified. "
                   u"Example: \"size=(32,32)\" Context: \"%s\".",
                   context);
            return;
        }
        if (!ps.Has(PARAM_HALIGN))
            ps.halign = HALIGN_LEFT;
        // Must precede the view size, which falls back to the art size. With size=(32,32) alone,
        // art and view both become 32 by 32.
        if (!ps.Has(PARAM_ART_SIZE)) {
            ps.artSize[0] = ps.size[0];
            ps.artSize[1] = ps.size[1];
        }
        if (!ps.Has(PARAM_CONSUME_V))
            ps.consumeV = 0;
        if (!ps.Has(PARAM_TEXT_FLOW))
            ps.textFlow = 1;
        if (!ps.Has(PARAM_VIEW_POS))
            ps.viewPos[0] = ps.viewPos[1] = 0;
        if (!ps.Has(PARAM_VIEW_SIZE)) {
            // The whole artwork.
            ps.viewSize[0] = ps.artSize[0];
            ps.viewSize[1] = ps.artSize[1];
        }
        if (!(ps.size[0] > 0 && ps.size[1] > 0 && ps.artSize[0] > 0 && ps.artSize[1] > 0 && ps.viewSize[0] > 0 &&
              ps.viewSize[1] > 0)) {
            Report(u"CtlTextMl::MarkupTagImage() ERROR: All size parameters must have dimensions greater than zero. "
                   u"Context: \"%s\".",
                   context);
            return;
        }

        if (!(ps.size[0] <= MAX_IMAGE_SIZE && ps.size[1] <= MAX_IMAGE_SIZE && ps.artSize[0] <= MAX_IMAGE_SIZE &&
              ps.artSize[1] <= MAX_IMAGE_SIZE && ps.viewSize[0] <= MAX_IMAGE_SIZE && ps.viewSize[1] <= MAX_IMAGE_SIZE)) {
            Report(u"CtlTextMl::MarkupTagImage() ERROR: Size parameters must not exceed %u. Context: \"%s\".",
                   (u32)MAX_IMAGE_SIZE, context);
            return;
        }

        if (m_cursorX != 0)
            NewLine(m_lineHeight);
        const float width = ps.size[0];
        const float height = ps.size[1];
        const float top = m_pen;
        float x = Left();
        if (ps.halign == HALIGN_RIGHT)
            x = Right() - width;
        else if (ps.halign == HALIGN_CENTER)
            x = (Left() + Right() - width) / 2;

        // Without a handler nothing is loaded, but the image still takes its space and counts in
        // the bounds below. A material made here is closed as soon as the handler returns; one
        // from args.images is left to the caller.
        if (m_args.imageHandler) {
            if (ownMaterial) {
                wchar name[64];
                FileIdToPath(ps.fileId, name);
                material = MakeImageMaterial(name, 410);
            }
            Image image;
            image.style = &s_style;
            image.material = material;
            image.pos = {x, top - height};
            image.size = {width, height};
            image.artSize = {ps.artSize[0], ps.artSize[1]};
            image.viewPos = {ps.viewPos[0], ps.viewPos[1]};
            image.viewSize = {ps.viewSize[0], ps.viewSize[1]};
            m_args.imageHandler(m_args.frameId, m_args.instance, image);
            if (ownMaterial)
                HandleClose(material);
        }
        const float rect[4] = {x, top - height, x + width, top};
        Unite(m_args.bounds, rect);

        // Such an image has no text beside it: the pen goes straight below it and no float is
        // kept.
        if (ps.halign == HALIGN_CENTER || ps.consumeV) {
            m_pen = top - height;
            m_cursorX = 0;
            return;
        }
        (ps.halign == HALIGN_LEFT ? m_floatLeft : m_floatRight) += width;
        // An image that hangs out of the area ends at the area's bottom for the text, so the lines
        // beside it stay inside.
        const float bottom = top - height > m_area[1] ? top - height : m_area[1];
        m_floats.Add({bottom, width, ps.halign, ps.textFlow});
        UpdateRegion();
    }

    const MarkupArgs& m_args;
    float m_area[4];
    float m_h;
    float m_lineHeight;
    float m_pen;
    float m_cursorX = 0;
    float m_regionBottom;
    float m_permLeft = 0, m_permRight = 0;
    float m_floatLeft = 0, m_floatRight = 0;
    TGrowArray<Float> m_floats{4};
    u32 m_quoteLeft = 0;
    bool m_quoteAll = false;
    bool m_stopped = false;
};

}  // namespace

// textStyle is -1 rather than 0 because 0 already selects a style in LineHeightOf.
Style DefaultStyle() {
    Style style = {};
    style.linkCode = 0;
    style.linkColor = 0xFF64BEEB;
    style.linkFontFlags = CTL_TEXTML_FONT_UNDERLINE;
    style.hoverColor = 0xFF78D2FF;
    style.color = 0;
    style.fontFlags = 0;
    style.textStyle = -1;
    return style;
}

void Markup(const MarkupArgs& args) {
    ASSERTMSG(args.text, "text");
    ASSERTMSG(args.snippetHandler, "snippetHandler");
    ASSERTMSG(args.defaultStyle, "style");
    // Starts inverted so that the first box sets all four sides. If nothing is placed it stays
    // inverted, which a caller can test for.
    if (args.bounds) {
        args.bounds[0] = args.bounds[1] = FLT_MAX;
        args.bounds[2] = args.bounds[3] = -FLT_MAX;
    }
    Walk walk(args);
    walk.Run();
}

}  // namespace CtlTextMl
