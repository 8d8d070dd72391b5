// The gold display: an amount as platinum and gold with their coins, which
// may follow the player's carried or storage gold, mark a price the player
// cannot afford, and let the player drag gold out by its coins.
#include <algorithm>

#include "Base/Os/OsErr.h"
#include "Engine/Controls/CtlImg.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameInput.h"
#include "Engine/Frame/FrameTimer.h"
#include "Engine/Frame/FrameTree.h"
#include "Ov/Const/ConstTextId.h"
#include "Ov/Item/ItemCli.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Controls/UiTip.h"
#include "Ov/Ui/Game/Controls/GmControls.h"
#include "Ov/Ui/Game/Controls/Private/GmGoldLocal.h"

namespace {
// Its own names: the module is built in batches of sources.
namespace gmgold {

// Shows an amount as a row of numbers and coins. Show stores the amount, writes the numbers, shows
// or hides the platinum part, recolours and asks for a new layout; measuring and placing then work
// from the same stored amount. The coins are child frames with their own procedure, which reads
// the player's gold for the cursor and the drag and reports the end of a drag to the display,
// which passes it to its parent. The coin pictures are one image list shared by count, held from
// the display's creation to its destruction.
constexpr u32 NUMBER_STYLES = 0xA8300;
constexpr u32 FONT_FLAGS = 16;
constexpr u32 ICON_LAYER = 5;
constexpr float ICON_SIDE = 32;
constexpr float PLATINUM_GAP = 4;
// The coins as drag sources, by the display's style.
enum : u32 { ICON_STILL = 0, ICON_CARRIED = 0x1000, ICON_STORAGE = 0x2000 };
// The hand over a coin that can be dragged.
constexpr u32 CURSOR_HOT_SPOT[2] = {7, 14};

HFrameImageList s_icons;
// While this is zero s_icons is null; GmGoldIconsHold and GmGoldIconsRelease change the two
// together.
u32 s_iconHolds;

// A still coin has no source and gives 0, which the callers treat like an empty purse: no drag
// cursor and no drag.
u32 SourceAmount(FrameId icon) {
    if (FrameTestStyles(icon, ICON_CARRIED))
        return ItemCliGetGold();
    if (FrameTestStyles(icon, ICON_STORAGE))
        return ItemCliGetStorageGold();
    return 0;
}

// A coin: its picture, its tip and, as a drag source, the gold it drags.
int IconProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId frameId = hdr->frameId;
    // Class messages come without a frame.
    if (!frameId)
        return FrameDefProc(hdr, msg, out);
    const bool source = FrameTestStyles(frameId, ICON_CARRIED | ICON_STORAGE) != 0;
    auto updateCursor = [&] {
        if (SourceAmount(frameId))
            FrameSetCursorArt(frameId, UiCtlArtName(GM_CTL_ART_CURSOR_DRAG_SKILL).name, CURSOR_HOT_SPOT);
        else
            FrameResetCursor(frameId);
    };
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE:
            // A still coin has no amount to follow, so it registers for nothing and is disabled.
            if (source) {
                FrameRegisterMessage(frameId, ITEM_UI_GOLD);
                FrameRegisterMessage(frameId, ITEM_UI_STORAGE_GOLD);
                updateCursor();
            } else {
                FrameEnable(frameId, false);
            }
            break;
        case FRAME_MSG_DRAW: {
            const auto& draw = *(const FrameMsgDraw*)msg;
            // The user data is the index of the coin's picture, set by MakeIcon.
            if (s_icons)
                FrameContentAddImage(frameId, {0, 0, draw.width, draw.height}, s_icons, (u32)FrameGetUserData(frameId),
                                     ICON_LAYER, nullptr);
            return 1;
        }
        case FRAME_MSG_MOUSE_DOWN: {
            // A press with nothing to drag, or during another drag, is still answered as handled.
            const u32 amount = source ? SourceAmount(frameId) : 0;
            if (!amount || FrameIsDragging())
                return 1;
            const CtlImageListImage image = {s_icons, (u32)FrameGetUserData(frameId)};
            // The drag picture is 32 by 32, and the last pair is its middle, 16 and 16.
            FrameCreateDragFrame(0, CtlImageListProc, (void*)&image, {ICON_SIDE, ICON_SIDE},
                                 {ICON_SIDE / 2, ICON_SIDE / 2});
            // The drag carries no amount, only a type that says which purse it comes from.
            const u32 dragType = FrameTestStyles(frameId, ICON_CARRIED) ? GM_GOLD_DRAG_CARRIED : GM_GOLD_DRAG_STORAGE;
            FrameBeginDrag(frameId, ((const FrameMouseEvent*)msg)->button, 0, dragType, nullptr, 0);
            return 1;
        }
        // Removes the picture made on the mouse press and hands the end message on as it came, so
        // that the display's parent can see how the drag ended.
        case FRAME_MSG_DRAG_END:
            updateCursor();
            FrameDestroyDragFrame();
            FrameNotifyParent(frameId, GM_GOLD_NOTIFY_DRAG_END, 0, (void*)msg);
            return 1;
        default:
            if (hdr->msgId == ITEM_UI_GOLD || hdr->msgId == ITEM_UI_STORAGE_GOLD) {
                updateCursor();
                return 1;
            }
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

class Gold : public UiCtlInstance {
public:
    // The children come first, because Show at the end writes into them.
    void OnFrameCreate(const FrameMsgCreate*) override {
        GmGoldIconsHold();
        FrameSetMouseFlags(m_frameId, 0, ~0u);
        // No-drag wins over both sources, and carried wins over storage. A no-drag display still
        // follows its purse below; only its coins are still.
        const u32 iconStyles = Has(GM_GOLD_STYLE_NO_DRAG)   ? ICON_STILL
                               : Has(GM_GOLD_STYLE_CARRIED) ? ICON_CARRIED
                               : Has(GM_GOLD_STYLE_STORAGE) ? ICON_STORAGE
                                                            : ICON_STILL;
        MakeText(GM_GOLD_CHILD_PLATINUM);
        MakeIcon(iconStyles, GM_GOLD_CHILD_PLATINUM_ICON, GM_GOLD_IMAGE_PLATINUM, GM_GOLD_TEXT_PLATINUM);
        MakeText(GM_GOLD_CHILD_GOLD);
        MakeIcon(iconStyles, GM_GOLD_CHILD_GOLD_ICON, GM_GOLD_IMAGE_GOLD, GM_GOLD_TEXT_GOLD);
        if (Has(GM_GOLD_STYLE_LABEL)) {
            MakeText(GM_GOLD_CHILD_LABEL);
            CtlTextSetCoded(Child(GM_GOLD_CHILD_LABEL), TextFromId(GM_GOLD_TEXT_LABEL));
        }
        u32 amount = 0;
        if (Has(GM_GOLD_STYLE_CARRIED)) {
            FrameRegisterMessage(m_frameId, ITEM_UI_GOLD);
            amount = ItemCliGetGold();
        } else if (Has(GM_GOLD_STYLE_STORAGE)) {
            FrameRegisterMessage(m_frameId, ITEM_UI_STORAGE_GOLD);
            amount = ItemCliGetStorageGold();
        }
        // The colour depends on the player's money even when the amount shown does not, so these
        // styles listen on their own account. The account style also needs the storage message,
        // since Recolor adds that gold.
        if (Has(GM_GOLD_STYLE_AFFORD) || Has(GM_GOLD_STYLE_AFFORD_ACCOUNT))
            FrameRegisterMessage(m_frameId, ITEM_UI_GOLD);
        if (Has(GM_GOLD_STYLE_AFFORD_ACCOUNT))
            FrameRegisterMessage(m_frameId, ITEM_UI_STORAGE_GOLD);
        // A display without a source starts at 0 and waits for GM_GOLD_MSG_SET.
        Show(amount);
    }
    void OnFrameDestroy() override { GmGoldIconsRelease(); }
    void OnFrameChildNotify(const FrameMsgNotify* msg) override {
        if (msg->code == GM_GOLD_NOTIFY_DRAG_END)
            FrameNotifyParent(m_frameId, GM_GOLD_NOTIFY_DRAG_END, 0, msg->notifyData);
    }
    // Adds up the widths that OnFramePlace lays out, so a new piece must go into both. With a
    // maximum height of 20, a gold text 30 wide and a platinum text 15 wide, the width is 30 + 20,
    // plus 20 + 4 + 15 for the platinum, 89 in all. Without a positive maximum height the coins
    // take 32.
    void OnFrameMeasure(const FrameMsgMeasure* msg) override {
        const float side = Side(msg->maxHeight > 0 ? msg->maxHeight : ICON_SIDE);
        float width = TextWidth(GM_GOLD_CHILD_GOLD) + side;
        float height = side;
        // A text taller than the coins raises the row.
        height = std::max({height, TextHeight(GM_GOLD_CHILD_GOLD), TextHeight(GM_GOLD_CHILD_PLATINUM)});
        if (Child(GM_GOLD_CHILD_LABEL))
            width += TextWidth(GM_GOLD_CHILD_LABEL);
        if (PlatinumShown())
            width += side + PLATINUM_GAP + TextWidth(GM_GOLD_CHILD_PLATINUM);
        *msg->out = {width, height};
    }
    // The pieces are laid from left to right, and hidden ones take no room. Without the left style
    // the row ends at the right edge: 89 wide in a client of 100, it starts at 11. A row wider
    // than the client starts at a negative x and is cut at the left, which keeps the gold in view.
    void OnFramePlace(const FrameMsgPlace* msg) override {
        const float h = msg->clientHeight;
        const float side = Side(h);
        const bool platinum = PlatinumShown();
        // The row in reading order; the gap only stands before the gold.
        struct Piece {
            u32 code;
            float width;
            bool shown;
        };
        const Piece pieces[] = {
            {GM_GOLD_CHILD_PLATINUM, TextWidth(GM_GOLD_CHILD_PLATINUM), platinum},
            {GM_GOLD_CHILD_PLATINUM_ICON, side, platinum},
            {~0u, PLATINUM_GAP, platinum},
            {GM_GOLD_CHILD_GOLD, TextWidth(GM_GOLD_CHILD_GOLD), true},
            {GM_GOLD_CHILD_GOLD_ICON, side, true},
            {GM_GOLD_CHILD_LABEL, TextWidth(GM_GOLD_CHILD_LABEL), Child(GM_GOLD_CHILD_LABEL) != 0},
        };
        float total = 0;
        for (const Piece& piece : pieces)
            total += piece.shown ? piece.width : 0;
        float x = Has(GM_GOLD_STYLE_LEFT) ? 0 : msg->clientWidth - total;
        for (const Piece& piece : pieces) {
            if (!piece.shown)
                continue;
            // The code ~0u marks the gap, which has no child to place and only moves x on.
            if (piece.code != ~0u) {
                // Texts get the full height and coins are centred: at a height of 40 a coin of 32
                // stands at y 4.
                const bool icon = piece.code == GM_GOLD_CHILD_GOLD_ICON || piece.code == GM_GOLD_CHILD_PLATINUM_ICON;
                FramePlace(Child(piece.code), {x, icon ? (h - side) / 2 : 0}, {piece.width, icon ? side : h});
            }
            x += piece.width;
        }
    }
    bool HandleOwnMessage(const FrameMsgHdr* hdr, const void* msg, void*, int* result) {
        *result = 1;
        switch (hdr->msgId) {
            case GM_GOLD_MSG_SET:
                // The message pointer itself is the amount here, not an address.
                Show((u32)(unsigned_ptr)msg);
                return true;
            case ITEM_UI_GOLD:
            case ITEM_UI_STORAGE_GOLD: {
                // Carried wins when both source styles are set, as it does at creation.
                const bool carried = Has(GM_GOLD_STYLE_CARRIED);
                const bool follows = hdr->msgId == ITEM_UI_GOLD ? carried : Has(GM_GOLD_STYLE_STORAGE) && !carried;
                // The second u32 of the message is the new amount. A message about the other
                // purse, or one without data, leaves the amount alone and can only change whether
                // it is affordable.
                if (follows && msg)
                    Show(((const u32*)msg)[1]);
                else
                    Recolor();
                return true;
            }
            default:
                return false;
        }
    }

private:
    bool Has(u32 style) const { return FrameTestStyles(m_frameId, style) != 0; }
    FrameId Child(u32 code) const { return FrameGetChild(m_frameId, code); }
    // Coins shrink with a low row but never grow past 32.
    static float Side(float height) { return std::min(height, ICON_SIDE); }
    // With the label the whole amount stands as gold, so platinum never shows. Otherwise it shows
    // from one full platinum on, or at any amount with the platinum style; one gold less than a
    // platinum shows gold alone.
    bool PlatinumShown() const {
        return !Has(GM_GOLD_STYLE_LABEL) && (m_amount / GM_GOLD_PER_PLATINUM != 0 || Has(GM_GOLD_STYLE_PLATINUM));
    }
    // A child that was not made counts as 0. A hidden text is still measured, so callers must ask
    // PlatinumShown before they add the platinum.
    float TextWidth(u32 code) const {
        const FrameId text = Child(code);
        return text ? std::max(0.0f, FrameMeasureUnbounded(text).x) : 0;
    }
    // Unlike the width, the height leaves hidden texts out, so platinum that is not shown cannot
    // raise the row.
    float TextHeight(u32 code) const {
        const FrameId text = Child(code);
        return text && FrameIsShown(text) ? FrameMeasureUnbounded(text).y : 0;
    }
    void MakeText(u32 code) {
        // Indexed by the child's code, so a new text child needs its entry at that place.
        static const wchar* const NAMES[] = {nullptr, nullptr, u"TxtGold", u"TxtPlat", u"TxtLabel"};
        const FrameId text = FrameCreate(m_frameId, NUMBER_STYLES, code, CtlTextProc, nullptr, NAMES[code]);
        FrameSendMessage(text, CTLTEXT_MSG_SET_FONT_FLAGS, (const void*)(unsigned_ptr)FONT_FLAGS, nullptr);
        FrameSendMessage(text, CTLTEXT_MSG_SET_COLOR, (const void*)(unsigned_ptr)GM_GOLD_COLOR, nullptr);
    }
    void MakeIcon(u32 styles, u32 code, u32 image, TextId tip) {
        const FrameId icon = FrameCreate(m_frameId, styles, code, IconProc, nullptr, nullptr);
        // Set after the frame is made, so IconProc cannot rely on it while it handles the create
        // message.
        FrameSetUserData(icon, image);
        const wchar* text = TextFromId(tip);
        // The size is in bytes and counts the terminator: a tip of 4 characters takes 5 * 2 = 10.
        FrameSetTip(icon, 0, UiTipTextProc, (void*)text, (StrLen(text) + 1) * sizeof(wchar));
    }
    void SetNumber(u32 code, u32 value) {
        CtlTextSetCoded(Child(code), TextFormat(CONST_TEXT_ID_NUMBER, TEXT_PARAM_NUM1, value, TEXT_PARAM_END));
    }
    void Show(u32 amount) {
        // Stored first, because PlatinumShown and Recolor below read it.
        m_amount = amount;
        if (Has(GM_GOLD_STYLE_LABEL)) {
            SetNumber(GM_GOLD_CHILD_GOLD, amount);
        } else {
            SetNumber(GM_GOLD_CHILD_GOLD, amount % GM_GOLD_PER_PLATINUM);
            SetNumber(GM_GOLD_CHILD_PLATINUM, amount / GM_GOLD_PER_PLATINUM);
        }
        const bool platinum = PlatinumShown();
        FrameShow(Child(GM_GOLD_CHILD_PLATINUM), platinum);
        FrameShow(Child(GM_GOLD_CHILD_PLATINUM_ICON), platinum);
        Recolor();
        // New numbers have new widths, and the platinum may have come or gone, so the row must be
        // measured and placed again.
        FrameInvalidateLayout(m_frameId);
    }
    // Does nothing without an affordability style. An amount equal to the money at hand counts as
    // affordable.
    void Recolor() {
        const bool affordability = Has(GM_GOLD_STYLE_AFFORD) || Has(GM_GOLD_STYLE_AFFORD_ACCOUNT);
        if (!affordability)
            return;
        // Held in 64 bits, since the sum of two u32 amounts could wrap: 4294967295 and 1 would
        // give 0 and mark every price as too high.
        u64 available = ItemCliGetGold();
        if (!Has(GM_GOLD_STYLE_AFFORD))
            available += ItemCliGetStorageGold();
        const u32 color = available < m_amount ? GM_GOLD_COLOR_SHORT : GM_GOLD_COLOR;
        // The label exists only with its style, so a missing child is passed over.
        for (u32 code : {GM_GOLD_CHILD_GOLD, GM_GOLD_CHILD_PLATINUM, GM_GOLD_CHILD_LABEL}) {
            if (const FrameId text = Child(code))
                FrameSendMessage(text, CTLTEXT_MSG_SET_COLOR, (const void*)(unsigned_ptr)color, nullptr);
        }
    }

    u32 m_amount = 0;
};

}  // namespace gmgold
}  // namespace

// Each call must be paired with one GmGoldIconsRelease. The handle returned is the shared one, not
// a duplicate, and is closed with the last hold.
HFrameImageList GmGoldIconsHold() {
    if (!gmgold::s_iconHolds++) {
        // The picture of 64 by 32 holds two cells of 32 by 32, side by side.
        const u32 cell[2] = {32, 32}, dims[2] = {64, 32};
        gmgold::s_icons = FrameImageListCreateFromArt(GR_FORMAT_ARGB8888, GR_TEXOP_BLEND, 0, cell, dims,
                                              UiCtlArtName(GM_CTL_ART_GOLD_ICONS).name, 2);
    }
    return gmgold::s_icons;
}

void GmGoldIconsRelease() {
    ASSERTMSG(gmgold::s_iconHolds, "s_iconHolds");
    if (--gmgold::s_iconHolds == 0) {
        HandleCloseSafe(gmgold::s_icons);
        gmgold::s_icons = nullptr;
    }
}

int GmGoldProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CREATE) {
        // The two styles exclude each other: one compares with the carried gold alone, the other
        // with carried and storage gold together.
        const u32 both = GM_GOLD_STYLE_AFFORD | GM_GOLD_STYLE_AFFORD_ACCOUNT;
        ASSERTMSG(FrameTestStyles(hdr->frameId, both) != both, "!(showAffordability && showAffordabilityWithAccount)");
    }
    return UiCtlInstanceProc<gmgold::Gold>(hdr, msg, out);
}
