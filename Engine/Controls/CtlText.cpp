// Static text from a coded string or literal text; the model variant keeps
// its text models so that their colour changes without a rebuild.
#include "Engine/Controls/CtlText.h"

#include <algorithm>

#include "CtlObj.h"
#include "CtlTextCoded.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Gr/GrScene.h"

namespace {

// Shows a text held in a CtlText object, attached to the frame at creation and deleted at
// destruction. CtlTextProc handles creation and destruction first, then looks up the object and
// sends frame messages to drawing, measuring or decoding and the control's own messages to
// TextOnPrivate. Coded text causes a relayout when its decoded text message arrives, literal text
// at once. CtlTextModel also keeps the handles of the models it drew, so it must close them before
// each rebuild and at its end. The functions at the end wrap the text messages for callers.
constexpr u32 GAMEPAD_FLAGS_CLEARED = FRAME_GAMEPAD_CANDIDATE | FRAME_GAMEPAD_SNAP;

// The plain variant, and the base that the procedure works through. The destructor is virtual
// because a CtlTextModel is deleted through a CtlText pointer.
class CtlText {
public:
    virtual ~CtlText() { text.Free(); }
    virtual void Draw(FrameId frameId, const FrameMsgDraw& draw) {
        AddText(frameId, draw, nullptr);
    }

    CtlCodedText text;
    u32 color = 0;  // 0: the text style's
    u32 fontFlags = 0;

protected:
    // Adds the decoded text to the text layer, or does nothing while there is none. A non-null
    // models array collects the handles of what was added.
    void AddText(FrameId frameId, const FrameMsgDraw& draw, TGrowArray<HHandle>* models) const {
        const wchar* decoded = text.Decoded();
        if (!(draw.layers & 1u << CTL_LAYER_TEXT) || !decoded)
            return;
        // Drawn from the client's origin: the text keeps inside the insets.
        const float rect[4] = {0, 0, draw.clientRect[2] - draw.clientRect[0], draw.clientRect[3] - draw.clientRect[1]};
        FrameContentAddText(frameId, decoded, (u32)-1, rect, LayoutFlags(frameId), FRAME_TEXT_STYLE_DEFAULT,
                            fontFlags, color, nullptr, models, CTL_LAYER_TEXT);
    }

public:
    // Translates the control's styles into text flags. Drawing and measuring both use it, so the
    // measured size matches the layout that is drawn.
    static u32 LayoutFlags(FrameId frameId) {
        static const u32 s_styleFlags[][2] = {
            {CTLTEXT_STYLE_CENTER_H, FRAME_TEXT_CENTER},  {CTLTEXT_STYLE_RIGHT, FRAME_TEXT_RIGHT},
            {CTLTEXT_STYLE_BOTTOM, FRAME_TEXT_BOTTOM},    {CTLTEXT_STYLE_CENTER_V, FRAME_TEXT_VCENTER},
            {CTLTEXT_STYLE_SINGLELINE, FRAME_TEXT_SINGLE_LINE},
        };
        u32 flags = 0;
        for (const auto& pair : s_styleFlags) {
            if (FrameTestStyles(frameId, pair[0]))
                flags |= pair[1];
        }
        return flags;
    }
};

class CtlTextModel : public CtlText {
public:
    ~CtlTextModel() override { CloseModels(); }
    void Draw(FrameId frameId, const FrameMsgDraw& draw) override {
        // Must come before CloseModels: a draw of other layers does not rebuild the text, so its
        // models have to survive.
        if (!(draw.layers & 1u << CTL_LAYER_TEXT))
            return;
        CloseModels();
        AddText(frameId, draw, &models);
        // New models do not carry the colour set earlier, so it is applied after each rebuild.
        for (HHandle model : models)
            GrModelSetColor(model, &modelColor);
    }
    // Recolours the kept models in place, with no redraw. With no models yet, the colour is just
    // stored and the next Draw applies it.
    void SetModelColor(u32 argb) {
        if (argb == modelColor)
            return;
        modelColor = argb;
        for (HHandle model : models)
            GrModelSetColor(model, &modelColor);
    }

    TGrowArray<HHandle> models{64};
    u32 modelColor = 0xffffffff;

private:
    void CloseModels() {
        for (HHandle model : models)
            HandleClose(model);
        models.Clear();
    }
};

// Replaces the array's content with the text and its terminator, so an empty text gives a count of
// 1, not 0.
void CopyText(TGrowArray<wchar>* out, const wchar* text) {
    out->SetCount(0);
    out->Append(text, StrLen(text) + 1);
}

// For changes that can alter the text's size: the layer is drawn again and the layout is measured
// again.
void TextRelayout(FrameId frameId) {
    FrameInvalidateLayers(frameId, 1u << CTL_LAYER_TEXT);
    FrameInvalidateLayout(frameId);
}

void TextOnCreate(const FrameMsgHdr* hdr, const FrameMsgCreate& create) {
    const FrameId frameId = hdr->frameId;
    // The style at creation decides the object's class, and the model colour message later relies
    // on that choice.
    CtlText* obj = CtlObjAttach(hdr, (hdr->styles & CTLTEXT_STYLE_MODEL) ? new CtlTextModel : new CtlText);
    if (create.createParam)
        obj->text.SetCoded(frameId, (const wchar*)create.createParam, 0);
    // The frame is checked again after SetCoded, before its id is used for the calls below.
    if (!FrameIsValid(frameId))
        return;
    // Clears all mouse flags and, below, the gamepad ones, since static text is not something to
    // point at or select.
    FrameSetMouseFlags(frameId, 0, ~0u);
    FrameSetGamepadFlags(frameId, 0, GAMEPAD_FLAGS_CLEARED);
    FrameRegisterMessage(frameId, FRAME_MSG_LANGUAGE);
}

void OnMeasure(FrameId frameId, const CtlText& obj, const FrameMsgMeasure& measure) {
    const wchar* decoded = obj.text.Decoded();
    if (!decoded) {
        // A single-line control keeps the height of one line while it has no text, so its row does
        // not collapse; other controls measure zero.
        const bool line = FrameTestStyles(frameId, CTLTEXT_STYLE_SINGLELINE);
        *measure.out = {0, line ? FrameGetFontHeight(frameId) : 0};
        return;
    }
    const float rect[4] = {0, 0, measure.maxWidth, measure.maxHeight};
    *measure.out = FrameMeasureText(frameId, decoded, (u32)-1, rect, CtlText::LayoutFlags(frameId),
                                    FRAME_TEXT_STYLE_DEFAULT, obj.fontFlags, nullptr);
}

// The text's own messages; false for one it does not know.
bool TextOnPrivate(const FrameMsgHdr* hdr, CtlText* obj, const void* msg, void* out) {
    const FrameId frameId = hdr->frameId;
    switch (hdr->msgId) {
        case CTLTEXT_MSG_GET_CODED:
            ASSERTMSG(out, "codedText");
            CopyText((TGrowArray<wchar>*)out, obj->text.Coded());
            return true;
        case CTLTEXT_MSG_GET_COLOR:
            ASSERTMSG(out, "color");
            *(u32*)out = obj->color;
            return true;
        case CTLTEXT_MSG_GET_DECODED: {
            ASSERTMSG(out, "decodedText");
            const wchar* decoded = obj->text.Decoded();
            // Missing decoded text is handed out as an empty string, so the caller gets a
            // terminated text either way.
            CopyText((TGrowArray<wchar>*)out, decoded ? decoded : u"");
            return true;
        }
        case CTLTEXT_MSG_SET_MODEL_COLOR:
            ASSERTMSG(FrameTestStyles(frameId, CTLTEXT_STYLE_MODEL), "FrameTestStyles(hdr.frameId, CTLTEXT_STYLE_MODEL)");
            ((CtlTextModel*)obj)->SetModelColor((u32)(unsigned_ptr)msg);
            return true;
        case CTLTEXT_MSG_SET_COLOR: {
            const u32 color = (u32)(unsigned_ptr)msg;
            if (color != obj->color) {
                obj->color = color;
                // A colour does not change the text's size, so a redraw is enough; the font flags
                // below need a new layout too.
                FrameInvalidateLayers(frameId, 1u << CTL_LAYER_TEXT);
            }
            return true;
        }
        case CTLTEXT_MSG_SET_FONT_FLAGS: {
            const u32 flags = (u32)(unsigned_ptr)msg;
            if (flags != obj->fontFlags) {
                obj->fontFlags = flags;
                TextRelayout(frameId);
            }
            return true;
        }
        case CTLTEXT_MSG_SET_CODED:
            ASSERTMSG(msg, "codedText");
            // No relayout here: it follows in CtlTextProc when the decoded text arrives.
            obj->text.SetCoded(frameId, (const wchar*)msg, 0);
            return true;
        case CTLTEXT_MSG_SET_LITERAL:
            ASSERTMSG(msg, "text");
            obj->text.SetLiteral((const wchar*)msg);
            TextRelayout(frameId);
            return true;
        default:
            return false;
    }
}

}  // namespace

int CtlTextProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId frameId = hdr->frameId;
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            *((const FrameMsgClassCreate*)msg)->baseProc = &CtlDefProc;
            return 0;
        case FRAME_MSG_CREATE:
            TextOnCreate(hdr, *(const FrameMsgCreate*)msg);
            return FrameDefProc(hdr, msg, out);
        case FRAME_MSG_DESTROY:
            delete CtlObjDetach<CtlText>(hdr);
            return FrameDefProc(hdr, msg, out);
        default:
            break;
    }
    // There is no object before creation or after destruction; messages at those times get the
    // default handling.
    CtlText* obj = CtlObjFind<CtlText>(hdr);
    if (!obj)
        return FrameDefProc(hdr, msg, out);
    if (hdr->msgId >= FRAME_MSG_EX)
        return TextOnPrivate(hdr, obj, msg, out) ? 0 : FrameDefProc(hdr, msg, out);
    switch (hdr->msgId) {
        case FRAME_MSG_DRAW:
            obj->Draw(frameId, *(const FrameMsgDraw*)msg);
            break;
        case FRAME_MSG_MEASURE:
            OnMeasure(frameId, *obj, *(const FrameMsgMeasure*)msg);
            break;
        case FRAME_MSG_TEXT_STYLE:
            // A new text style can change both the look and the size of the text.
            FrameInvalidate(frameId);
            FrameInvalidateLayout(frameId);
            break;
        case FRAME_MSG_DECODED_TEXT: {
            const auto& decoded = *(const FrameMsgDecodedText*)msg;
            // Only a result that the text object accepts leads to a relayout and a notification.
            if (obj->text.OnDecoded(decoded.text)) {
                TextRelayout(frameId);
                FrameNotifyParent(frameId, CTL_TEXT_NOTIFY_DECODED, decoded.param, nullptr);
                // The parent may destroy the frame while it handles the notification. The object
                // would be gone with it, so nothing more is done with either.
                if (!FrameIsValid(frameId))
                    return 0;
            }
            break;
        }
        case FRAME_MSG_LANGUAGE:
            obj->text.Redecode(frameId, ((const FrameMsgLanguage*)msg)->flag);
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

void CtlTextGetCoded(FrameId frameId, TGrowArray<wchar>* codedText) {
    ASSERTMSG(frameId, "frameId");
    ASSERTMSG(codedText, "codedText");
    FrameSendMessage(frameId, CTLTEXT_MSG_GET_CODED, nullptr, codedText);
}

void CtlTextGetDecoded(FrameId frameId, TGrowArray<wchar>* decodedText) {
    ASSERTMSG(frameId, "frameId");
    ASSERTMSG(decodedText, "decodedText");
    // Emptied first, so the caller sees a count of 0 rather than old content if nothing answers
    // the message.
    decodedText->SetCount(0);
    FrameSendMessage(frameId, CTLTEXT_MSG_GET_DECODED, nullptr, decodedText);
}

void CtlTextSetCoded(FrameId frameId, const wchar* codedText) {
    ASSERTMSG(frameId, "frameId");
    ASSERTMSG(codedText, "codedText");
    FrameSendMessage(frameId, CTLTEXT_MSG_SET_CODED, codedText, nullptr);
}

void CtlTextSetLiteral(FrameId frameId, const wchar* text) {
    ASSERTMSG(frameId, "frameId");
    ASSERTMSG(text, "text");
    FrameSendMessage(frameId, CTLTEXT_MSG_SET_LITERAL, text, nullptr);
}
