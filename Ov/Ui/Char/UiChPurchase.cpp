// The store offer beside the character cards: one product the account does
// not own yet, or a promotion the store announced, as a picture, a title, a
// second line and a button that asks the screen to open the purchase.
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Controls/CtlText.h"
#include "Ov/Const/Const.h"
#include "Ov/Const/ConstTextId.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Ui/Char/UiChar.h"
#include "Ov/Ui/Controls/UiControls.h"

namespace {

// Picks an offer from the account's access bits and upgrade counts when the frame is created, then
// waits for promotion flags from its parent. Until those flags arrive, drawing, measuring and
// placing leave the frame alone. A record in the frame's user data carries the offer and the flags
// between messages. The flags take precedence over the offer for texts, picture and layout, and
// drawing can replace the stored offer, which later measuring and placing then read. A click on
// the picture or the button ends in the same notice to the parent, which decides how the purchase
// opens.
constexpr u32 BUTTON_STYLES = 0x440100;
constexpr u32 TEXT_STYLES = 0x4300;
constexpr u32 BUTTON_SUBCLASS_FLAGS = UI_BTN_MIN_WIDTH_100;
constexpr TextId TEXT_BUTTON = 60;
constexpr TextId TEXT_PRODUCT = 81805;
constexpr TextId TEXT_GENERIC = 33141;
constexpr u32 TITLE_STYLE = 9;
constexpr u32 LINE_STYLE = 7;
constexpr u32 TEXT_FONT_FLAGS = 8;
constexpr u32 TEXT_COLOR = 0xFFFFFFFF;
constexpr u32 ART_FLAGS = 7;
constexpr u32 ART_BLEND = 18;
constexpr u32 ART_LAYER = 1;
// RowApplies ignores exclusion ids above this bound, so a row that names one is not excluded by
// it.
constexpr u32 UPGRADE_ID_MAX = 134;
// All bits are set, so each flag test would succeed on it. Code that reads the flags has to
// compare with this value before it tests single bits.
constexpr u32 NO_FLAGS = 0xFFFFFFFF;
constexpr u32 EXT_NO_FOREIGN_OFFER = 0x20000;

// Up to four upgrade ids with one threshold. Unused places are zero and are skipped; the counts
// are compared one by one, not added up.
struct Exclusion {
    u32 ids[4];
    u32 minimum;
};

// One way to qualify for a product. A zero field sets no condition, and the conditions that are
// set must all hold.
struct PromotionRow {
    u32 product;
    u64 access, extended, missing, missingExtended;
    u32 requiredUpgrade;
    Exclusion exclusion;
};

// The first row that applies wins, so the order is the priority. Rows with the same product are
// alternatives: 50 is offered for access bit 1 or for holding upgrade 27, in both cases only while
// upgrades 29 and 15 are absent. With access 1 and five of upgrade 1, the rows of 19 fail and 61
// is next, provided fewer than two of upgrade 90 are held.
constexpr PromotionRow PROMOTIONS[] = {
    {19, 1, 0, 0, 0, 0, {{1}, 5}},          {19, 2, 0, 0, 0, 0, {{1}, 5}},
    {19, 4, 0, 0, 0, 0, {{1}, 5}},          {61, 1, 0, 0, 0, 0, {{90}, 2}},
    {61, 2, 0, 0, 0, 0, {{90}, 2}},         {61, 4, 0, 0, 0, 0, {{90}, 2}},
    {88, 1, 0, 0, 0, 0, {{91}, 2}},         {88, 2, 0, 0, 0, 0, {{91}, 2}},
    {88, 4, 0, 0, 0, 0, {{91}, 2}},         {58, 1, 0, 0, 0, 0, {{91}, 2}},
    {58, 2, 0, 0, 0, 0, {{91}, 2}},         {58, 4, 0, 0, 0, 0, {{91}, 2}},
    {63, 1, 0, 0, 0, 0, {{93}, 1}},         {63, 2, 0, 0, 0, 0, {{93}, 1}},
    {63, 4, 0, 0, 0, 0, {{93}, 1}},         {49, 1, 0, 0, 0, 0, {{28, 15, 17, 18}, 1}},
    {49, 2, 0, 0, 0, 0, {{28, 15, 17, 18}, 1}}, {49, 4, 0, 0, 0, 0, {{28, 15, 17, 18}, 1}},
    {50, 1, 0, 0, 0, 0, {{29, 15}, 1}},     {50, 0, 0, 0, 0, 27, {{29, 15}, 1}},
    {51, 2, 0, 0, 0, 0, {{30, 17}, 1}},     {51, 0, 0, 0, 0, 27, {{30, 17}, 1}},
    {52, 4, 0, 0, 0, 0, {{31, 18}, 1}},     {52, 0, 0, 0, 0, 27, {{31, 18}, 1}},
    {53, 0, 0x20000, 0, 0, 0, {{32}, 1}},   {53, 0, 0, 0, 0, 27, {{32}, 1}},
};

bool RowApplies(const PromotionRow& row, u64 access, u64 extended) {
    // One shared bit is enough for a mask: row access 2 against account access 5 gives 0 and
    // fails, while against 6 it gives 2 and passes.
    if ((row.access && !(row.access & access)) || (row.extended && !(row.extended & extended)))
        return false;
    // These masks pass when at least one of their bits is absent from the account. A mask of 6
    // passes with access 2, since bit 4 is absent, and fails with access 6.
    if ((row.missing && !(row.missing & ~access)) || (row.missingExtended && !(row.missingExtended & ~extended)))
        return false;
    if (row.requiredUpgrade && !NetGameClientGetUpgradeCount(row.requiredUpgrade))
        return false;
    // A single id at the threshold rules the row out. For product 49 with ids 28, 15, 17 and 18
    // and a minimum of 1, one unit of 17 is enough.
    for (const u32 id : row.exclusion.ids)
        if (id && id <= UPGRADE_ID_MAX && NetGameClientGetUpgradeCount(id) >= row.exclusion.minimum)
            return false;
    return true;
}

// Both ends of the range belong to it, so {49, 53} covers five offers with one pair of texts.
struct OfferTexts {
    u32 first, last;  // the offers
    // A zero line is no text id of its own; SetText turns it into the empty text.
    TextId title, line;
};
// The ranges must stay disjoint: ShowOffer does not stop at the first hit, so with an overlap the
// later row would win.
constexpr OfferTexts OFFER_TEXTS[] = {
    {17, 17, 82399, 0},    {19, 19, 82394, 82397},  {31, 31, 82398, 0},      {49, 53, 82393, 82396},
    {56, 56, 82392, 82395}, {58, 58, 87710, 82396}, {61, 61, 87712, 82396},  {63, 63, 87711, 82396},
    {65, 67, 88927, 88925}, {69, 70, 89043, 0},     {72, 73, 90032, 0},      {88, 88, 82397, 94065},
    {91, 92, 96311, 0},    {94, 95, 97696, 0},
};

// The picture of an offer and its margin on each side.
struct OfferArt {
    u32 first, last;
    u32 art;
    // Cut from the left and the right of the 256 wide picture: 48 leaves 160, 6 leaves 244.
    u32 margin;
};
constexpr u32 OFFER_MARGIN_WIDE = 48;
constexpr u32 OFFER_MARGIN_NARROW = 6;
constexpr u32 OFFER_MARGIN_GENERIC = 20;
constexpr OfferArt OFFER_ART[] = {
    {7, 7, 344374, 48},       {14, 14, 344376, 48},     {17, 17, 344378, 48},     {19, 19, 344382, 48},
    {31, 31, 344372, 48},     {49, 53, 344380, 48},     {56, 56, 344370, 48},     {58, 58, 350614, 48},
    {61, 61, 350610, 48},     {63, 63, 350612, 48},     {65, 67, 353692, 48},     {69, 70, 354845, 6},
    {72, 73, 357496, 6},      {75, 76, 361131, 6},      {84, 84, 365006, 6},      {88, 88, 369091, 6},
    {91, 92, 371690, 6},
};
// Stands in for an offer that no row of OFFER_ART covers; with the margin of 20 a strip 216 wide
// is drawn.
constexpr u32 ART_GENERIC = 344384;

// The pictures of the promotions, in the order they are tested; a product
// in place of art stands for that offer's own picture.
struct FlagArt {
    u32 flags;
    bool needsForeign;  // only while the account may not offer extended bit 0x20000
    u32 art;
    // Read only when art is 0. Draw then stores it as the current offer and takes the picture from
    // OFFER_ART.
    u32 offer;
};
// The order decides, not the size of the bit. 0x100 is listed twice: with flags 0x180 the first
// entry wins while extended bit 0x20000 is clear and gives 353692; once that bit is set the entry
// of 0x80 comes first and gives 368342.
constexpr FlagArt FLAG_ART[] = {
    {0x20, false, 357496, 0},   {0x8, false, 350610, 0},    {0x40, false, 361131, 0},  {0x40000, false, 373559, 0},
    {0x100, true, 353692, 0},   {0x80, false, 368342, 0},   {0x80000, false, 375814, 0}, {0x100, false, 353692, 0},
    {0x200, false, 365006, 0},  {0x800, false, 0, 88},      {0x1000, false, 0, 69},    {0x2000, false, 0, 61},
    {0x4000, false, 369579, 0}, {0x8000, false, 369577, 0}, {0x10000, false, 369573, 0}, {0x20000, false, 371690, 0},
};
constexpr u32 PROMO_ART = 347724;
constexpr u32 PROMO_ART_SIZE = 512;
// Left, top, width and height inside the 512 picture; 249 + 263 = 512, so the cut ends at the
// right edge. Measure uses the last two as the frame's size.
constexpr u32 PROMO_SOURCE[4] = {249, 0, 263, 392};
constexpr u32 FLAG_ART_SIZE = 256;
constexpr u32 FLAG_ART_MARGIN = 6;
// With one of these flags Measure reports a width of 256 - 2 * 6 = 244, whatever offer is stored.
constexpr u32 FLAGS_WIDE_PICTURE = 0x20 | 0x8 | 0x40 | 0x40000 | 0x100 | 0x80 | 0x80000 | 0x200 | 0x20000;
constexpr float PLACE_EDGE = 15;
constexpr float PLACE_LEFT_PROMO = 20;
constexpr float PLACE_BOTTOM_PROMO = 110;

// Allocated in Create and deleted on FRAME_MSG_DESTROY; between the two the frame's user data owns
// it.
struct Purchase {
    // Chosen once in Create, but Draw overwrites it when a promotion flag stands for another
    // offer.
    u32 offer = UI_CH_PURCHASE_OFFER_NONE;
    u32 flags = NO_FLAGS;
};

// The callers use the result without a null test, so they may run only between Create and the
// destroy message.
Purchase* Get(FrameId frame) {
    return (Purchase*)FrameGetUserData(frame);
}

// The cast drops the upper 32 bits, which is enough for testing 0x20000.
u32 ExtendedLow() {
    return (u32)NetGameClientGetAccessBitsEx(NET_ACCESS_EFFECTIVE);
}

// Asks the client for the access bits on each call, so the answer for the same flags can change
// when the account's rights do.
bool ForeignOffer(u32 flags) {
    return (flags & 0x100) && !(ExtendedLow() & EXT_NO_FOREIGN_OFFER);
}

// A ready coded string wins over the id. Without one, id 0 becomes CONST_TEXT_ID_EMPTY, so a table
// may leave a text out with a zero.
void SetText(FrameId text, TextId id, CodedString coded = nullptr) {
    CtlTextSetCoded(text, coded ? coded : TextFromId(id ? id : CONST_TEXT_ID_EMPTY));
}

// Needs the title and line children to exist. Offers 7 and 14 build their title from the store
// item; others look in OFFER_TEXTS and keep the generic title with an empty line when no range
// matches.
void ShowOffer(FrameId frame, u32 offer) {
    const FrameId title = FrameGetChild(frame, UI_CH_PURCHASE_CHILD_TITLE);
    const FrameId line = FrameGetChild(frame, UI_CH_PURCHASE_CHILD_LINE);
    TextId titleText = TEXT_GENERIC, lineText = 0;
    CodedString productText = nullptr;
    if (offer == 7 || offer == 14) {
        const ConstStoreItem* item = ConstStoreGet(offer);
        // Without a store item the product text is still formatted, with the empty text in place
        // of the name.
        productText = TextFormat(TEXT_PRODUCT, TEXT_PARAM_CODED1,
                                 TextFromId(item ? item->words[3] : CONST_TEXT_ID_EMPTY), TEXT_PARAM_END);
    } else {
        for (const OfferTexts& texts : OFFER_TEXTS) {
            if (offer >= texts.first && offer <= texts.last) {
                titleText = texts.title;
                lineText = texts.line;
            }
        }
    }
    // For 7 and 14 titleText still holds the generic id here, but productText overrides it.
    SetText(title, titleText, productText);
    SetText(line, lineText);
    // Offer 88 exchanges the two styles, so its second line is the one set in the title style.
    const bool swapped = offer == 88;
    FrameSetTextStyle(title, swapped ? LINE_STYLE : TITLE_STYLE);
    FrameSetTextStyle(line, swapped ? TITLE_STYLE : LINE_STYLE);
    for (const FrameId text : {title, line}) {
        // The swapped line gets its style only; the font flags and the colour below are left as
        // they are.
        if (swapped && text == line)
            continue;
        CtlSendValue<CTLTEXT_MSG_SET_FONT_FLAGS>(text, TEXT_FONT_FLAGS);
        CtlSendValue<CTLTEXT_MSG_SET_COLOR>(text, TEXT_COLOR);
    }
}

void Create(FrameId frame) {
    auto* purchase = new Purchase;
    // Stored before the children are made, so that Get finds the record from here on.
    FrameSetUserData(frame, (unsigned_ptr)purchase);
    purchase->offer = UiChPurchaseChooseOffer();
    const FrameId button =
        FrameCreate(frame, BUTTON_STYLES, UI_CH_PURCHASE_CHILD_BUTTON, UiCtlBtnProc, nullptr, nullptr);
    FrameSubclass(button, UiCtlBtnProc, BUTTON_SUBCLASS_FLAGS);
    CtlBtnSetText(button, TextFromId(TEXT_BUTTON));
    FrameCreate(frame, TEXT_STYLES, UI_CH_PURCHASE_CHILD_TITLE, CtlTextProc, nullptr, nullptr);
    FrameCreate(frame, TEXT_STYLES, UI_CH_PURCHASE_CHILD_LINE, CtlTextProc, nullptr, nullptr);
    // Last, because it looks up the title and line created just above.
    ShowOffer(frame, purchase->offer);
}

// The promotion texts of the flags; false when none applies.
bool FlagTexts(u32 flags, TextId* title, TextId* line) {
    // A row matches when one bit of its mask is set, so a mask may gather several flags: 0x1C000
    // stands for 0x4000, 0x8000 and 0x10000.
    struct Row {
        u32 flags;
        bool foreign;
        TextId title, line;
    };
    // Searched from the top. Flags 0x24 give the texts of 0x4, which Draw also tests before the
    // others, so texts and picture stay together.
    static constexpr Row ROWS[] = {
        {0x4, false, 78771, 78769},  {0x20, false, 90032, 1},   {0x8, false, 88095, 1},
        {0x40, false, 92292, 1},     {0x40000, false, 97696, 1}, {0x100, true, 92305, 1},
        {0x80, false, 92301, 1},     {0x80000, false, 97847, 1}, {0x100, false, 92305, 1},
        {0x200, false, 93070, 1},    {0x800, false, 94065, 88094}, {0x1000, false, 1, 88094},
        {0x2000, false, 88093, 88094}, {0x1C000, false, 94707, 94706}, {0x20000, false, 96311, 1},
    };
    for (const Row& row : ROWS) {
        if (!(flags & row.flags) || (row.foreign && !ForeignOffer(flags)))
            continue;
        *title = row.title;
        *line = row.line;
        return true;
    }
    // The output ids are untouched here, and SetFlags then keeps the texts already shown.
    return false;
}

// Replaces the texts only, so the text styles remain those ShowOffer chose for the offer at
// creation.
void SetFlags(FrameId frame, u32 flags) {
    Get(frame)->flags = flags;
    TextId title = 0, line = 0;
    if (FlagTexts(flags, &title, &line)) {
        SetText(FrameGetChild(frame, UI_CH_PURCHASE_CHILD_TITLE), title);
        SetText(FrameGetChild(frame, UI_CH_PURCHASE_CHILD_LINE), line);
    }
    FrameInvalidate(frame);
    // Measure and Place depend on the flags too, so a redraw alone would leave the old size and
    // positions.
    FrameInvalidateLayout(frame);
}

// The source holds x, y, width and height in picture units, while artSize is the side of the whole
// square picture.
void DrawArt(FrameId frame, const FrameMsgDraw& draw, u32 art, u32 artSize, const u32 source[4]) {
    const u32 dims[2] = {artSize, artSize};
    const u32 pos[2] = {source[0], source[1]};
    const u32 size[2] = {source[2], source[3]};
    FrameContentAddArt(frame, UiCtlDrawClientArea(draw), UiCtlArtName(art).name, dims, pos, size, ART_FLAGS, ART_BLEND,
                       ART_LAYER, nullptr);
}

void Draw(FrameId frame, const FrameMsgDraw& draw) {
    Purchase& purchase = *Get(frame);
    const u32 flags = purchase.flags;
    // The comparison has to come first: NO_FLAGS has bit 0x4 set and would otherwise draw the
    // promotion picture.
    if (flags == NO_FLAGS || !(draw.layers & 1))
        return;
    if (flags & 0x4) {
        DrawArt(frame, draw, PROMO_ART, PROMO_ART_SIZE, PROMO_SOURCE);
        return;
    }
    // The first matching entry ends the search, either by drawing its own picture or by naming an
    // offer. Flag 0x800 has no art, so the offer becomes 88 and the lookup below finds 369091 with
    // a margin of 6.
    for (const FlagArt& row : FLAG_ART) {
        if (!(flags & row.flags) || (row.needsForeign && !ForeignOffer(flags)))
            continue;
        if (row.art) {
            const u32 source[4] = {FLAG_ART_MARGIN, 0, FLAG_ART_SIZE - 2 * FLAG_ART_MARGIN, FLAG_ART_SIZE};
            DrawArt(frame, draw, row.art, FLAG_ART_SIZE, source);
            return;
        }
        // Written to the frame's record, not to a local, so the next Measure and Place work with
        // the replaced offer.
        purchase.offer = row.offer;
        break;
    }
    u32 art = ART_GENERIC, margin = OFFER_MARGIN_GENERIC;
    for (const OfferArt& row : OFFER_ART) {
        if (purchase.offer >= row.first && purchase.offer <= row.last) {
            art = row.art;
            margin = row.margin;
        }
    }
    // The margin is taken off twice: 48 gives a source 160 wide starting at x 48.
    const u32 source[4] = {margin, 0, FLAG_ART_SIZE - 2 * margin, FLAG_ART_SIZE};
    DrawArt(frame, draw, art, FLAG_ART_SIZE, source);
}

u32 OfferMargin(u32 offer) {
    switch (offer) {
        case 69: case 70: case 72: case 73: case 88: case 91: case 92:
            return OFFER_MARGIN_NARROW;
        case UI_CH_PURCHASE_OFFER_NONE:
            return OFFER_MARGIN_GENERIC;
        default:
            return OFFER_MARGIN_WIDE;
    }
}

// Runs after the default handler and overwrites its size; before the first flags that default size
// stands.
void Measure(FrameId frame, const FrameMsgMeasure& measure) {
    const Purchase& purchase = *Get(frame);
    if (purchase.flags == NO_FLAGS)
        return;
    if (purchase.flags & 0x4) {
        *measure.out = {(float)PROMO_SOURCE[2], (float)PROMO_SOURCE[3]};
        return;
    }
    // Flag 0x20 gives 244. With flags 0 the offer decides: 17 has the wide margin and gives 160.
    const u32 width = purchase.flags & FLAGS_WIDE_PICTURE ? FLAG_ART_SIZE - 2 * FLAG_ART_MARGIN
                                                          : FLAG_ART_SIZE - 2 * OfferMargin(purchase.offer);
    *measure.out = {(float)width, (float)FLAG_ART_SIZE};
}

// Each placed child takes its height out of the remaining rectangle, so the order of the calls is
// the stacking order.
void Place(FrameId frame, const FrameMsgPlace& place) {
    const Purchase& purchase = *Get(frame);
    const u32 f = purchase.flags;
    if (f == NO_FLAGS)
        return;
    FrameRect margins = {0, 0, place.clientWidth, place.clientHeight};
    FrameMarginsShrink(PLACE_EDGE, FRAME_PLACE_BOTTOM, &margins);
    FrameMarginsShrink(PLACE_EDGE, FRAME_PLACE_TOP, &margins);
    FramePlaceInMargins(FrameGetChild(frame, UI_CH_PURCHASE_CHILD_BUTTON),
                        FRAME_PLACE_BOTTOM | FRAME_PLACE_CENTER | FRAME_PLACE_CONSUME_Y, &margins, nullptr);
    // Leaves half a line of space between the button and what is placed above it.
    FrameMarginsShrink(FrameGetFontHeight(frame) / 2, FRAME_PLACE_BOTTOM, &margins);

    // Stacking from the bottom puts the first text lowest, so placing the line first leaves the
    // title above it.
    u32 textFlags = FRAME_PLACE_BOTTOM | FRAME_PLACE_CENTER | FRAME_PLACE_CONSUME_Y;
    bool titleFirst = false;
    const u32 offer = purchase.offer;
    if (f & 0x4) {
        FrameMarginsShrink(PLACE_LEFT_PROMO, FRAME_PLACE_LEFT, &margins);
        FrameMarginsShrink(PLACE_EDGE, FRAME_PLACE_RIGHT, &margins);
        FrameMarginsShrink(PLACE_BOTTOM_PROMO, FRAME_PLACE_BOTTOM, &margins);
        // Stacking from the top reverses this: the title has to go first to stand above the line.
        textFlags = FRAME_PLACE_TOP | FRAME_PLACE_CENTER | FRAME_PLACE_CONSUME_Y;
        titleFirst = true;
    } else if (f & (0x20 | 0x8 | 0x40 | 0x40000 | 0x80 | 0x80000 | 0x200 | 0x20000)) {
        FrameMarginsShrink(PLACE_EDGE, FRAME_PLACE_LEFT, &margins);
    } else if (f & 0x100) {
        FrameMarginsShrink(PLACE_EDGE, FRAME_PLACE_LEFT, &margins);
        FrameMarginsShrink(PLACE_EDGE, FRAME_PLACE_BOTTOM, &margins);
    } else if (offer == 7 || offer == 14 || offer == 17 || offer == 19 || offer == 31 || offer == 56) {
        // These offers also stack from the top but keep the line first, so the line stands above
        // the title.
        textFlags = FRAME_PLACE_TOP | FRAME_PLACE_CENTER | FRAME_PLACE_CONSUME_Y;
    } else if (offer >= 49 && offer <= 53) {
        textFlags = FRAME_PLACE_TOP | FRAME_PLACE_CENTER | FRAME_PLACE_CONSUME_Y;
        titleFirst = true;
    } else {
        FrameMarginsShrink(PLACE_EDGE, FRAME_PLACE_LEFT, &margins);
    }
    const u32 first = titleFirst ? UI_CH_PURCHASE_CHILD_TITLE : UI_CH_PURCHASE_CHILD_LINE;
    const u32 second = titleFirst ? UI_CH_PURCHASE_CHILD_LINE : UI_CH_PURCHASE_CHILD_TITLE;
    FramePlaceInMargins(FrameGetChild(frame, first), textFlags, &margins, nullptr);
    FramePlaceInMargins(FrameGetChild(frame, second), textFlags, &margins, nullptr);
}

}  // namespace

// Reads both access words once so that all rows are judged against the same rights. Without a
// matching row the result is UI_CH_PURCHASE_OFFER_NONE, for which the generic title is shown.
u32 UiChPurchaseChooseOffer() {
    const u64 access = NetGameClientGetAccessBits(NET_ACCESS_EFFECTIVE);
    const u64 extended = NetGameClientGetAccessBitsEx(NET_ACCESS_EFFECTIVE);
    for (const PromotionRow& row : PROMOTIONS)
        if (RowApplies(row, access, extended))
            return row.product;
    return UI_CH_PURCHASE_OFFER_NONE;
}

int UiChPurchaseProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId frame = hdr->frameId;
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE:
            Create(frame);
            break;
        case FRAME_MSG_DESTROY:
            delete Get(frame);
            // Clears the pointer to the record just deleted, so Get cannot return it afterwards.
            FrameSetUserData(frame, 0);
            break;
        case FRAME_MSG_DRAW:
            Draw(frame, *(const FrameMsgDraw*)msg);
            break;
        case FRAME_MSG_MOUSE_DOWN:
            // Button 0 anywhere on the frame counts as a request to open; other buttons go on to
            // the default handler.
            if (((const FrameMouseEvent*)msg)->button == 0) {
                FrameNotifyParent(frame, UI_CH_PURCHASE_NOTIFY_OPEN, 0, nullptr);
                return 1;
            }
            break;
        case FRAME_MSG_CHILD_NOTIFY: {
            const auto& notify = *(const FrameMsgNotify*)msg;
            if (notify.controlId == UI_CH_PURCHASE_CHILD_BUTTON && notify.code == CTL_BTN_NOTIFY_ACTIVATED)
                FrameNotifyParent(frame, UI_CH_PURCHASE_NOTIFY_OPEN, 0, nullptr);
            return 1;
        }
        case FRAME_MSG_PLACE:
            Place(frame, *(const FrameMsgPlace*)msg);
            return 1;
        case FRAME_MSG_MEASURE: {
            // The default handler goes first because Measure may then replace the size it
            // produced.
            const int result = FrameDefProc(hdr, msg, out);
            Measure(frame, *(const FrameMsgMeasure*)msg);
            return result;
        }
        case UI_CH_PURCHASE_MSG_SET_BITS:
            // The flags travel in the message pointer itself, so msg must not be read as an
            // address here.
            SetFlags(frame, CtlMsgValue(msg));
            return 1;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}
