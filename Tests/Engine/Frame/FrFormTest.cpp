// Forms: reading a form file, binding children and the sizes and positions
// the layout takes from their controls.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FrRecorder.h"
#include "FrRectLocal.h"

namespace frtest {
namespace {

// Form tables only grow: every test uses form names of its own.
std::u16string WriteFormFile(const char* name, const std::u16string& text) {
    const char* root = std::getenv("XDG_DATA_HOME");
    const std::string path = std::string(root ? root : "/tmp") + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_TRUE(file);
    const std::u16string bom = u"\xFEFF" + text;
    for (char16_t ch : bom) {
        const unsigned char bytes[2] = {(unsigned char)(ch & 0xff), (unsigned char)(ch >> 8)};
        std::fwrite(bytes, 1, 2, file);
    }
    std::fclose(file);
    return std::u16string(path.begin(), path.end());
}

class FrForm : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        const u32 screen[2] = {1024, 768};
        FrameSetScreenSize(screen, 1.0f);
        FrameRelayoutAll();
        FrameLayoutPass();
        proc = Named<0>("P");
        parent = FrameCreate(0, 0, 1, proc, nullptr, nullptr);
        FramePlace(parent, {100, 50}, {500, 400});
    }
    FrameId Child(u32 code, const wchar* name) { return FrameCreate(parent, 0, code, proc, nullptr, name); }
    // The control's size and position (y down from the parent's top) in a W x H parent.
    static void Control(FrameId id, float W, float H, FramePoint* size, FramePoint* pos) {
        Frame* frame = FrameFromId(id);
        *size = FrFormGetSize(frame, {W, H});
        ASSERT_TRUE(FrFormGetPosition(frame, {0, 0}, {W, H}, *size, pos));
    }

    FrameProc proc = nullptr;
    FrameId parent = 0;
};

TEST_F(FrForm, ControlsFollowTheirAnchoringLetters) {
    const std::u16string path = WriteFormFile("Anchors.ini",
                                              u"[Anchors]\n"
                                              u"DefSize = 400, 300\n"
                                              u"Ok = 10, 20, 100, 30, RB\n"
                                              u"Wide = 10, 20, 100, 30, lr\n"
                                              u"Tall = 10, 20, 100, 30, TB, 7, 8\n"
                                              u"Mid = 10, 20, 100, 30, HV\n"
                                              u"Free = 10, 20, 100, 30\n"
                                              u"[AnchorsScaled]\n"
                                              u"DefSize = 400, 300\n"
                                              u"ScaleMode = CONTAIN\n"
                                              u"Ok = 10, 20, 100, 30, L\n");
    FrameLoadFormFile(path.c_str());
    struct Case {
        const wchar* name;
        FramePoint parentDims, size, pos;
    };
    const Case cases[] = {
        {u"Ok", {500, 400}, {100, 30}, {110, 120}},  // right and bottom gaps kept
        {u"Ok", {400, 300}, {100, 30}, {10, 20}},    // the design size itself
        {u"Wide", {500, 400}, {200, 30}, {10, 70}},  // stretched; vertically kept from the centre
        {u"Wide", {50, 400}, {1, 30}, {10, 70}},     // never below 1
        {u"Tall", {500, 400}, {100, 130}, {60, 20}},
        {u"Mid", {500, 400}, {100, 30}, {210, 205}},  // centred, then offset
        {u"Free", {500, 400}, {100, 30}, {60, 70}},   // keeps its offset from the design centre
    };
    u32 code = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + StrLen(c.name)) + " " + std::to_string(c.parentDims.x));
        const FrameId child = Child(code++, c.name);
        FrameApplyForm(parent, u"anchors");
        FramePoint size, pos;
        Control(child, c.parentDims.x, c.parentDims.y, &size, &pos);
        EXPECT_EQ(size.x, c.size.x);
        EXPECT_EQ(size.y, c.size.y);
        EXPECT_EQ(pos.x, c.pos.x);
        EXPECT_EQ(pos.y, c.pos.y);
        FrameDestroy(child);
    }
    const FrameId tall = Child(50, u"TALL");
    FrameApplyForm(parent, u"Anchors");
    i16 def[2];
    FrameGetDefSize(tall, def);
    EXPECT_EQ(def[0], 7);
    EXPECT_EQ(def[1], 8);

    // A "contain" form scales the design to fit and centres it.
    const FrameId scaled = FrameCreate(0, 0, 2, proc, nullptr, nullptr);
    const FrameId ok = FrameCreate(scaled, 0, 1, proc, nullptr, u"ok");
    FrameApplyForm(scaled, u"AnchorsScaled");
    FramePoint size, pos;
    Control(ok, 800, 300, &size, &pos);  // s = 1: unscaled
    EXPECT_EQ(pos.x, 10);
    EXPECT_EQ(size.x, 100);
    Control(ok, 800, 450, &size, &pos);  // s = 1.5
    EXPECT_EQ(pos.x, 115);
    EXPECT_EQ(pos.y, 30);
    EXPECT_EQ(size.x, 150);
    EXPECT_EQ(size.y, 45);
    EXPECT_EQ(FrFormGetDesignSize(FrameFromId(scaled)).x, 400);
}

TEST_F(FrForm, TheLayoutPlacesBoundChildren) {
    FrameLoadFormFile(WriteFormFile("Layout.ini", u"[LayoutForm]\nDefSize=400,300\nOk=10,20,100,30,RB\n").c_str());
    const FrameId ok = Child(1, u"Ok");
    const FrameId unbound = Child(2, u"Other");
    FrameApplyForm(parent, u"LayoutForm");
    FrameLayoutPass();
    // Parent client {100, 50, 600, 450}; form y counts down from its top.
    ExpectRect(FrameGetFrameRect(ok), 210, 450 - 120 - 30, 310, 450 - 120);
    EXPECT_EQ(FrameFromId(unbound)->form.controlSpec, -1);
    EXPECT_EQ(FrameFromId(parent)->form.formHash, (i32)StrHashI(u"layoutform"));

    // Unknown names bind nothing.
    const FrameId other = FrameCreate(0, 0, 3, proc, nullptr, nullptr);
    FrameApplyForm(other, u"NoSuchForm");
    EXPECT_EQ(FrameFromId(other)->form.formHash, -1);
}

TEST_F(FrForm, BadEntriesAreDroppedOrKeptWithALogLine) {
    FrameLoadFormFile(WriteFormFile("Bad.ini",
                                    u"[BadNoSize]\nCtl = 5, 6, 10, 10, R\n"
                                    u"[BadDup]\nDefSize = 100, 100\nKey = 1, 1, 1, 1, L\nKEY = 2, 2, 2, 2, L\n"
                                    u"[badnosize]\nCtl = 9, 9, 9, 9\n"
                                    u"[BadJunk]\nDefSize = x, -1\nCtl = junk, 1, 1, 1, ?!\n")
                          .c_str());
    FrameLoadFormFile(u"/no/such/form/file.ini");  // logged, nothing else

    // The profile already merges sections and keys that differ only in case
    // (the later value wins), so the form sees one of each.
    const FrameId ctl = Child(1, u"Ctl");
    FrameApplyForm(parent, u"BadNoSize");
    FramePoint size, pos;
    Control(ctl, 0, 0, &size, &pos);  // the control remains despite the warning
    EXPECT_EQ(size.x, 9);
    EXPECT_EQ(pos.y, 9);

    const FrameId key = Child(2, u"key");
    FrameApplyForm(parent, u"BadDup");
    Control(key, 100, 100, &size, &pos);
    EXPECT_EQ(pos.x, 2);

    FrameApplyForm(parent, u"BadJunk");
    Control(ctl, 100, 100, &size, &pos);
    EXPECT_EQ(size.x, 1);
    FrameLayoutPass();  // junk numbers lay out like any others
}

TEST_F(FrForm, FormsFromCodeBindByChildCode) {
    const FrameId a = Child(7, nullptr);
    const u32 defSize[2] = {400, 300};
    const FrameFormControl controls[] = {{7, 10, 20, 100, 30, 0x5 /* R B */, 0, 0}};
    FrameRegisterForm(parent, u"CodeForm", defSize, 1, controls);
    FramePoint size, pos;
    Control(a, 500, 400, &size, &pos);
    EXPECT_EQ(pos.x, 110);
    EXPECT_EQ(pos.y, 120);
    // A second registration of the name keeps the first form.
    const FrameFormControl other[] = {{7, 0, 0, 1, 1, 0x2, 0, 0}};
    FrameRegisterForm(parent, u"codeform", defSize, 1, other);
    Control(a, 500, 400, &size, &pos);
    EXPECT_EQ(pos.x, 110);
    EXPECT_DEATH(FrameRegisterForm(parent, u"Empty", defSize, 0, controls), "formControlCount");
    EXPECT_DEATH(FrameApplyForm(parent, nullptr), "formName");
}

}  // namespace
}  // namespace frtest
