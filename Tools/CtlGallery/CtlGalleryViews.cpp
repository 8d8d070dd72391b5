// Panel bodies of the controls that hold other frames: the model view, the
// scroll view, the page control's tabs and the selectable frame list.
#include <cmath>

#include "CtlGalleryInt.h"

namespace {

using L = Ui::CLayout;

constexpr u32 LABEL_STYLES = CTLTEXT_STYLE_SINGLELINE | CTLTEXT_STYLE_CENTER_V;
constexpr float ROW = 24;
constexpr float PI = 3.14159265f;

// Text of a text id in a mark-up control, inside a margin; the create
// param is the text id.
class Passage : public CtlInstance {
public:
    enum : u32 { CODE_TEXT = 1 };
    static constexpr float MARGIN = 8;

    void OnCreate(const FrameMsgCreate* create) {
        const FrameId text = FrameCreate(frameId, 0, CODE_TEXT, &CtlTextMlProc, nullptr, nullptr);
        CtlTextMlSetCoded(text, TextFromId((TextId)(unsigned_ptr)create->createParam));
    }
    void BuildLayout(L& layout) override {
        layout.BeginColumn(L::PLACE_FILL, L::PLACE_FILL, 1);
        layout.AddFrame(CODE_TEXT, L::PLACE_FILL, L::PLACE_NEAR, 1)->SetMargins({MARGIN, MARGIN, MARGIN, MARGIN});
        layout.End();
    }
};

// --- model view ---

// The lit test model in a well, turned by a slider under it.
class ModelView : public IGalleryWellBody {
public:
    static constexpr bool PLACES_CHILDREN = true;
    enum : u32 { CODE_VIEW = 1, CODE_TURN, CODE_TURN_LABEL };
    // The eye circles the model at this distance and height (z grows
    // downward); the slider's middle looks from the model's front right.
    static constexpr float EYE_DISTANCE = 10.4f;
    static constexpr float EYE_HEIGHT = -5.6f;
    static constexpr float FRONT_DEGREES = -52;
    static constexpr i32 TURN_MIDDLE = 180;

    void OnCreate(const FrameMsgCreate*) {
        const FrameId view = FrameCreate(frameId, 0, CODE_VIEW, &Ctl3dModelProc, nullptr, nullptr);
        // A warm light from above, behind the eye on its right, over a little cool ambient light.
        const Ctl3dModelLight light = {{40, 44, 56}, 1.0f, {-0.5f, 0.3f, 0.8f}, {255, 236, 208}, 1.0f};
        Ctl3dModelSetLight(view, &light);
        Ctl3dModelSetModel(view, u"Cube.mdl");
        const Vec3 target = {0, 0, 0};
        Ctl3dModelSetTarget(view, &target);
        IGalleryLabel(frameId, CODE_TURN_LABEL, GALLERY_TEXT_TURN, SKIN_TEXT_STYLE_BODY, LABEL_STYLES);
        const CtlSliderRange range = {0, 2 * TURN_MIDDLE};
        const FrameId turn = IGalleryCreate(frameId, CTL_STYLE_TABSTOP, CODE_TURN, &CtlSliderProc, (void*)&range);
        CtlSendValue<CTL_SLIDER_MSG_SET_VALUE>(turn, (u32)TURN_MIDDLE);
        Turn(TURN_MIDDLE);
    }
    void Place(float width, float height) {
        m_well = {0, ROW + 6, width, height};
        IGalleryPlace(FrameGetChild(frameId, CODE_VIEW), 2, m_well.bottom + 2, width - 2, height - 2);
        IGalleryPlace(FrameGetChild(frameId, CODE_TURN_LABEL), 0, 0, 44, ROW);
        IGalleryPlace(FrameGetChild(frameId, CODE_TURN), 48, 1, width, ROW - 1);
    }
    void OnMessage(const FrameMsgHdr* hdr, const void* msg, void*) {
        if (DrawWell(hdr, msg) || hdr->msgId != FRAME_MSG_CHILD_NOTIFY)
            return;
        const auto& notify = *(const FrameMsgNotify*)msg;
        if (notify.controlId == CODE_TURN && notify.code == CTL_SLIDER_NOTIFY_CHANGED)
            Turn((i32)notify.notifyParam);
    }

private:
    void Turn(i32 value) {
        const float radians = (FRONT_DEGREES + (float)(value - TURN_MIDDLE)) * PI / 180;
        const Vec3 eye = {EYE_DISTANCE * std::cos(radians), EYE_DISTANCE * std::sin(radians), EYE_HEIGHT};
        Ctl3dModelSetEye(FrameGetChild(frameId, CODE_VIEW), &eye);
    }
};

// --- scroll view ---

class ScrollView : public CtlInstance {
public:
    enum : u32 { CODE_VIEW = 1 };
    static constexpr u32 LINE_STEP = 18;

    void OnCreate(const FrameMsgCreate*) {
        const CtlViewContent content = {0, &IGalleryBodyProc<Passage>, (void*)(unsigned_ptr)GALLERY_TEXT_LOG};
        const FrameId view = IGalleryCreate(frameId, CTL_VIEW_STYLE_SCROLL_ON_RIGHT, CODE_VIEW, &CtlViewProc,
                                            (void*)&content);
        CtlViewSetLineStep(view, LINE_STEP);
    }
    void BuildLayout(L& layout) override {
        layout.BeginColumn(L::PLACE_FILL, L::PLACE_FILL, 1);
        layout.AddFrame(CODE_VIEW, L::PLACE_FILL, L::PLACE_FILL, 1);
        layout.End();
    }
};

// --- tabs ---

class Tabs : public CtlInstance {
public:
    enum : u32 { CODE_PAGES = 1 };

    void OnCreate(const FrameMsgCreate*) {
        const FrameId pages = IGalleryCreate(frameId, 0, CODE_PAGES, &CtlPageProc, nullptr);
        const struct {
            TextId tab, page;
        } items[] = {{GALLERY_TEXT_TAB_STATS, GALLERY_TEXT_PAGE_STATS},
                     {GALLERY_TEXT_TAB_SKILLS, GALLERY_TEXT_PAGE_SKILLS},
                     {GALLERY_TEXT_TAB_LORE, GALLERY_TEXT_PAGE_LORE}};
        u32 code = 1;
        for (const auto& item : items) {
            const CtlPageItem page = {TextFromId(item.tab), 0, code++, &IGalleryBodyProc<Passage>,
                                      (void*)(unsigned_ptr)item.page};
            CtlPageAddPage(pages, &page);
        }
    }
    void BuildLayout(L& layout) override {
        layout.BeginColumn(L::PLACE_FILL, L::PLACE_FILL, 1);
        layout.AddFrame(CODE_PAGES, L::PLACE_FILL, L::PLACE_FILL, 1);
        layout.End();
    }
};

// --- frame list ---

constexpr u32 MEMBERS = 5;
constexpr u32 LEVELS[MEMBERS] = {12, 9, 14, 7, 3};
constexpr float MEMBER_HEIGHT = 24;

// A row of the list: name, calling and level of one member of a party. The
// create param is the member's index; its level is its user data, by which
// the list sorts.
class Member : public CtlInstance {
public:
    static constexpr bool PLACES_CHILDREN = true;
    enum : u32 { CODE_NAME = 1, CODE_CALLING, CODE_LEVEL };

    void OnCreate(const FrameMsgCreate* create) {
        const u32 index = (u32)(unsigned_ptr)create->createParam;
        FrameSetUserData(frameId, LEVELS[index]);
        FrameSetMouseFlags(frameId, FRAME_MOUSE_LEFT | FRAME_MOUSE_HOVER, 0);
        IGalleryLabel(frameId, CODE_NAME, GALLERY_TEXT_MEMBER_FIRST + index, SKIN_TEXT_STYLE_BODY, LABEL_STYLES);
        IGalleryLabel(frameId, CODE_CALLING, GALLERY_TEXT_CALLING_FIRST + index, SKIN_TEXT_STYLE_DIM, LABEL_STYLES);
        const FrameId level = IGalleryLabel(frameId, CODE_LEVEL, GALLERY_TEXT_LEVEL, SKIN_TEXT_STYLE_ACCENT,
                                            LABEL_STYLES | CTLTEXT_STYLE_RIGHT);
        TGrowArray<wchar> text;
        CtlTextSetCoded(level, TextFormatTo(&text, GALLERY_TEXT_LEVEL, TEXT_PARAM_NUM1, LEVELS[index], TEXT_PARAM_END));
    }
    void Place(float width, float height) {
        IGalleryPlace(FrameGetChild(frameId, CODE_NAME), 12, 0, 12 + width * 0.4f, height);
        IGalleryPlace(FrameGetChild(frameId, CODE_CALLING), 12 + width * 0.4f, 0, width * 0.75f, height);
        IGalleryPlace(FrameGetChild(frameId, CODE_LEVEL), width * 0.75f, 0, width - 10, height);
    }
    void OnMessage(const FrameMsgHdr* hdr, const void* msg, void*) {
        switch (hdr->msgId) {
            case FRAME_MSG_DRAW: {
                const auto* draw = (const FrameMsgDraw*)msg;
                if (!(draw->layers & 1u))
                    break;
                u32 state = RowIndex() % 2 ? SKIN_ROW_ALTERNATE : SKIN_ROW_PLAIN;
                if (m_selected)
                    state = SKIN_ROW_SELECTED;
                else if (FrameIsMouseOver(frameId))
                    state = SKIN_ROW_HOVER;
                SkinDrawRow(frameId, {0, 0, draw->width, draw->height}, state, 0);
                break;
            }
            case FRAME_MSG_MOUSE_HOVER:
                FrameInvalidateLayers(frameId, 1);
                break;
            case FRAME_MSG_MOUSE_DOWN:
                if (((const FrameMouseEvent*)msg)->button == 0)
                    FrameNotifyParent(frameId, CTL_FRAMELIST_ITEM_NOTIFY_SELECT, 0, nullptr);
                break;
            default:
                break;
        }
    }
    void Select(bool selected) {
        m_selected = selected;
        FrameInvalidateLayers(frameId, 1);
    }

private:
    u32 RowIndex() const {
        u32 index = 0;
        const FrameId list = FrameGetParent(frameId);
        for (FrameId item = FrameEnumChild(list, FRAME_ENUM_PREV_CHILD, frameId); item;
             item = FrameEnumChild(list, FRAME_ENUM_PREV_CHILD, item))
            ++index;
        return index;
    }

    bool m_selected = false;
};

int MemberProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case CTL_FRAMELIST_ITEM_MSG_SELECTED:
        case CTL_FRAMELIST_ITEM_MSG_DESELECTED:
            CtlInstanceGet<Member>(hdr)->Select(hdr->msgId == CTL_FRAMELIST_ITEM_MSG_SELECTED);
            return 0;
        case FRAME_MSG_MEASURE: {
            const int result = FrameDefProc(hdr, msg, out);
            const auto& measure = *(const FrameMsgMeasure*)msg;
            *measure.out = {measure.maxWidth, MEMBER_HEIGHT};
            return result;
        }
        default:
            return IGalleryBodyProc<Member>(hdr, msg, out);
    }
}

// The highest level first.
int ByLevel(FrameId a, FrameId b) {
    return FrameGetUserData(a) < FrameGetUserData(b) ? 1 : 0;
}

class FrameList : public IGalleryWellBody {
public:
    static constexpr bool PLACES_CHILDREN = true;
    enum : u32 { CODE_LIST = 1, CODE_SELECTED };
    static constexpr u32 FIRST_SELECTED = 1;  // the member's index; item codes are indices + 1

    void OnCreate(const FrameMsgCreate*) {
        const FrameId list = FrameCreate(frameId, 0, CODE_LIST, &CtlFrameListSelProc, nullptr, nullptr);
        CtlFrameListSetSortHandler(list, &ByLevel);
        for (u32 i = 0; i < MEMBERS; ++i)
            CtlFrameListAddItem(list, 0, i + 1, &MemberProc, (void*)(unsigned_ptr)i);
        IGalleryLabel(frameId, CODE_SELECTED, GALLERY_TEXT_SELECTED, SKIN_TEXT_STYLE_DIM, LABEL_STYLES);
        CtlFrameListSelectItem(list, FIRST_SELECTED + 1);
    }
    void Place(float width, float height) {
        m_well = {0, ROW + 4, width, height};
        IGalleryPlace(FrameGetChild(frameId, CODE_LIST), 2, m_well.bottom + 2, width - 2, height - 2);
        IGalleryPlace(FrameGetChild(frameId, CODE_SELECTED), 0, 0, width, ROW);
    }
    void OnMessage(const FrameMsgHdr* hdr, const void* msg, void*) {
        if (DrawWell(hdr, msg) || hdr->msgId != FRAME_MSG_CHILD_NOTIFY)
            return;
        const auto& notify = *(const FrameMsgNotify*)msg;
        if (notify.controlId == CODE_LIST && notify.code == CTL_FRAMELIST_NOTIFY_SELECTED)
            ShowSelected(notify.notifyParam - 1);
    }

private:
    void ShowSelected(u32 index) {
        if (index >= MEMBERS)
            return;
        TGrowArray<wchar> name;
        TextFromIdTo(&name, GALLERY_TEXT_MEMBER_FIRST + index);
        CtlTextSetCoded(FrameGetChild(frameId, CODE_SELECTED),
                        TextFormatTo(&m_text, GALLERY_TEXT_SELECTED, TEXT_PARAM_CODED1, name.Ptr(), TEXT_PARAM_END));
    }

    TGrowArray<wchar> m_text;
};

}  // namespace

int GalleryModelViewProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return IGalleryBodyProc<ModelView>(hdr, msg, out);
}

int GalleryScrollViewProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return IGalleryBodyProc<ScrollView>(hdr, msg, out);
}

int GalleryTabsProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return IGalleryBodyProc<Tabs>(hdr, msg, out);
}

int GalleryFrameListProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return IGalleryBodyProc<FrameList>(hdr, msg, out);
}
