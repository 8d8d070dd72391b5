// The card selection scene: its messages, the reveal, scrolling, hover,
// clicks, keys and gamepad steps, and what it tells its parent.
#include <algorithm>
#include <cmath>

#include "Base/Rtl/RtlLog.h"
#include "Ov/Ui/UiServices.h"
#include "UiCardSelectLocal.h"

namespace {

// Runs a row of cards placed by one scroll value: a card's path position follows from its index,
// the card count and m_scroll, and a position outside 0..1 is off screen. Parent messages fill
// m_cards and m_fadeIn, two lists that stay the same length. Clicks, keys and gamepad-driven hover
// end in Choose, which tells the parent and then scrolls the chosen card into reach.
// OnFramePrepare advances the reveal and the scroll, places the cards and works out which are hot.
// The parent may destroy the scene inside a notification, so code that goes on afterwards checks
// the frame id first.
constexpr float EDGE_SCROLL_START = 0.75f;
constexpr float SETTLED = 0.001f;
constexpr float PICK_TOLERANCE = 0.01f;
constexpr float WHEEL_STEP = -0.013333334f;
constexpr u32 KEY_PREV_FIRST = 28, KEY_PREV_LAST = 29, KEY_NEXT_FIRST = 30, KEY_NEXT_LAST = 31;
constexpr u32 GAMEPAD_FLAGS = FRAME_GAMEPAD_FOCUSABLE | FRAME_GAMEPAD_CANDIDATE | FRAME_GAMEPAD_SNAP |
                              FRAME_GAMEPAD_MOVES;
constexpr float GAMEPAD_MARGIN = -40;

u32 IndexOf(const void* msg) {
    return (u32)(unsigned_ptr)msg;
}

}  // namespace

// Scroll 0 centres the row, and neighbours stand 1 / (visibleCards - 1) apart. With 9 cards and 5
// visible, card 0 is at -0.5, card 2 at 0 and card 6 at 1.
float UiCardSelectPathPos(u32 index, u32 count, u32 visibleCards, float scroll) {
    const float span = (float)visibleCards - 1;
    return 0.5f - 0.5f * ((float)count - 1) / span + (float)index / span + scroll;
}

float UiCardSelectScrollLimit(u32 count, u32 visibleCards) {
    // At full scroll the end card rests one and a half steps inside the path's end. With 9 cards
    // and 5 visible the limit is (4 - 0.5) / 4 = 0.875, which brings card 0 from -0.5 to 0.375.
    const float e = (0.5f * ((float)count - 1) - (0.5f * (float)visibleCards - 2)) / ((float)visibleCards - 1);
    // The count test pins short rows: 3 cards with 5 visible give 0.125, but 3 < 3 fails and the
    // limit is 0. The result is never negative, which the clamp in OnFramePrepare needs.
    return e >= 0 && visibleCards - 2 < count ? e : 0;
}

int UiCardSelectProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CLASS_CREATE) {
        *((const FrameMsgClassCreate*)msg)->styles |= FRAME_STYLE_CLIP_CHILDREN;
        return 1;
    }
    // While no instance is stored there is no scene to ask, and the move falls through to the
    // common handler.
    if (hdr->msgId == FRAME_MSG_GAMEPAD_MOVE && hdr->param && *hdr->param) {
        UiCtlInstanceGet<UiCardSelect>(hdr)->GamepadMove((const FrameMsgGamepadMove*)msg, (u32*)out);
        return 1;
    }
    return UiCtlInstanceProc<UiCardSelect>(hdr, msg, out);
}

bool UiCardSelect::HandleOwnMessage(const FrameMsgHdr* hdr, const void* msg, void* out, int* result) {
    *result = 1;
    switch (hdr->msgId) {
        case CARDSEL_MSG_ADD: {
            const auto* add = (const UiCardSelectAdd*)msg;
            auto card = std::make_unique<UiCard>();
            BuildCard(card.get(), add->enabled, add->material, add->uvRect);
            m_cards.push_back(std::move(card));
            // OnFramePrepare reads m_fadeIn by card index, so each card brings its entry with it.
            // The fade starts at 0, which keeps the card hidden until its turn in the reveal.
            m_fadeIn.push_back({0.2f, 0, 1, 0});
            return true;
        }
        case CARDSEL_MSG_CLEAR:
            // DeleteCard releases the model handles and the card's share of the common frame
            // model; clearing the vector then frees the structures.
            for (auto& card : m_cards)
                DeleteCard(card.get());
            m_cards.clear();
            m_fadeIn.clear();
            return true;
        case CARDSEL_MSG_DISABLE: {
            const u32 index = IndexOf(msg);
            if (index >= m_cards.size())
                return true;
            m_cards[index]->flags &= ~UI_CARD_ENABLED;
            // The caption's colour is fixed when its glyphs are laid out, so a change of the
            // enabled flag needs a new layout.
            LayoutText(index);
            if (m_selected == (i32)index) {
                const u32 count = (u32)m_cards.size();
                // Passes the selection to the next enabled card, wrapping round: with 4 cards and
                // index 2 it tries 3, 0 and 1. If none is enabled the selection stays. Nothing may
                // touch the scene after Choose.
                for (u32 step = 1; step < count; ++step) {
                    const u32 next = (index + step) % count;
                    if (m_cards[next]->flags & UI_CARD_ENABLED) {
                        Choose(next, 0);
                        break;
                    }
                }
            }
            return true;
        }
        case CARDSEL_MSG_ENABLE: {
            const u32 index = IndexOf(msg);
            if (index < m_cards.size()) {
                m_cards[index]->flags |= UI_CARD_ENABLED;
                LayoutText(index);
            }
            return true;
        }
        case CARDSEL_MSG_GET_SELECTED:
            *(i32*)out = m_selected;
            return true;
        case CARDSEL_MSG_IS_VISIBLE: {
            const u32 index = IndexOf(msg);
            // For an index past the end, the value the caller put in *out stands.
            if (index < m_cards.size()) {
                const float t = PathPos(index);
                *(u32*)out = t >= 0 && t <= 1 ? 1 : 0;
            }
            return true;
        }
        case CARDSEL_MSG_RESTART_REVEAL:
            ASSERTMSG(m_fadeIn.size() == m_cards.size(), "m_fadeIn.Count() == m_cards.Count()");
            m_revealTime = 0;
            m_revealPhase = 0;
            for (size_t i = 0; i < m_cards.size(); ++i) {
                // Keeps the smoothing time and rewinds the fade. Clearing the revealed flag lets
                // the reveal sound play again for the card.
                m_fadeIn[i] = {m_fadeIn[i].smoothTime, 0, 1, 0};
                m_cards[i]->flags &= ~UI_CARD_REVEALED;
            }
            return true;
        case CARDSEL_MSG_SELECT: {
            const i32 index = (i32)(unsigned_ptr)msg;
            // Anything out of range becomes -1. As a u32 that equals no card index, so the loop
            // below then clears the flag on all cards. Unlike Choose, this path plays no sound.
            m_selected = index >= 0 && (u32)index < m_cards.size() ? index : -1;
            for (u32 i = 0; i < m_cards.size(); ++i)
                m_cards[i]->flags = (u32)i == (u32)m_selected ? m_cards[i]->flags | UI_CARD_SELECTED
                                                                : m_cards[i]->flags & ~UI_CARD_SELECTED;
            ScrollTo();
            return true;
        }
        case CARDSEL_MSG_SET_FACE: {
            const auto* face = (const UiCardSelectFace*)msg;
            ASSERTMSG(face->index < m_cards.size(), "msg.index < m_cards.Count()");
            GrModelSetMaterialAll(m_cards[face->index]->faceModel, face->material);
            return true;
        }
        case CARDSEL_MSG_SET_TEXT: {
            const auto* text = (const UiCardSelectText*)msg;
            ASSERTMSG(text->index < m_cards.size(), "msg.index < m_cards.Count()");
            UiCard* card = m_cards[text->index].get();
            card->coded = text->codedText ? text->codedText : u"";
            // Cleared before the request, so an answer that arrives within FrameDecodeText is not
            // wiped. The card index goes along as the parameter and comes back in
            // OnFrameDecodedText.
            card->decoded.clear();
            card->hasDecoded = false;
            card->flags = (text->flags & CARDSEL_TEXT_VERTICAL) ? card->flags | UI_CARD_VERTICAL
                                                                : card->flags & ~UI_CARD_VERTICAL;
            FrameDecodeText(m_frameId, card->coded.c_str(), text->index);
            return true;
        }
    }
    return false;
}

void UiCardSelect::OnFrameCreate(const FrameMsgCreate* msg) {
    ASSERTMSG(msg->createParam, "msg.createParam");
    m_params = *(const UiCardSelectParams*)msg->createParam;
    ASSERTMSG(m_params.visibleCards >= 2, "m_params.visibleCards >= 2");
    const float w = m_params.cardWidth, h = m_params.cardHeight;
    const float outer[4] = {-w / 2, -h / 2, w / 2, h / 2};
    for (u32 i = 0; i < 4; ++i) {
        m_outerRect[i] = outer[i];
        m_innerRect[i] = 0.875f * outer[i];
    }
    // Gives the path its points and the camera its angle before the frame is first placed;
    // SamplePath asserts on an empty path.
    Layout(1, 1);
    FrameRegisterMessage(m_frameId, FRAME_MSG_LANGUAGE);
    FrameRegisterMessage(m_frameId, FRAME_MSG_PREPARE);
    // Relies on the four key values being consecutive.
    for (u32 key = KEY_PREV_FIRST; key <= KEY_NEXT_LAST; ++key)
        FrameRegisterKey(m_frameId, key, FRAME_KEY_ANY_MODIFIERS);
    FrameSetGamepadFlags(m_frameId, GAMEPAD_FLAGS, 0);
    FrameSetGamepadMargin(m_frameId, GAMEPAD_MARGIN);
    // The frame system hit-tests presses and hover only on frames that ask
    // for them, and the cards take both.
    FrameSetMouseFlags(m_frameId, FRAME_MOUSE_LEFT | FRAME_MOUSE_HOVER | FRAME_MOUSE_WHEEL_X, 0);
}

void UiCardSelect::OnFrameDestroy() {
    // Pending decodes name their card by index, so they are cancelled before the cards go.
    FrameCancelTextDecodes(m_frameId);
    for (auto& card : m_cards)
        DeleteCard(card.get());
    m_cards.clear();
    m_fadeIn.clear();
}

float UiCardSelect::PathPos(u32 index) const {
    return UiCardSelectPathPos(index, (u32)m_cards.size(), m_params.visibleCards, m_scroll.value);
}

bool UiCardSelect::ScrollSettled() const {
    return std::fabs(m_scroll.value - m_scroll.target) < SETTLED;
}

// With activate set, it stops once the parent is told and leaves the selected flags and the scroll
// as they were. m_selected changes before the notification, so a parent that queries the selection
// from inside it gets the new index.
void UiCardSelect::Choose(u32 index, u32 activate) {
    UiPlaySound(UI_CARD_SOUND_CHOOSE, false);
    m_selected = (i32)index;
    // Copied to a local because members cannot be read once the scene is gone.
    const FrameId self = m_frameId;
    UiCardSelectNote note{activate, index};
    FrameNotifyParent(self, CARDSEL_NOTIFY_CHOSEN, index, &note);
    // The parent may have destroyed the scene on the choice.
    if (activate || !FrameIsValid(self))
        return;
    for (u32 i = 0; i < m_cards.size(); ++i)
        m_cards[i]->flags = i == index ? m_cards[i]->flags | UI_CARD_SELECTED : m_cards[i]->flags & ~UI_CARD_SELECTED;
    ScrollTo();
}

// Leaves a card between 0.1 and 0.9 alone and otherwise sends it to where a reference card stands
// now. With 9 cards, 5 visible and scroll 0, first is 2: selecting card 6 (t = 1) takes card 4 at
// 0.5 as reference and sets the target to -0.5, while selecting card 2 (t = 0) takes card 3 at
// 0.25 and sets it to 0.25. A selection of -1 or past the end moves nothing.
void UiCardSelect::ScrollTo() {
    if (m_selected < 0 || (u32)m_selected >= m_cards.size())
        return;
    const u32 count = (u32)m_cards.size();
    u32 first = 0;
    while (first < count) {
        const float t = PathPos(first);
        if (t >= 0 && t <= 1)
            break;
        ++first;
    }
    const float t = PathPos((u32)m_selected);
    i64 reference;
    if (t > 0.9f)
        reference = (i64)first + m_params.visibleCards - 3;
    else if (t < 0.1f)
        reference = (i64)first + 1;
    else
        return;
    // Counted from card 0 in floating point because the reference can lie outside the row: with 2
    // visible cards and first at 0, the right-hand one is -1.
    const float tReference = UiCardSelectPathPos(0, count, m_params.visibleCards, m_scroll.value) +
                             (float)reference / ((float)m_params.visibleCards - 1);
    // Only the target moves here; OnFramePrepare brings the value after it and clamps both.
    m_scroll.target = m_scroll.value - (t - tReference);
}

void UiCardSelect::Step(i32 direction) {
    const u32 count = (u32)m_cards.size();
    if (!count)
        return;
    u32 at;
    // Adding count keeps the sum from going below zero: from card 0 of 5, a step back gives 0 - 1
    // + 5 = 4.
    if (m_selected >= 0 && (u32)m_selected < count)
        at = (u32)((i64)m_selected + direction + count) % count;
    else
        at = direction > 0 ? 0 : count - 1;
    // Makes at most one full round. From a valid selection the last try is that card itself, so a
    // sole enabled card is chosen again; with none enabled nothing happens.
    for (u32 tries = 0; tries < count; ++tries) {
        if (m_cards[at]->flags & UI_CARD_ENABLED) {
            Choose(at, 0);
            return;
        }
        at = (u32)((i64)at + direction + count) % count;
    }
}

void UiCardSelect::OnFrameKeyAction(const FrameMsgKey* msg) {
    if (msg->key == KEY_NEXT_FIRST || msg->key == KEY_NEXT_LAST)
        Step(1);
    else if (msg->key == KEY_PREV_FIRST || msg->key == KEY_PREV_LAST)
        Step(-1);
}

// The ray is built while the scene's camera is on the stacks, and its origin is the eye point that
// PushCamera uses.
void UiCardSelect::MakePickRay(float x, float y, Vec3* origin, Vec3* dir) const {
    PushCamera();
    GrTransGetPickRay(dir, x, y);
    PopCamera();
    *origin = {0, 0, UI_CARD_CAMERA_Z};
}

// Returns the first card in row order that the ray meets, not the nearest one, or -1.
i32 UiCardSelect::PickCard(const Vec3& origin, const Vec3& dir, bool onlyOnScreen) const {
    for (u32 i = 0; i < m_cards.size(); ++i) {
        const float t = PathPos(i);
        // Cards off the path are not placed, so their models keep an old transform and could be
        // hit where nothing is drawn.
        if (onlyOnScreen && (t < 0 || t > 1))
            continue;
        float dist = 1e30f;
        if (GrModelIntersectRay(m_cards[i]->faceModel, &origin, &dir, PICK_TOLERANCE, &dist, 0))
            return (i32)i;
    }
    return -1;
}

void UiCardSelect::OnFrameMouseDown(const FrameMouseEvent* msg) {
    Vec3 origin, dir;
    MakePickRay(msg->x, msg->y, &origin, &dir);
    const i32 hit = PickCard(origin, dir, true);
    if (hit < 0)
        return;
    if (m_cards[(u32)hit]->flags & UI_CARD_ENABLED)
        Choose((u32)hit, (msg->flags & (FRAME_MOUSE_EVENT_DOUBLE_CLICK | FRAME_MOUSE_EVENT_GAMEPAD)) ? 1 : 0);
    else
        FrameNotifyParent(m_frameId, CARDSEL_NOTIFY_DISABLED, (u32)hit, nullptr);
}

void UiCardSelect::OnFrameMouseMove(const FrameMouseEvent* msg) {
    // Hover is worked out in OnFramePrepare from this stored point, since cards also slide under a
    // resting mouse.
    m_mouse[0] = msg->x;
    m_mouse[1] = msg->y;
    // While the last move came from the gamepad, hovering over a card also chooses it.
    m_mouseSelect = (msg->flags & FRAME_MOUSE_EVENT_GAMEPAD) ? 1 : 0;
}

void UiCardSelect::OnFrameMouseWheel(const FrameMouseEvent* msg) {
    if (!FrameIsMouseOver(m_frameId) || !ScrollSettled())
        return;
    const float delta = msg->wheelDelta * (WHEEL_STEP / (float)m_params.visibleCards);
    // Value and target shift together, so the row moves at once and still counts as settled. With
    // 5 visible cards a wheelDelta of 120 gives 120 * -0.01333 / 5 = -0.32.
    m_scroll.value += delta;
    m_scroll.target += delta;
}

void UiCardSelect::OnFramePrepare(const FrameMsgPrepare* msg) {
    const float dt = msg->renderElapsed;
    const u32 count = (u32)m_cards.size();
    const float visible = (float)m_params.visibleCards;
    // After a restart the clock waits for the third prepare, so the elapsed time of the first two
    // is not charged to the reveal. Phase 1 covers the first prepare alone and mutes the hot sound
    // below.
    if (m_revealPhase < 2)
        ++m_revealPhase;
    else
        m_revealTime += dt;
    for (u32 i = 0; i < count; ++i) {
        // The starts spread over 0.5 whatever the count: 5 cards begin after 0, 0.125, 0.25, 0.375
        // and 0.5. A single card starts at once, without a division by zero.
        const float delay = count > 1 ? 0.5f * (float)i / (float)(count - 1) : 0;
        if (m_revealTime <= delay)
            continue;
        MathSmoothDamp(&m_fadeIn[i], dt);
        if (!(m_cards[i]->flags & UI_CARD_REVEALED)) {
            m_cards[i]->flags |= UI_CARD_REVEALED;
            UiPlaySound(UI_CARD_SOUND_REVEAL, false);
        }
    }

    Vec3 origin, dir;
    MakePickRay(m_mouse[0], m_mouse[1], &origin, &dir);
    MathSmoothDamp(&m_scroll, dt);
    const bool over = FrameIsMouseOver(m_frameId);
    if (over && ScrollSettled()) {
        float delta = 0;
        // The speed grows with the square of the way into the outer zone. With 5 visible cards, x
        // = -1 gives d = 1 and a shift of 1.6 * dt; x = -0.875 gives d = 0.5 and a quarter of
        // that.
        if (m_mouse[0] < -EDGE_SCROLL_START) {
            const float d = 4 * (-EDGE_SCROLL_START - m_mouse[0]);
            delta = d * d * 8 * dt / visible;
        } else if (m_mouse[0] > EDGE_SCROLL_START) {
            const float d = 4 * (m_mouse[0] - EDGE_SCROLL_START);
            delta = -d * d * 8 * dt / visible;
        }
        m_scroll.value += delta;
        m_scroll.target += delta;
    }
    const float limit = UiCardSelectScrollLimit(count, m_params.visibleCards);
    // Both need the clamp, as a target left outside would keep pulling the value past the limit.
    m_scroll.value = std::clamp(m_scroll.value, -limit, limit);
    m_scroll.target = std::clamp(m_scroll.target, -limit, limit);

    const FrameId self = m_frameId;
    for (u32 i = 0; i < m_cards.size(); ++i) {
        UiCard* card = m_cards[i].get();
        const float t = PathPos(i);
        // Besides hiding the card, this keeps t within the range SamplePath asserts. Scale and hot
        // flag wait unchanged until the card returns.
        if (t < 0 || t > 1) {
            card->flags &= ~UI_CARD_DRAWN;
            continue;
        }
        const float fade = m_fadeIn[i].value;
        card->flags = fade > 0 ? card->flags | UI_CARD_DRAWN : card->flags & ~UI_CARD_DRAWN;
        card->scale.target = (card->flags & UI_CARD_SELECTED) ? 1.2f : (card->flags & UI_CARD_HOT) ? 1.1f : 1.0f;
        MathSmoothDamp(&card->scale, dt);
        card->borderPhase = std::fmod(card->borderPhase + dt * 0.5f, 1.0f);
        Vec3 pos, tangent;
        SamplePath(t, &pos, &tangent);
        PlaceCard(card, pos, tangent, fade);

        float dist = 1e30f;
        // Tested after PlaceCard, so the ray meets the card where it is about to be drawn.
        const bool hitByMouse =
            over && GrModelIntersectRay(card->faceModel, &origin, &dir, PICK_TOLERANCE, &dist, 0) != 0;
        const bool hot = hitByMouse || m_selected == (i32)i;
        // Only changes are reported. A note value of 0 stands both for cooling down and for
        // becoming hot by selection without the mouse.
        if (hot == ((card->flags & UI_CARD_HOT) != 0))
            continue;
        card->flags ^= UI_CARD_HOT;
        UiCardSelectNote note{hitByMouse ? 1u : 0u, i};
        FrameNotifyParent(self, CARDSEL_NOTIFY_HOT, i, &note);
        if (!FrameIsValid(self))
            return;
        if (m_revealPhase != 1)
            UiPlaySound(UI_CARD_SOUND_HOT, false);
        if (m_mouseSelect && hitByMouse && m_selected != (i32)i) {
            Choose(i, 0);
            if (!FrameIsValid(self))
                return;
        }
    }
}

void UiCardSelect::GamepadMove(const FrameMsgGamepadMove* msg, u32* handled) {
    // A vertical move is left unhandled. A sideways one is claimed even if no card lies that way.
    if (msg->direction.x == 0)
        return;
    if (handled)
        *handled = 1;
    Vec3 origin, dir;
    MakePickRay(msg->point.x, msg->point.y, &origin, &dir);
    const i32 under = PickCard(origin, dir, true);
    i32 best = -1;
    float bestDistance = 0;
    Vec2 bestCentre{0, 0};
    for (u32 i = 0; i < m_cards.size(); ++i) {
        const float t = PathPos(i);
        // The limits are those at which ScrollTo begins to scroll, so cards at the ends of the
        // path are no targets.
        if (t < 0.1f || t > 0.9f || (i32)i == under)
            continue;
        const Vec2 centre = ProjectCentre(i);
        const float side = centre.x - msg->point.x;
        // A side of exactly 0 would pass as leftward in the first test, hence the second.
        if ((side > 0) != (msg->direction.x > 0) || side == 0)
            continue;
        if (best < 0 || std::fabs(side) < bestDistance) {
            best = (i32)i;
            bestDistance = std::fabs(side);
            bestCentre = centre;
        }
    }
    if (best < 0)
        return;
    const FramePoint local = FrameNormalizedToLocal(m_frameId, {bestCentre.x, bestCentre.y});
    FrameMoveGamepadCursor(FrameMapPoint(m_frameId, local, 0));
}

// Offers the card nearest in x on either side, unlike GamepadMove. With no candidate the reply
// keeps its contents.
void UiCardSelect::OnFrameGamepadNavigate(const FrameMsgGamepadNavigate* msg, FrameGamepadNavigateReply* reply) {
    i32 best = -1;
    float bestDistance = 0;
    Vec2 bestCentre{0, 0};
    for (u32 i = 0; i < m_cards.size(); ++i) {
        const float t = PathPos(i);
        if (t < 0.1f || t > 0.9f)
            continue;
        const Vec2 centre = ProjectCentre(i);
        const float distance = std::fabs(centre.x - msg->point.x);
        if (best < 0 || distance < bestDistance) {
            best = (i32)i;
            bestDistance = distance;
            bestCentre = centre;
        }
    }
    if (best >= 0 && reply)
        reply->point = {bestCentre.x, bestCentre.y};
}

void UiCardSelect::OnFrameLanguage(const FrameMsgLanguage*) {
    for (u32 i = 0; i < m_cards.size(); ++i) {
        UiCard* card = m_cards[i].get();
        // The coded text is kept for this moment; OnFrameDecodedText rebuilds the glyphs when the
        // new answer comes.
        card->decoded.clear();
        card->hasDecoded = false;
        if (!card->coded.empty())
            FrameDecodeText(m_frameId, card->coded.c_str(), i);
    }
}

void UiCardSelect::OnFrameDecodedText(const FrameMsgDecodedText* msg) {
    // The row may have shrunk since the decode was requested.
    if (msg->param >= m_cards.size())
        return;
    UiCard* card = m_cards[msg->param].get();
    card->decoded = msg->text ? msg->text : u"";
    card->hasDecoded = true;
    LayoutText(msg->param);
}

void UiCardSelect::OnFramePlace(const FrameMsgPlace* msg) {
    // The size comes first, then Layout: PushCamera below reads both the size and the angle Layout
    // sets.
    m_frameSize[0] = msg->clientWidth;
    m_frameSize[1] = msg->clientHeight;
    Layout(m_frameSize[0], m_frameSize[1]);
    // Pixels per world unit at the picture's corners, as the camera sees them.
    PushCamera();
    GrTransIdentity(GR_TRANS_WORLD);
    const Vec3 low{m_innerRect[0], m_innerRect[1], 0}, high{m_innerRect[2], m_innerRect[3], 0};
    Vec2 a, b;
    GrTransProjectPoint(&a, &low);
    GrTransProjectPoint(&b, &high);
    PopCamera();
    const float textScale = m_params.textScale > 0 ? m_params.textScale : 1;
    // Projected coordinates span 2 across the frame, hence the half: a picture 0.4 wide in a frame
    // of 1000 covers 200 pixels, or 100 text units at a textScale of 2. The floor of 1 keeps the
    // divisions for m_textUnit finite.
    m_textScale[0] = std::max(std::fabs(b.x - a.x) * 0.5f * m_frameSize[0] / textScale, 1.0f);
    m_textScale[1] = std::max(std::fabs(b.y - a.y) * 0.5f * m_frameSize[1] / textScale, 1.0f);
    m_textUnit = {(m_innerRect[2] - m_innerRect[0]) / m_textScale[0],
                  (m_innerRect[3] - m_innerRect[1]) / m_textScale[1], 1};
    for (u32 i = 0; i < m_cards.size(); ++i)
        if (m_cards[i]->hasDecoded)
            LayoutText(i);
}
