// Forms: window layouts read from a form file (or registered from code) that
// give each control of a window a design rectangle and anchoring letters; the
// layout asks here for the size and position of every bound child.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "Base/Rtl/RtlFile.h"
#include "Base/Services/SvcProfile.h"
#include "FrLocal.h"
#include "FrRectLocal.h"

namespace {

// LEFT with RIGHT, or TOP with BOTTOM, stretches the control along that axis. SCREEN measures
// against the root instead of the parent. FROM_CODE has no letter; it marks controls whose
// nameHash is a child code.
enum : u32 {
    FORM_BOTTOM = 0x1,
    FORM_LEFT = 0x2,
    FORM_RIGHT = 0x4,
    FORM_TOP = 0x8,
    FORM_SCREEN = 0x10,
    FORM_HCENTER = 0x20,
    FORM_VCENTER = 0x40,
    FORM_FROM_CODE = 0x80000000,
};

// One form. Its controls are the controlCount consecutive entries of s_ctlSpecs that start at
// firstControl.
struct DlgSpec {
    u32 nameHash;
    u16 defSizeX, defSizeY;
    u16 firstControl;
    u16 controlCount;
    u32 scaleMode;
};

// One control of a form, in design units. It names its form by hash, not by index, because
// inserting a form shifts the indices of those after it.
struct CtlSpec {
    u32 nameHash;  // the child code for controls registered from code
    u32 formHash;
    u32 flags;
    i16 x, y;
    u16 width, height;
    u16 defWidth, defHeight;
};

// Sorted by nameHash without duplicates; LowerBound depends on it, so new forms go in at the index
// it returns.
TGrowArray<DlgSpec> s_dlgSpecs;
// Grows only at the end until FrameUnloadForms, so the indices kept in frames and forms go on
// naming the same controls as more forms arrive.
TGrowArray<CtlSpec> s_ctlSpecs;

// Index of the first form whose hash is not below hash.
u32 LowerBound(u32 hash) {
    u32 lo = 0;
    u32 hi = s_dlgSpecs.Count();
    while (lo < hi) {
        const u32 mid = (lo + hi) / 2;
        if (s_dlgSpecs[mid].nameHash < hash)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// The pointer is into the table and must not be kept across an insertion.
const DlgSpec* FindForm(u32 hash) {
    const u32 at = LowerBound(hash);
    return at < s_dlgSpecs.Count() && s_dlgSpecs[at].nameHash == hash ? &s_dlgSpecs[at] : nullptr;
}

// Letters count in either case and in any order, and unknown ones are ignored: "rB" gives
// FORM_RIGHT | FORM_BOTTOM.
u32 FlagsFromLetters(const wchar* letters) {
    u32 flags = 0;
    for (; *letters; ++letters) {
        switch (*letters) {
            case u'B': case u'b': flags |= FORM_BOTTOM; break;
            case u'L': case u'l': flags |= FORM_LEFT; break;
            case u'R': case u'r': flags |= FORM_RIGHT; break;
            case u'T': case u't': flags |= FORM_TOP; break;
            case u'S': case u's': flags |= FORM_SCREEN; break;
            case u'H': case u'h': flags |= FORM_HCENTER; break;
            case u'V': case u'v': flags |= FORM_VCENTER; break;
            default: break;
        }
    }
    return flags;
}

// A negative index means that no form control is bound; one past the end of the table is treated
// the same way.
const CtlSpec* BoundSpec(const Frame* frame) {
    const i32 index = frame->form.controlSpec;
    return index >= 0 && (u32)index < s_ctlSpecs.Count() ? &s_ctlSpecs[(u32)index] : nullptr;
}

const DlgSpec& FormOf(const CtlSpec& spec) {
    const DlgSpec* form = FindForm(spec.formHash);
    ASSERTMSG(form, "dlgSpec");
    return *form;
}

// The scale of a "contain" form in a parent of W x H; false when unscaled.
// A form without a design size is never scaled.
bool FormScale(const DlgSpec& form, i32 W, i32 H, float* s) {
    if (form.scaleMode == FRAME_FORM_SCALE_NONE || !form.defSizeX || !form.defSizeY || (W == 0 && H == 0))
        return false;
    // The smaller ratio wins, so the whole design fits in the parent. A design of 800 x 600 in
    // 1600 x 900 has ratios 2 and 1.5 and is scaled by 1.5. A scale of exactly 1 returns false,
    // which leaves placement to the anchoring letters.
    const float sx = (float)W / form.defSizeX;
    const float sy = (float)H / form.defSizeY;
    *s = std::min(sx, sy);
    return *s != 1;
}

void ScreenDims(i32* W, i32* H) {
    const FramePoint root = FrRootDims();
    *W = (i32)std::lround(root.x);
    *H = (i32)std::lround(root.y);
}

// Size of a control in a parent of W x H. A scaled form multiplies the design size and ignores
// stretching; an unscaled one stretches along an axis anchored at both edges.
FramePoint ControlSize(const CtlSpec& spec, i32 W, i32 H) {
    const DlgSpec& form = FormOf(spec);
    if (spec.flags & FORM_SCREEN)
        ScreenDims(&W, &H);
    float s;
    if (FormScale(form, W, H, &s))
        return {(float)(i32)(spec.width * s), (float)(i32)(spec.height * s)};
    i32 w = spec.width;
    // The control takes up all the growth of the parent: width 100 in a design of 400 becomes 300
    // in a parent of 600. A parent much narrower than the design stops at 1, while a design width
    // of 0 stays 0.
    if (w && (spec.flags & FORM_LEFT) && (spec.flags & FORM_RIGHT))
        w = std::max(w + W - form.defSizeX, 1);
    i32 h = spec.height;
    if (h && (spec.flags & FORM_TOP) && (spec.flags & FORM_BOTTOM))
        h = std::max(h + H - form.defSizeY, 1);
    return {(float)w, (float)h};
}

// One axis of an unscaled position: lo/hi are the near and far edge flags
// (left and right, or top and bottom), centre the centring flag.
i32 AxisPosition(u32 flags, u32 lo, u32 hi, u32 centre, i32 pos, i32 size, i32 design, i32 parent, i32 actual) {
    if (flags & lo)
        return pos;
    // Keeps the design's gap to the far edge, whatever the actual size. With design 400, parent
    // 600, pos 290 and size and actual both 100, the result is 490, which leaves the same gap of
    // 10 as in the design.
    if (flags & hi)
        return parent - design + pos + size - actual;
    // Here pos is an offset from the centred place: parent 600, actual 100 and pos 0 give 250.
    if (flags & centre)
        return parent / 2 - actual / 2 + pos;
    // Keeps its offset from the centre of the design.
    return size / 2 + parent / 2 - design / 2 - actual / 2 + pos;
}

// Whether the tables have room for a form from code; a log line when not. They
// are shared with form files, which may have filled them.
bool FormFits(const wchar* formName, u32 controlCount) {
    if (s_dlgSpecs.Count() >= FRAME_FORM_MAX_FORMS) {
        LogMsg(LOG_ERROR, u"Frame: Too many forms; form '%s' is dropped", formName);
        return false;
    }
    // Comparing with the room left, not with a sum, keeps a huge controlCount from wrapping
    // around. The subtraction holds because both ways of adding controls stop at the maximum.
    if (controlCount > FRAME_FORM_MAX_CONTROLS - s_ctlSpecs.Count()) {
        LogMsg(LOG_ERROR, u"Frame: Too many form controls; form '%s' is dropped", formName);
        return false;
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// What the layout asks
// ---------------------------------------------------------------------------
FramePoint FrFormGetSize(Frame* frame, FramePoint parentDims) {
    // An unbound frame gets a zero size, while FrFormGetPosition reports the same case by
    // returning false.
    const CtlSpec* spec = BoundSpec(frame);
    if (!spec)
        return {0, 0};
    return ControlSize(*spec, (i32)parentDims.x, (i32)parentDims.y);
}

// The size passed in is the control's actual one, which may differ from its design size; far-edge
// and centred placement on an unscaled form depend on it. Without a bound control, out is left
// untouched.
bool FrFormGetPosition(Frame* frame, FramePoint parentOffset, FramePoint parentDims, FramePoint size,
                       FramePoint* out) {
    const CtlSpec* spec = BoundSpec(frame);
    if (!spec)
        return false;
    const DlgSpec& form = FormOf(*spec);
    i32 W = (i32)parentDims.x;
    i32 H = (i32)parentDims.y;
    if (spec->flags & FORM_SCREEN)
        ScreenDims(&W, &H);
    const i32 cw = (i32)size.x;
    const i32 ch = (i32)size.y;
    i32 x, y;
    float s;
    if (FormScale(form, W, H, &s)) {
        // Centres the scaled design in the parent, then adds the scaled offset. At scale 1.5, a
        // design 800 wide in a parent of 1600 leaves 400 over, so x starts at 200.
        x = (W - (i32)(s * form.defSizeX)) / 2 + (i32)(s * spec->x);
        y = (H - (i32)(s * form.defSizeY)) / 2 + (i32)(s * spec->y);
    } else {
        x = AxisPosition(spec->flags, FORM_LEFT, FORM_RIGHT, FORM_HCENTER, spec->x, spec->width, form.defSizeX, W, cw);
        y = AxisPosition(spec->flags, FORM_TOP, FORM_BOTTOM, FORM_VCENTER, spec->y, spec->height, form.defSizeY, H,
                         ch);
    }
    // A screen control was placed relative to the root, so the parent's offset is taken off to
    // make the result relative to the parent.
    if (spec->flags & FORM_SCREEN) {
        x -= (i32)parentOffset.x;
        y -= (i32)parentOffset.y;
    }
    *out = {(float)x, (float)y};
    return true;
}

void FrFormGetDefSize(const Frame* frame, i16 dims[2]) {
    const CtlSpec* spec = BoundSpec(frame);
    dims[0] = spec ? (i16)spec->defWidth : 0;
    dims[1] = spec ? (i16)spec->defHeight : 0;
}

FramePoint FrFormGetDesignSize(const Frame* frame) {
    // A formHash of -1 means that no form was applied to this frame. Any other value must name a
    // form still in the table.
    if (frame->form.formHash == -1)
        return {0, 0};
    const DlgSpec* form = FindForm((u32)frame->form.formHash);
    ASSERTMSG(form, "dlgSpec");
    return {(float)form->defSizeX, (float)form->defSizeY};
}

// ---------------------------------------------------------------------------
// Loading, registering, applying
// ---------------------------------------------------------------------------
void FrameLogProfileFailure(const wchar* fileName) {
    wchar display[PATH_MAX_CHARS];
    FileDisplayName(fileName, display, arrsize(display));
    LogMsg(LOG_ERROR, u"Frame: Failed to load form file %s", display);
}

// Adds every section of the file as a form and every key in it, except DefSize and ScaleMode, as a
// control. Forms already present are kept. If the file can't be added, the tables stay as they
// were.
void FrameLoadFormFile(const wchar* fileName) {
    ASSERTMSG(fileName, "fileName");
    HProfile profile = ProfileCreate();
    if (!ProfileAddFile(profile, fileName)) {
        FrameLogProfileFailure(fileName);
        HandleClose(profile);
        return;
    }

    HProfSectionEnum sections = ProfileSectionEnumCreate(profile);
    while (const wchar* section = ProfileSectionEnumNext(sections)) {
        const u32 h = StrHashI(section);
        // This index stays right until the insertion below, because reading the controls touches
        // only the other table.
        const u32 at = LowerBound(h);
        if (at < s_dlgSpecs.Count() && s_dlgSpecs[at].nameHash == h) {
            LogMsgThrottled(LOG_ERROR, __FILE__, __LINE__,
                            u"Frame: Form '%s' hashes to same value as an existing form.", section);
            continue;
        }
        if (s_dlgSpecs.Count() >= FRAME_FORM_MAX_FORMS) {
            LogMsg(LOG_ERROR, u"Frame: Too many forms; form '%s' and those after it are dropped", section);
            break;
        }
        // The form is built aside and inserted last, once its number of controls is known.
        DlgSpec form = {};
        form.nameHash = h;
        form.defSizeX = (u16)ProfileGetUint(profile, section, u"DefSize", 0, 0);
        form.defSizeY = (u16)ProfileGetUint(profile, section, u"DefSize", 0, 1);
        form.scaleMode = StrCmpI(ProfileGetString(profile, section, u"ScaleMode", u"", 0), u"contain") == 0
                             ? FRAME_FORM_SCALE_CONTAIN
                             : FRAME_FORM_SCALE_NONE;
        // The controls of this section are appended from here on in one run, which is what
        // firstControl and controlCount describe.
        const u32 first = std::min(s_ctlSpecs.Count(), (u32)FRAME_FORM_MAX_CONTROLS);
        form.firstControl = (u16)first;
        // A set, not a scan of the form's controls: a section may hold tens of thousands of keys.
        std::unordered_set<u32> controlHashes;

        HProfKeyEnum keys = ProfileKeyEnumCreate(profile, section);
        while (const wchar* key = ProfileKeyEnumNext(keys)) {
            if (!StrCmpI(key, u"DefSize") || !StrCmpI(key, u"ScaleMode"))
                continue;
            const u32 k = StrHashI(key);
            // The first key with a given hash wins. Lookup of a child goes by hash alone, so two
            // equal ones could not be told apart.
            if (controlHashes.count(k)) {
                LogMsgThrottled(LOG_ERROR, __FILE__, __LINE__,
                                u"Frame: Control key '%s' in form '%s' hashes to the same value as another key in "
                                u"the same section.",
                                key, section);
                continue;
            }
            if (s_ctlSpecs.Count() >= FRAME_FORM_MAX_CONTROLS) {
                LogMsgThrottled(LOG_ERROR, __FILE__, __LINE__,
                                u"Frame: Too many form controls; '%s' in form '%s' is dropped", key, section);
                continue;
            }
            controlHashes.insert(k);
            CtlSpec spec = {};
            spec.nameHash = k;
            spec.formHash = h;
            // The fields of a control's value are x, y, width, height, letters, default width and
            // default height, numbered from 0.
            spec.flags = FlagsFromLetters(ProfileGetString(profile, section, key, u"", 4));
            // Far-edge anchoring, stretching and the plain centre offset all subtract the design
            // size, so it can't be zero for them. The message is only a warning: the control is
            // still added.
            if (!(spec.flags & FORM_SCREEN)) {
                if ((spec.flags & (FORM_LEFT | FORM_RIGHT)) != FORM_LEFT && !form.defSizeX)
                    LogMsgThrottled(LOG_ERROR, __FILE__, __LINE__,
                                    u"Control '%s' in form '%s' requires a non-zero 'DefSize' width value", key,
                                    section);
                if ((spec.flags & (FORM_TOP | FORM_BOTTOM)) != FORM_TOP && !form.defSizeY)
                    LogMsgThrottled(LOG_ERROR, __FILE__, __LINE__,
                                    u"Control '%s' in form '%s' requires a non-zero 'DefSize' height value", key,
                                    section);
            }
            spec.x = (i16)ProfileGetInt(profile, section, key, 0, 0);
            spec.y = (i16)ProfileGetInt(profile, section, key, 0, 1);
            spec.width = (u16)ProfileGetUint(profile, section, key, 0, 2);
            spec.height = (u16)ProfileGetUint(profile, section, key, 0, 3);
            spec.defWidth = (u16)ProfileGetUint(profile, section, key, 0, 5);
            spec.defHeight = (u16)ProfileGetUint(profile, section, key, 0, 6);
            s_ctlSpecs.Add(spec);
        }
        HandleClose(keys);
        form.controlCount = (u16)(s_ctlSpecs.Count() - first);
        s_dlgSpecs.Insert(at, form);
    }
    HandleClose(sections);
    HandleClose(profile);
}

void FrameUnloadForms() {
    s_dlgSpecs.Clear();
    s_ctlSpecs.Clear();
}

// Binds the form's controls to children that exist now; one created later stays unbound until the
// form is applied again. Frame id 0 means the root. An unknown form changes nothing, so an earlier
// binding remains.
void FrameApplyForm(FrameId frameId, const wchar* formName) {
    ASSERTMSG(formName, "formName");
    Frame* frame = frameId ? FrameFromId(frameId) : FrameGetRoot();
    const u32 h = StrHashI(formName);
    const DlgSpec* form = FindForm(h);
    if (!form)
        return;
    frame->form.formHash = (i32)h;
    const u32 first = form->firstControl;
    const u32 count = form->controlCount;
    for (u32 i = first; i < first + count; ++i) {
        const CtlSpec& spec = s_ctlSpecs[i];
        // Controls from code are matched by child code, those from a file by the hash of the
        // child's name.
        CRelation* child = (spec.flags & FORM_FROM_CODE) ? frame->relation.FindChild(spec.nameHash)
                                                         : frame->relation.FindChildByName(spec.nameHash);
        if (!child)
            continue;
        Frame* childFrame = child->GetFrame();
        childFrame->form.controlSpec = (i32)i;
        // Queued because the new binding can change the child's size and position.
        childFrame->rect.Queue();
    }
}

// Adds the form only if its name is new, then applies whatever is stored under that name. A form
// file loaded earlier therefore takes precedence over the controls passed here.
void FrameRegisterForm(FrameId frameId, const wchar* formName, const u32 defSize[2], u32 controlCount,
                       const FrameFormControl* controls) {
    ASSERTMSG(formName, "formName");
    ASSERTMSG(defSize, "defSize");
    ASSERTMSG(controlCount, "formControlCount");
    ASSERTMSG(controls, "formControls");
    const u32 h = StrHashI(formName);
    const u32 at = LowerBound(h);
    if ((at == s_dlgSpecs.Count() || s_dlgSpecs[at].nameHash != h) && FormFits(formName, controlCount)) {
        // Forms from code are never scaled; their controls follow the anchoring flags only.
        DlgSpec form = {h, (u16)defSize[0], (u16)defSize[1], (u16)s_ctlSpecs.Count(), (u16)controlCount,
                        FRAME_FORM_SCALE_NONE};
        for (u32 i = 0; i < controlCount; ++i) {
            const FrameFormControl& c = controls[i];
            s_ctlSpecs.Add({c.childCode, h, c.flags | FORM_FROM_CODE, (i16)c.x, (i16)c.y, (u16)c.width,
                            (u16)c.height, (u16)c.defWidth, (u16)c.defHeight});
        }
        s_dlgSpecs.Insert(at, form);
    }
    // If the form was dropped for lack of room, this finds no form and returns without binding.
    FrameApplyForm(frameId, formName);
}
