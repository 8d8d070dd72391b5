// The account wizards' page table: which pages a state shows, made on first
// use and only hidden afterwards.
#include "Private/ActWizard.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameInput.h"
#include "Ov/Ui/Account/UiAccount.h"
#include "Ov/Ui/Controls/UiControls.h"

namespace {

constexpr float CLOSE_FADE_SECONDS = 0.25f;
constexpr u32 BAR_LAYER = 1;

// Builds one row of the page table. ActWizardUpdate calls it the first time a state shows the
// page; later updates find the frame by its child code and don't come here, so whatever is set
// here is set once.
FrameId MakePage(FrameId wizard, const ActWizardPage& page) {
    const FrameId frame = FrameCreate(wizard, page.styles, page.child, page.proc, nullptr, page.name);
    if (page.kind == ActWizardKind::BUTTON)
        CtlBtnSetText(frame, TextFromId(page.text));
    else if (page.kind == ActWizardKind::TEXT)
        CtlTextSetCoded(frame, TextFromId(page.text));
    FrameSetLayer(frame, page.layer);
    if (page.flags & ACT_WIZARD_NO_MOUSE)
        FrameSetMouseFlags(frame, 0, ~0u);
    if (page.flags & ACT_WIZARD_ART_PANEL)
        FrameSubclass(frame, UiArtPanelProc, 0);
    // Zero means no title bar. Other values are the bits that ActTitleBarProc uses to choose art
    // and tint.
    if (page.titleBar)
        FrameSubclass(frame, ActTitleBarProc, page.titleBar);
    return frame;
}

}  // namespace

void ActWizardUpdate(FrameId wizard, const UiInterfaceState& state, const ActWizardPage* pages, u32 count,
                     u32 headerChild, TextId header, const wchar* form) {
    ASSERTMSG(state.ValidateState(state.GetState()), "m_state.ValidateState(state)");
    // Each page carries a mask with one bit per state: a page with states 6 shows in states 1 and
    // 2, since 1 << 1 and 1 << 2 make 6.
    const u32 bit = 1u << state.GetState();
    const bool hasNext = state.GetNextState() != UI_STATE_LINK_NONE;
    const bool hasBack = state.GetBackState() != UI_STATE_LINK_NONE;
    for (u32 i = 0; i < count; ++i) {
        const ActWizardPage& page = pages[i];
        FrameId frame = FrameGetChild(wizard, page.child);
        // A page outside the state is hidden, not destroyed, and one that was never needed is not
        // created just to be hidden.
        if (!(page.states & bit) || ((page.flags & ACT_WIZARD_IF_BACK) && !hasBack)) {
            if (frame)
                FrameShow(frame, false);
            continue;
        }
        if (!frame)
            frame = MakePage(wizard, page);
        FrameShow(frame, true);
        // Without a next state the page stays visible but disabled, unlike ACT_WIZARD_IF_BACK,
        // which hides it.
        if (page.flags & ACT_WIZARD_IF_NEXT)
            FrameEnable(frame, hasNext);
        // Focus that is already inside the page is left alone, so a refresh doesn't pull it away
        // from the control in use.
        if ((page.flags & ACT_WIZARD_FOCUS) && !FrameIsAncestor(frame, FrameGetFocus()))
            FrameSetFocus(frame);
    }
    if (const FrameId bar = FrameGetChild(wizard, headerChild))
        CtlTextSetCoded(bar, TextFromId(header));
    // The form comes last, once the pages of this state exist.
    FrameApplyForm(wizard, form);
}

// Pages not created yet are skipped. Enabling also turns on the ACT_WIZARD_IF_NEXT pages whatever
// the state, until ActWizardUpdate sets them again.
void ActWizardEnablePages(FrameId wizard, const ActWizardPage* pages, u32 count, bool enabled) {
    for (u32 i = 0; i < count; ++i) {
        if (const FrameId frame = FrameGetChild(wizard, pages[i].child))
            FrameEnable(frame, enabled);
    }
}

bool ActWizardClose(FrameId wizard) {
    // No input may reach the wizard while it fades out.
    FrameEnable(wizard, false);
    FrameAnimateOpacity(wizard, 1, 0, CLOSE_FADE_SECONDS, FRAME_FADE_FREE);
    FrameNotifyParent(wizard, UI_ACCOUNT_NOTIFY_DONE, 0, nullptr);
    // The parent may destroy the wizard while handling the notification. On false the caller must
    // not touch the frame again.
    return FrameIsValid(wizard);
}

int ActWizardBottomBarProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_DRAW) {
        const FrameRect client = FrameGetClientRect(hdr->frameId);
        // The y axis points up, so the height is top minus bottom.
        UiArtAddBar(hdr->frameId, {client.right - client.left, client.top - client.bottom}, BAR_LAYER);
    }
    return FrameDefProc(hdr, msg, out);
}

namespace {

constexpr float TITLE_BAR_HEIGHT = 380, TITLE_BAR_RIGHT_MARGIN = 8;
constexpr u32 TITLE_BAR_LAYER = 1;
constexpr u32 TITLE_BAR_TEXTURE_FLAGS = 112;  // single level, no LOD, modifiable
constexpr u32 TITLE_BAR_LAYER_FLAGS = 410;
constexpr u32 TITLE_BAR_MATERIAL_FLAGS = 0x20003E0;

struct TitleTint {
    float hue, saturation;
};

// Bit 4 wins over bit 8, and bit 1 matters only together with 8: 12 gives {-3, 1}, 9 gives {-2.5,
// 1}, 8 gives {-1.6, 0.46}.
TitleTint TitleBarTint(u32 param) {
    if (param & 4)
        return {-3, 1};
    if (param & 8)
        return (param & 1) ? TitleTint{-2.5f, 1} : TitleTint{-1.6f, 0.46f};
    return {0, 1};
}

}  // namespace

int ActTitleBarProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId != FRAME_MSG_DRAW || !(((const FrameMsgDraw*)msg)->layers & 1))
        return FrameDefProc(hdr, msg, out);
    const u32 param = hdr->flags;
    const FrameRect area = UiCtlDrawFrameArea(*(const FrameMsgDraw*)msg);
    // The bar hangs from the top edge: with area.top at 400 it spans 20 to 400, and it stops 8
    // short of the right edge.
    const FrameRect rect = {area.left, area.top - TITLE_BAR_HEIGHT, area.right - TITLE_BAR_RIGHT_MARGIN, area.top};
    const UiCtlArtName art((param & 1) ? ACT_ART_TITLE_BAR_ALT : ACT_ART_TITLE_BAR);
    const HGrTexture shared = GrTextureCreateFromFile(art.name, TITLE_BAR_TEXTURE_FLAGS);
    // The file's texture is shared by name: the tint goes on a copy, so that
    // each draw starts from the art as painted.
    const HGrTexture texture = shared ? GrTextureDuplicate(shared) : nullptr;
    if (texture) {
        const TitleTint tint = TitleBarTint(param);
        GrTextureAdjustColor(texture, 0, 1, tint.hue, tint.saturation, 1);
        const u32 ops[1] = {GR_TEXOP_BLEND};
        const u32 flags[1] = {TITLE_BAR_LAYER_FLAGS};
        const HGrMaterial material =
            GrMaterialCreate(1, &texture, ops, flags, nullptr, nullptr, TITLE_BAR_MATERIAL_FLAGS, 0);
        if (material) {
            FrameContentAddQuad(hdr->frameId, rect, material, {1, 1}, {0, 0}, TITLE_BAR_LAYER, nullptr);
            // This runs on every draw, so each handle obtained here is also closed here: the
            // material, the tinted copy, then the shared texture. If one can't be made, the bar is
            // left out and the default handling still runs.
            HandleClose(material);
        }
        HandleClose(texture);
    }
    if (shared)
        HandleClose(shared);
    return FrameDefProc(hdr, msg, out);
}
