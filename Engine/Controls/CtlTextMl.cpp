// Mark-up text control: the frame procedure, its walk handlers (draw, place,
// measure, collect links), the senders and the list-item bullet.
#include "Base/Rtl/RtlPool.h"
#include "CtlObj.h"
#include "CtlTextCoded.h"
#include "CtlTextMlInt.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Gr/Gr.h"

namespace CtlTextMl {

// Shows a localised mark-up text by walking its decoded form with Markup, separately for
// measuring, placing, drawing and collecting links. CtlTextMlProc chooses the walk by message, and
// WalkSnippets hands Markup the handlers, which measure or draw each run and report back how far
// it got. A walk needs decoded text: SetCoded asks for it, and OnDecoded stores the answer, lets
// the parent edit it and starts a new layout. Placing discards and rebuilds the child frames for
// images and link buttons, whose clicks OnChildNotify turns into link clicks for the parent. The
// bullet and the pool of link parameters are shared by all these controls.
struct Instance {
    CtlCodedText text;
    // Nonzero lets the parent change each decoded text through CTL_TEXTML_NOTIFY_EDIT before it is
    // laid out.
    u32 editValue = 0;
    FrameId frameId = 0;
    // The style a walk starts from. The colour and font flag messages write here, not into the
    // text.
    Style defaultStyle = DefaultStyle();
    // Owns the text copies made by CollectSnippet. The parent is given a pointer into this array,
    // which holds until the next collection or the control's end.
    TGrowArray<CtlTextMlLink> links{32};
    // One entry for each link button. The button's user data points at the same record, so records
    // and buttons have to be dropped together.
    TGrowArray<AnchorParam*> anchors{64};
    // Owned materials, handed to Markup as an array, so their order is that of the file names in
    // CtlTextMlCodedImages.
    TGrowArray<HGrMaterial> images{64};
};

namespace {

constexpr u32 IMAGE_TEXTURE_FLAGS = 48;
constexpr u32 IMAGE_TEXOP = 7;
constexpr u32 IMAGE_MATERIAL_FLAGS = 0x20003E0;
constexpr u32 IMAGE_LAYER_VALUE = 410;
constexpr u32 BULLET_LAYER_VALUE = 18;
// These codes come back as controlId in notifications, and they tell how to read a child's user
// data: a button holds an AnchorParam pointer, a link image the link code itself.
constexpr u32 LINK_CHILD_BUTTON = 2;
constexpr u32 LINK_CHILD_IMAGE = 1;
constexpr u32 PLAIN_CHILD_IMAGE = 0;
constexpr u32 LINK_IMAGE_MOUSE_FLAGS = FRAME_MOUSE_LEFT | FRAME_MOUSE_HOVER;
constexpr u32 ALL_MOUSE_FLAGS = 0x7F;
constexpr u32 GAMEPAD_FLAGS_CLEARED = 48;
// Unbounded sides of a walk: far more than any screen.
constexpr float UNBOUNDED = 1 << 22;
constexpr u32 WALK_FLAGS = FRAME_TEXT_PARAM_BOUNDS | FRAME_TEXT_PARAM_CHARS | FRAME_TEXT_PARAM_FLOW;
// Pieces of a link run: one button each.
constexpr u32 PIECE_FLAGS = WALK_FLAGS | FRAME_TEXT_PARAM_LINEDATA;

Bullet s_bullet;
// Every control takes its records from this one pool, so each must free its own; see
// ReleaseAnchors.
CPool s_anchorPool;

Instance* Get(const FrameMsgHdr* hdr) {
    return CtlObjGet<Instance>(hdr);
}

bool HasDecoded(const Instance* inst) {
    return inst->text.Decoded() != nullptr;
}

const wchar* Decoded(const Instance* inst) {
    return inst->text.Decoded();
}

// The decoded text's characters with its terminator.
u32 DecodedChars(const Instance* inst) {
    // Valid only with decoded text, as an index of -1 would give a wrong count. A coded part of 3
    // including its terminator and a decoded part of 4 make Count() 7, and 7 - 3 = 4.
    return inst->text.text.Count() - (u32)inst->text.decodedIndex;
}

u32 LayoutFlags(FrameId frameId) {
    return FrameTestStyles(frameId, CTL_TEXTML_STYLE_SINGLE_LINE) ? (u32)FRAME_TEXT_SINGLE_LINE : 0u;
}

u32 TextStyleOf(const Style& style) {
    return style.textStyle < 0 ? (u32)FRAME_TEXT_STYLE_DEFAULT : (u32)style.textStyle;
}

// The pointers checked here are where the measuring writes its results for the walk, so no handler
// can do without them.
void CheckSnippet(Instance* inst, const Snippet& sn) {
    ASSERTMSG(inst, "param");
    ASSERTMSG(sn.snippetCharCount, "snippetCharCount");
    ASSERTMSG(sn.offset, "offset");
    ASSERTMSG(sn.bounds, "bounds");
}

TextLayoutParams Params(const Snippet& sn, u8 flags) {
    // flags is only 8 bits wide: a layout flag above 0xFF would be cut off here without a sound.
    TextLayoutParams params = {};
    params.flags = flags;
    // Results go straight into the snippet's own targets, which is how a handler tells Markup how
    // much text fitted and where the flow stands.
    params.bounds = sn.bounds;
    params.chars = sn.snippetCharCount;
    params.flow = &sn.offset->x;
    return params;
}

void Measure(FrameId frameId, const Snippet& sn, const TextLayoutParams& params) {
    const Style& style = *sn.style;
    const u32 fontFlags = style.inLink ? style.fontFlags | style.linkFontFlags : style.fontFlags;
    // The returned size is dropped; what counts is written through params.
    FrameMeasureText(frameId, sn.text, sn.chars, sn.lineBox, LayoutFlags(frameId), TextStyleOf(style), fontFlags,
                     &params);
}

void DrawSnippet(FrameId frameId, Instance* inst, const Snippet& sn) {
    CheckSnippet(inst, sn);
    // y grows upwards, so moving down the lines makes the offset negative.
    ASSERTMSG(sn.offset->y <= 0, "offset->y <= 0");
    const TextLayoutParams params = Params(sn, WALK_FLAGS);
    const Style& style = *sn.style;
    // Link buttons draw their own text.
    if (style.inLink && FrameTestStyles(frameId, CTL_TEXTML_STYLE_LINK_BUTTONS)) {
        // The run is still measured, so that the text after the link starts in the right place.
        Measure(frameId, sn, params);
        return;
    }
    const u32 color = style.inLink ? style.linkColor : style.color;
    const u32 fontFlags = style.inLink ? style.fontFlags | style.linkFontFlags : style.fontFlags;
    FrameContentAddText(frameId, sn.text, sn.chars, sn.lineBox, LayoutFlags(frameId), TextStyleOf(style), fontFlags,
                        color, &params, nullptr, CTL_LAYER_TEXT);
}

void MeasureSnippet(FrameId frameId, Instance* inst, const Snippet& sn) {
    CheckSnippet(inst, sn);
    Measure(frameId, sn, Params(sn, WALK_FLAGS));
}

void CollectSnippet(FrameId frameId, Instance* inst, const Snippet& sn) {
    CheckSnippet(inst, sn);
    // Comes first because it sets *snippetCharCount, on which the test and the copy below depend.
    Measure(frameId, sn, Params(sn, WALK_FLAGS));
    if (!sn.style->inLink || !*sn.snippetCharCount)
        return;
    // The run is part of a longer text and has no terminator of its own, hence the extra
    // character. A link that spans several snippets gives several entries with the same code.
    const u32 chars = *sn.snippetCharCount;
    wchar* copy = (wchar*)MEMALLOC(((std::size_t)chars + 1) * sizeof(wchar), 0);
    for (u32 i = 0; i < chars; ++i)
        copy[i] = sn.text[i];
    copy[chars] = 0;
    inst->links.Add({(u32)sn.style->linkCode, copy});
}

void PlaceSnippet(FrameId frameId, Instance* inst, const Snippet& sn) {
    CheckSnippet(inst, sn);
    const Style& style = *sn.style;
    // Without link buttons a link is ordinary text here: it is only measured, and DrawSnippet
    // paints it.
    if (!style.inLink || !FrameTestStyles(frameId, CTL_TEXTML_STYLE_LINK_BUTTONS)) {
        Measure(frameId, sn, Params(sn, WALK_FLAGS));
        return;
    }
    TGrowArray<TextLayoutLine> pieces(8);
    TextLayoutParams params = Params(sn, PIECE_FLAGS);
    // Asks for the run line by line. A link broken over two lines becomes two buttons, each
    // covering its own part, with equal codes and parameters.
    params.lineData = &pieces;
    Measure(frameId, sn, params);
    const u32 buttonStyle =
        FrameTestStyles(frameId, CTL_TEXTML_STYLE_LINK_CLICK_ON_PRESS) ? (u32)CTL_TEXTBTN_STYLE_CLICK_ON_PRESS : 0u;
    for (const TextLayoutLine& piece : pieces) {
        if (!piece.chars)
            continue;
        const FrameId button = FrameCreate(frameId, buttonStyle, LINK_CHILD_BUTTON, CtlTextBtnProc, nullptr, nullptr);
        auto* anchor = (AnchorParam*)s_anchorPool.Alloc(sizeof(AnchorParam), "CtlTextMl::AnchorParam");
        anchor->linkCode = (u32)style.linkCode;
        // A copy, because the button needs the parameter long after this walk and its style are
        // gone. Longer parameters are cut to TEXT_PARAM_CHARS.
        StrCopy(anchor->text, style.linkText, TEXT_PARAM_CHARS);
        inst->anchors.Add(anchor);
        FrameSetUserData(button, (unsigned_ptr)anchor);
        CtlTextBtnSetLiteral(button, piece.start, piece.chars);
        CtlSendValue90(button, style.linkColor);
        CtlSendValue92(button, style.hoverColor);
        CtlTextBtnSetTextStyle(button, style.linkFontFlags);
        // The piece gives two corners while FramePlace wants position and size: {10, 20, 60, 36}
        // becomes position 10, 20 and size 50 by 16.
        FramePlace(button, {piece.rect[0], piece.rect[1]},
                   {piece.rect[2] - piece.rect[0], piece.rect[3] - piece.rect[1]});
    }
}

void PlaceImage(FrameId frameId, Instance* inst, const Image& image) {
    ASSERTMSG(image.material, "material");
    ASSERTMSG(inst, "param");
    const bool inLink = image.style->inLink != 0;
    const FrameId child =
        FrameCreate(frameId, 0, inLink ? LINK_CHILD_IMAGE : PLAIN_CHILD_IMAGE, CtlImgProc, nullptr, nullptr);
    if (inLink) {
        FrameSetMouseFlags(child, LINK_IMAGE_MOUSE_FLAGS, 0);
        // The code is stored by value, so there is no record to allocate or free for an image.
        FrameSetUserData(child, (unsigned_ptr)(u32)image.style->linkCode);
    } else {
        FrameSetMouseFlags(child, 0, ALL_MOUSE_FLAGS);
    }
    const float dims[2] = {image.size.x, image.size.y};
    // Texture coordinates are fractions of the whole picture, so artSize must not be 0. A view 64
    // wide at 128 in a picture 256 wide has size 0.25 and position 0.5.
    const float texSize[2] = {image.viewSize.x / image.artSize.x, image.viewSize.y / image.artSize.y};
    const float texPos[2] = {image.viewPos.x / image.artSize.x, image.viewPos.y / image.artSize.y};
    CtlImgSetImage(child, image.material, dims, texPos, texSize);
    FramePlace(child, image.pos, image.size);
}

// Leaves the buttons' user data pointing at freed records, so the buttons must be destroyed next,
// as the placing does.
void ReleaseAnchors(Instance* inst) {
    for (AnchorParam* anchor : inst->anchors)
        s_anchorPool.Free(anchor);
    inst->anchors.Shrink(0);
}

void ClearLinks(Instance* inst) {
    for (CtlTextMlLink& link : inst->links)
        MemFree(link.text);
    inst->links.Shrink(0);
}

void CloseImages(Instance* inst) {
    for (HGrMaterial material : inst->images)
        HandleClose(material);
    inst->images.Shrink(0);
}

// The caller must have checked HasDecoded. A null bounds or imageHandler means that this walk does
// not want the box or the images.
void WalkSnippets(FrameId frameId, Instance* inst, float width, float height, float* bounds, ImageHandler imageHandler,
          SnippetHandler snippetHandler) {
    MarkupArgs args = {};
    args.frameId = frameId;
    args.defaultStyle = &inst->defaultStyle;
    // Read anew for each walk, so a changed font takes effect without anything stored in the
    // instance.
    args.baseLineHeight = FrameGetFontHeight(frameId);
    args.area[0] = 0;
    args.area[1] = 0;
    args.area[2] = width;
    args.area[3] = height;
    args.bounds = bounds;
    args.text = Decoded(inst);
    args.images = inst->images.Ptr();
    args.imageCount = inst->images.Count();
    args.imageHandler = imageHandler;
    args.snippetHandler = snippetHandler;
    args.instance = inst;
    Markup(args);
}

void Relayout(FrameId frameId) {
    FrameInvalidateLayout(frameId);
    FrameUpdateLayout(frameId);
    FrameInvalidate(frameId);
}

// Keeps the coded part and asks for its decoding again.
void Redecode(FrameId frameId, Instance* inst, u32 param) {
    // A decoding still under way is asked for again.
    if (!inst->text.Redecode(frameId, param))
        FrameDecodeText(frameId, inst->text.text.Ptr(), param);
}

// The previous decoded text is gone at once, so the control measures as empty until the answer
// arrives.
void SetCoded(FrameId frameId, Instance* inst, const wchar* codedText) {
    ASSERTMSG(codedText, "codedText");
    inst->text.SetCoded(frameId, codedText, 0);
}

void OnDecoded(FrameId frameId, Instance* inst, const FrameMsgDecodedText& msg) {
    if (!inst->text.OnDecoded(msg.text))
        return;
    if (inst->editValue) {
        // The parent edits a copy, so the stored text stays whole if it sets another one during
        // the notification.
        TGrowArray<wchar> edit(128);
        edit.Append(Decoded(inst), DecodedChars(inst));
        const i32 decodedIndex = inst->text.decodedIndex;
        FrameNotifyParent(frameId, CTL_TEXTML_NOTIFY_EDIT, 0, &edit);
        // The parent may have gone, or set another text meanwhile.
        if (!FrameIsValid(frameId) || FrameIsDestroying(frameId) || inst->text.decodedIndex != decodedIndex)
            return;
        TGrowArray<wchar>& text = inst->text.text;
        // Cuts off the old decoded part and keeps the coded one, which a later Redecode still
        // needs.
        text.Shrink((u32)decodedIndex);
        // Whatever the parent left, it ends with a terminator.
        text.Append(edit.Ptr(), edit.Count());
        if (!edit.Count() || edit[edit.Count() - 1] != 0)
            text.Add(0);
    }
    Relayout(frameId);
    FrameNotifyParent(frameId, CTL_TEXTML_NOTIFY_DECODED, msg.param, nullptr);
    // Checked again, because the parent may have destroyed the frame or set a new text, still
    // undecoded, while handling the notification.
    if (!FrameIsValid(frameId) || FrameIsDestroying(frameId) ||
        !FrameTestStyles(frameId, CTL_TEXTML_STYLE_LINK_BUTTONS) || !HasDecoded(inst))
        return;
    // CollectSnippet only appends, so links of the previous text would otherwise stay in the list.
    ClearLinks(inst);
    // Every link of the text, whether or not the frame shows it yet.
    const FrameRect client = FrameGetClientRect(frameId);
    // A frame not yet laid out may have no width; the walk then runs unbounded, so that links are
    // still found.
    const float width = client.right - client.left;
    WalkSnippets(frameId, inst, width > 0 ? width : UNBOUNDED, UNBOUNDED, nullptr, nullptr, CollectSnippet);
    FrameNotifyParent(frameId, CTL_TEXTML_NOTIFY_LINKS, inst->links.Count(),
                      inst->links.Count() ? inst->links.Ptr() : nullptr);
}

void SetStyleWord(FrameId frameId, u32* field, u32 value) {
    // An unchanged value stops here and spares a full layout.
    if (*field == value)
        return;
    *field = value;
    // Needed for colours too: link buttons receive theirs when PlaceSnippet creates them, so they
    // have to be rebuilt.
    FrameInvalidateLayout(frameId);
    FrameUpdateLayout(frameId);
    FrameInvalidate(frameId);
}

// Notifications of link buttons and of images inside links become link clicks.
void OnChildNotify(FrameId frameId, const FrameMsgNotify& n) {
    if (n.controlId == LINK_CHILD_BUTTON && n.code == CTL_TEXTBTN_NOTIFY_CLICK) {
        // The child code is tested before this cast, since a link image's user data is a number
        // and not a pointer.
        const auto* anchor = (const AnchorParam*)FrameGetUserData(n.frameId);
        if (anchor)
            FrameNotifyParent(frameId, CTL_TEXTML_NOTIFY_LINK_CLICK, anchor->linkCode, n.notifyData);
    } else if (n.controlId == LINK_CHILD_IMAGE && n.code == CTL_IMG_NOTIFY_PRESSED) {
        FrameNotifyParent(frameId, CTL_TEXTML_NOTIFY_LINK_CLICK, (u32)FrameGetUserData(n.frameId), n.notifyData);
    }
}

// Link buttons with the code, in child order.
template <class Fn>
void ForLinkButtons(FrameId frameId, u32 linkCode, Fn fn) {
    // fn returns false to end the search early and true to go on to the next button with the code.
    for (FrameId child = FrameEnumChild(frameId, FRAME_ENUM_FIRST_CHILD, 0); child;
         child = FrameEnumChild(frameId, FRAME_ENUM_NEXT_CHILD, child)) {
        if (FrameGetChildCode(child) != LINK_CHILD_BUTTON)
            continue;
        const auto* anchor = (const AnchorParam*)FrameGetUserData(child);
        if (anchor && anchor->linkCode == linkCode && !fn(child, anchor))
            return;
    }
}

void GetLinkText(FrameId frameId, const CtlTextMlLinkQuery& query, wchar* out) {
    ASSERTMSG(out, "text");
    if (!query.capacity)
        return;
    out[0] = 0;
    u32 used = 0;
    ForLinkButtons(frameId, query.linkCode, [&](FrameId button, const AnchorParam*) {
        // Stops when only the terminator fits: with capacity 8, 7 characters are the most. After 5
        // of them the next button gets room for 3, two characters and the terminator.
        if (used + 1 >= query.capacity)
            return false;
        CtlTextBtnGetText(button, out + used, query.capacity - used);
        // The pieces are joined in child order with nothing added between them.
        used += StrLen(out + used);
        return true;
    });
}

void GetLinkParam(FrameId frameId, const CtlTextMlLinkQuery& query, wchar* out) {
    ASSERTMSG(out, "text");
    if (!query.capacity)
        return;
    out[0] = 0;
    ForLinkButtons(frameId, query.linkCode, [&](FrameId, const AnchorParam* anchor) {
        // Any button of the link would do, as its pieces carry the same parameter, so the first
        // one ends the search. Without link buttons the result stays empty.
        StrCopy(out, anchor->text, query.capacity);
        return false;
    });
}

void Create(const FrameMsgHdr* hdr, const FrameMsgCreate* msg) {
    // Attached before the text is set, since the decoding may answer at once and looks the
    // instance up through the frame.
    auto* inst = CtlObjAttach(hdr, new Instance);
    inst->frameId = hdr->frameId;
    if (msg && msg->createParam)
        SetCoded(hdr->frameId, inst, (const wchar*)msg->createParam);
    FrameRegisterMessage(hdr->frameId, FRAME_MSG_LANGUAGE);
    FrameSetGamepadFlags(hdr->frameId, 0, GAMEPAD_FLAGS_CLEARED);
}

void Destroy(const FrameMsgHdr* hdr) {
    Instance* inst = Get(hdr);
    // The arrays hold raw pointers and handles, which deleting the instance would not release.
    ReleaseAnchors(inst);
    CloseImages(inst);
    ClearLinks(inst);
    delete CtlObjDetach<Instance>(hdr);
}

void SetCodedImages(FrameId frameId, Instance* inst, const CtlTextMlCodedImages& msg) {
    ASSERTMSG(msg.codedText, "msg.codedText");
    ASSERTMSG(!(msg.imageCount && !msg.imageFilenames), "!(msg.imageCount && !msg.imageFilenames)");
    // The new images must be in place before SetCoded below, because an immediate answer already
    // walks the text with them.
    CloseImages(inst);
    for (u32 i = 0; i < msg.imageCount; ++i) {
        ASSERTMSG(msg.imageFilenames[i], "filename");
        inst->images.Add(MakeImageMaterial(msg.imageFilenames[i], IMAGE_LAYER_VALUE));
    }
    SetCoded(frameId, inst, msg.codedText);
}

}  // namespace

HGrMaterial MakeImageMaterial(const wchar* fileName, u32 layerValue) {
    HGrTexture texture = GrTextureCreateFromFile(fileName, IMAGE_TEXTURE_FLAGS);
    ASSERTMSG(texture, "texture");
    const u32 texOp = IMAGE_TEXOP;
    HGrMaterial material = GrMaterialCreate(1, &texture, &texOp, &layerValue, nullptr, nullptr, IMAGE_MATERIAL_FLAGS, 0);
    ASSERTMSG(material, "material");
    // Only the texture handle is given up here. The caller owns the returned material and must
    // close it.
    HandleClose(texture);
    return material;
}

// Refers to the shared bullet itself, so its contents change with the next CtlTextMlSetBullet.
const Bullet& GetBullet() {
    return s_bullet;
}

}  // namespace CtlTextMl

int CtlTextMlProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    using namespace CtlTextMl;
    const FrameId frameId = hdr->frameId;
    switch (hdr->msgId) {
    case FRAME_MSG_CLASS_CREATE:
        *((const FrameMsgClassCreate*)msg)->baseProc = &CtlDefProc;
        break;
    case FRAME_MSG_CREATE:
        Create(hdr, (const FrameMsgCreate*)msg);
        break;
    case FRAME_MSG_DESTROY:
        Destroy(hdr);
        break;
    case FRAME_MSG_DRAW: {
        const auto* draw = (const FrameMsgDraw*)msg;
        Instance* inst = Get(hdr);
        if ((draw->layers & CTL_LAYER_MASK_TEXT) && HasDecoded(inst))
            WalkSnippets(frameId, inst, draw->width, draw->height, nullptr, nullptr, DrawSnippet);
        break;
    }
    case FRAME_MSG_PLACE: {
        const auto* place = (const FrameMsgPlace*)msg;
        Instance* inst = Get(hdr);
        ReleaseAnchors(inst);
        // Every layout makes new children, so a child's frame id must not be kept across one.
        FrameDestroyChildren(frameId);
        if (HasDecoded(inst))
            WalkSnippets(frameId, inst, place->clientWidth, place->clientHeight, nullptr, PlaceImage, PlaceSnippet);
        break;
    }
    case FRAME_MSG_MEASURE: {
        const auto* measure = (const FrameMsgMeasure*)msg;
        Instance* inst = Get(hdr);
        FramePoint size = {0, 0};
        if (HasDecoded(inst)) {
            const float width = measure->maxWidth > 0 ? measure->maxWidth : UNBOUNDED;
            // Bounds are measured from the bottom, so the text's height is this value less its
            // lower edge: unbounded, 4194304 - 4194264 = 40. Floats just below 1 << 22 still have
            // steps of 0.25; a much larger bound would lose that precision.
            const float height = measure->maxHeight > 0 ? measure->maxHeight : UNBOUNDED;
            float bounds[4];
            WalkSnippets(frameId, inst, width, height, bounds, nullptr, MeasureSnippet);
            // From the area's top-left corner, so that indents and images count.
            if (bounds[2] >= bounds[0] && bounds[3] >= bounds[1])
                size = {bounds[2] > 0 ? bounds[2] : 0, height - bounds[1] > 0 ? height - bounds[1] : 0};
        }
        *measure->out = size;
        return 1;
    }
    case FRAME_MSG_TEXT_STYLE:
        FrameInvalidate(frameId);
        FrameInvalidateLayout(frameId);
        FrameUpdateLayout(frameId);
        break;
    case FRAME_MSG_DECODED_TEXT:
        OnDecoded(frameId, Get(hdr), *(const FrameMsgDecodedText*)msg);
        return 1;
    case FRAME_MSG_LANGUAGE: {
        Instance* inst = Get(hdr);
        // Unlike CTL_TEXTML_MSG_REDECODE this also covers a text still being decoded, whose answer
        // would be in the old language.
        if (inst->text.decodedIndex != 0 && inst->text.text.Count())
            Redecode(frameId, inst, ((const FrameMsgLanguage*)msg)->flag);
        break;
    }
    case FRAME_MSG_CHILD_NOTIFY:
        OnChildNotify(frameId, *(const FrameMsgNotify*)msg);
        break;
    case CTL_TEXTML_MSG_REDECODE: {
        Instance* inst = Get(hdr);
        // Without an edit value a new decoding would bring nothing for the parent to change, so
        // the request is ignored.
        if (inst->editValue && HasDecoded(inst))
            Redecode(frameId, inst, 0);
        return 1;
    }
    case CTL_TEXTML_MSG_GET_LINK_TEXT:
        GetLinkText(frameId, *(const CtlTextMlLinkQuery*)msg, (wchar*)out);
        return 1;
    case CTL_TEXTML_MSG_GET_LINK_PARAM:
        GetLinkParam(frameId, *(const CtlTextMlLinkQuery*)msg, (wchar*)out);
        return 1;
    case CTL_TEXTML_MSG_GET_DECODED: {
        Instance* inst = Get(hdr);
        auto* array = (TGrowArray<wchar>*)out;
        // Whatever the caller's array held is replaced, and without decoded text it gets a lone
        // terminator.
        array->Shrink(0);
        if (HasDecoded(inst))
            array->Append(Decoded(inst), DecodedChars(inst));
        else
            array->Add(0);
        return 1;
    }
    case CTL_TEXTML_MSG_GET_CODED: {
        Instance* inst = Get(hdr);
        auto* array = (TGrowArray<wchar>*)out;
        array->Shrink(0);
        // decodedIndex is where the decoded part starts, so it is also the length of the coded
        // part with its terminator. While decoding is pending, the array holds nothing but the
        // coded part.
        array->Append(inst->text.text.Ptr(), HasDecoded(inst) ? (u32)inst->text.decodedIndex : inst->text.text.Count());
        return 1;
    }
    case CTL_TEXTML_MSG_SET_LINK_COLOR:
        SetStyleWord(frameId, &Get(hdr)->defaultStyle.linkColor, CtlMsgValue(msg));
        return 1;
    case CTL_TEXTML_MSG_SET_LINK_FONT_FLAGS:
        SetStyleWord(frameId, &Get(hdr)->defaultStyle.linkFontFlags, CtlMsgValue(msg));
        return 1;
    case CTL_TEXTML_MSG_SET_HOVER_COLOR:
        SetStyleWord(frameId, &Get(hdr)->defaultStyle.hoverColor, CtlMsgValue(msg));
        return 1;
    case CTL_TEXTML_MSG_SET_COLOR:
        SetStyleWord(frameId, &Get(hdr)->defaultStyle.color, CtlMsgValue(msg));
        return 1;
    case CTL_TEXTML_MSG_SET_FONT_FLAGS:
        SetStyleWord(frameId, &Get(hdr)->defaultStyle.fontFlags, CtlMsgValue(msg));
        return 1;
    case CTL_TEXTML_MSG_SET_EDIT:
        // Only stored: a text already shown is offered to the parent after
        // CTL_TEXTML_MSG_REDECODE.
        Get(hdr)->editValue = CtlMsgValue(msg);
        return 1;
    case CTL_TEXTML_MSG_SET_CODED: {
        Instance* inst = Get(hdr);
        // Images belong to the text they came with, so a text set without any must not find the
        // old ones.
        CloseImages(inst);
        SetCoded(frameId, inst, (const wchar*)msg);
        return 1;
    }
    case CTL_TEXTML_MSG_SET_CODED_IMAGES:
        ASSERTMSG(msg, "msg.codedText");
        SetCodedImages(frameId, Get(hdr), *(const CtlTextMlCodedImages*)msg);
        return 1;
    default:
        break;
    }
    return FrameDefProc(hdr, msg, out);
}

// ---------------------------------------------------------------------------
// Senders
// ---------------------------------------------------------------------------
void CtlTextMlGetLinkText(FrameId frameId, u32 linkCode, wchar* buffer, u32 capacity) {
    ASSERTMSG(frameId, "frameId");
    ASSERTMSG(buffer, "text");
    const CtlTextMlLinkQuery query = {linkCode, capacity};
    FrameSendMessage(frameId, CTL_TEXTML_MSG_GET_LINK_TEXT, &query, buffer);
}

void CtlTextMlGetLinkParam(FrameId frameId, u32 linkCode, wchar* buffer, u32 capacity) {
    ASSERTMSG(frameId, "frameId");
    ASSERTMSG(buffer, "text");
    const CtlTextMlLinkQuery query = {linkCode, capacity};
    FrameSendMessage(frameId, CTL_TEXTML_MSG_GET_LINK_PARAM, &query, buffer);
}

void CtlTextMlGetDecoded(FrameId frameId, TGrowArray<wchar>* decodedText) {
    ASSERTMSG(frameId, "frameId");
    ASSERTMSG(decodedText, "decodedText");
    FrameSendMessage(frameId, CTL_TEXTML_MSG_GET_DECODED, nullptr, decodedText);
}

void CtlTextMlGetCoded(FrameId frameId, TGrowArray<wchar>* codedText) {
    ASSERTMSG(frameId, "frameId");
    ASSERTMSG(codedText, "codedText");
    FrameSendMessage(frameId, CTL_TEXTML_MSG_GET_CODED, nullptr, codedText);
}

void CtlTextMlSetCoded(FrameId frameId, const wchar* codedText) {
    ASSERTMSG(frameId, "frameId");
    ASSERTMSG(codedText, "codedText");
    FrameSendMessage(frameId, CTL_TEXTML_MSG_SET_CODED, codedText, nullptr);
}

void CtlTextMlSetBullet(const wchar* fileName, const float artSize[2], const float viewPos[2],
                        const float viewSize[2], const float offset[2]) {
    using namespace CtlTextMl;
    // The old material is closed even when fileName is null, which is how the bullet is removed.
    if (s_bullet.material)
        HandleClose(s_bullet.material);
    // Resets the handle as well, so the closed material is neither used by a walk nor closed a
    // second time.
    s_bullet = Bullet{};
    if (!fileName)
        return;
    ASSERTMSG(artSize && viewPos && viewSize && offset, "param");
    s_bullet.material = MakeImageMaterial(fileName, BULLET_LAYER_VALUE);
    s_bullet.artSize = {artSize[0], artSize[1]};
    s_bullet.viewPos = {viewPos[0], viewPos[1]};
    s_bullet.viewSize = {viewSize[0], viewSize[1]};
    s_bullet.offset = {offset[0], offset[1]};
}
