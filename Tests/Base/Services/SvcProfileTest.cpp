/*
 * Tests the profile service, which reads, changes and saves INI-like files of sections, keys and
 * numbered value slots. Most tests write bytes to a file, load it into a profile and compare Dump,
 * a one-line text of its contents, with the expected text. Others save a profile and check the
 * bytes on disk or load them again. Error and warning lines are checked through SvcLogCapture.
 * Saving finishes in the background, so bytes on disk are read through ReadBytes, which waits.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Base/Os/OsTestFifo.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlRandom.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Rtl/RtlTestFatal.h"
#include "Base/Services/Services.h"
#include "SvcTestLog.h"
#include "TestFile.h"

namespace {

// LeBom and BeBom start with a byte order mark. Le, Be and Utf8 have none, so the reader has to
// tell them apart by the bytes alone.
enum class Enc { LeBom, BeBom, Le, Be, Utf8 };

std::string Narrow(const std::u16string& text) {
    std::string out;
    for (char16_t ch : text)
        out += (char)ch;
    return out;
}

// Each byte of the path becomes one unit, so Narrow gives the same path back for the standard
// streams and the OS calls.
std::u16string TestPath(const std::string& name) {
    const char* root = std::getenv("XDG_DATA_HOME");
    const std::string path = std::string(root ? root : "/tmp") + "/" + name;
    return std::u16string(path.begin(), path.end());
}

// The bytes on disk once the file layer has written them: saving returns
// while the write is on its way, and the path is in use until it is done.
std::string ReadBytes(const std::u16string& path) {
    // At most 5000 tries with 1 ms between them; after that the file is read as it is.
    for (int i = 0; i < 5000; ++i) {
        u32 error = 0;
        // The open is only a probe for the error code. A successful one is released at once so
        // that it does not hold the file itself.
        ExeFileArchive* probe =
            ExeFileArchiveOpen(path.c_str(), FILE_OPEN_READ_ONLY, ExeFileArchiveOpenParams{&error, nullptr});
        if (probe)
            ExeFileArchiveRelease(probe);
        // Anything but "in use" ends the wait, a missing file included, so a failed save does not
        // cost the full time.
        if (error != FILE_ERROR_IN_USE)
            break;
        ExeSleep(1);
    }
    return TestReadFile(Narrow(path));
}

// The stream closes when the function returns, so the bytes can be loaded right after the call.
void WriteBytes(const std::u16string& path, const std::string& bytes) {
    std::ofstream file(Narrow(path), std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), (std::streamsize)bytes.size());
}

// text holds no mark; the encoding adds it where it has one.
std::string Encode(const std::u16string& text, Enc enc) {
    std::string out;
    if (enc == Enc::Utf8) {
        // A UTF-16 unit takes at most 3 bytes in UTF-8 (a surrogate pair takes 4 for its two
        // units), and one more holds the terminator.
        std::vector<char> utf8(text.size() * 3 + 1);
        StrToUtf8(utf8.data(), text.c_str(), (unsigned)utf8.size());
        // The string is built up to the first zero, so a zero character inside the text ends the
        // UTF-8 form, while the 16-bit forms below carry it along.
        return utf8.data();
    }
    const bool big = enc == Enc::BeBom || enc == Enc::Be;
    std::u16string units = text;
    // The mark goes in as an ordinary unit before the split into bytes, so it comes out as FF FE
    // or FE FF with the order of the rest.
    if (enc == Enc::LeBom || enc == Enc::BeBom)
        units.insert(units.begin(), u'\xFEFF');
    for (char16_t ch : units) {
        const char lo = (char)(ch & 0xFF), hi = (char)(ch >> 8);
        out += big ? hi : lo;
        out += big ? lo : hi;
    }
    return out;
}

// Counts the files Load has written, giving each its own name, so no load meets a file still in
// use by an earlier one.
int s_fileNumber;

// The caller closes the returned handle. A file that is refused fails the test here, so callers
// need not check for it.
HProfile Load(const std::string& bytes) {
    const std::u16string path = TestPath("Profile" + std::to_string(++s_fileNumber) + ".ini");
    WriteBytes(path, bytes);
    HProfile profile = ProfileCreate();
    EXPECT_TRUE(ProfileAddFile(profile, path.c_str()));
    return profile;
}

HProfile LoadText(const std::u16string& text, Enc enc = Enc::LeBom) {
    return Load(Encode(text, enc));
}

// Sections, keys and slots in order: [s]k=a|b|<empty>|...
std::u16string Dump(HProfile profile) {
    std::u16string out;
    // The enumerators give names in the order they were first met, which makes the dump comparable
    // as plain text.
    HProfSectionEnum sections = ProfileSectionEnumCreate(profile);
    while (const wchar* section = ProfileSectionEnumNext(sections)) {
        out += u"[" + std::u16string(section) + u"]";
        HProfKeyEnum keys = ProfileKeyEnumCreate(profile, section);
        while (const wchar* key = ProfileKeyEnumNext(keys)) {
            out += std::u16string(key) + u"=";
            const u32 count = ProfileGetValueCount(profile, section, key);
            for (u32 i = 0; i < count; ++i) {
                out += i ? u"|" : u"";
                // The default stands in for a slot without a string, so "a,,b" shows its gap as
                // a|<empty>|b.
                out += ProfileGetString(profile, section, key, u"<empty>", i);
            }
            out += u";";
        }
        HandleClose(keys);
    }
    HandleClose(sections);
    return out;
}

std::string Show(const std::u16string& text) {
    return Narrow(text);
}

}  // namespace

TEST(SvcProfile, ParsesTheFormat) {
    // Some pairs differ in one detail. An empty slot counts in the middle ("a,,b") but not after a
    // last comma ("a,"). A semicolon starts a comment after a blank ("a ;b") but belongs to the
    // value without one ("a;b"). An unclosed section name counts when a line end follows ("[open")
    // but not at the end of the file ("[t").
    struct Case {
        std::u16string text;
        std::u16string dump;
    } cases[] = {
        {u"", u""},
        {u"k=", u"[]k=;"},
        {u"k=a,,b", u"[]k=a|<empty>|b;"},
        {u"k=a,\r\n", u"[]k=a;"},
        {u"k = \"  a, b \"  , c\r\n", u"[]k=  a, b |c;"},
        {u"k=a ;b\nm=a;b\n", u"[]k=a;m=a;b;"},
        {u"; comment\n  [ My Sec ]\n k  =  v1 , v2 ;x\n", u"[ My Sec ]k=v1|v2;"},
        {u"[open\nk=v\n", u"[open]k=v;"},
        {u"[s]k=v\n", u"[s]k=v;"},
        {u"top=1\n[]\nnext=2\n", u"[]top=1;next=2;"},
        {u"[Sec]\na=1\n[SEC]\nA=2,3\n", u"[Sec]a=2|3;"},
        {u"k=a  ", u"[]k=a  ;"},
        {u"k=\"line\r\nbreak\"\r\n", u"[]k=line\nbreak;"},
        {u"\r\r\n\n k\r\n", u"[]k=;"},
        {u"k\t ;note\n", u"[]k=;"},
        {u"[s]\n[t", u"[s]"},
        {u"k=x\0ignored=1", u"[]k=x;"},
        {u"k=\u00e9\u4e00", u"[]k=\u00e9\u4e00;"},
    };
    // Names match without regard to case and keep their first spelling: in the [Sec] case the
    // second section replaces slot 0 of "a" and adds slot 1, giving [Sec]a=2|3.
    for (const Case& c : cases) {
        HProfile profile = LoadText(c.text);
        EXPECT_EQ(Show(Dump(profile)), Show(c.dump)) << Show(c.text);
        HandleClose(profile);
    }
}

TEST(SvcProfile, LaterFilesOverrideEarlierOnes) {
    HProfile profile = LoadText(u"[s]\nk=a,b,c\nold=1\n");
    const std::u16string path = TestPath("Second.ini");
    WriteBytes(path, Encode(u"[S]\nK=x\nnew=2\n", Enc::BeBom));
    EXPECT_TRUE(ProfileAddFile(profile, path.c_str()));
    // A missing file returns false and leaves the profile as it was, which the dump below
    // confirms.
    EXPECT_FALSE(ProfileAddFile(profile, TestPath("Missing.ini").c_str()));
    // Overriding works slot by slot: K=x replaces slot 0 of k, while b and c from the first file
    // stay.
    EXPECT_EQ(Show(Dump(profile)), "[s]k=x|b|c;old=1;new=2;");
    HandleClose(profile);
}

TEST(SvcProfile, FifoOrFolderIsRefusedAtOnceAndKeepsWhatWasLoaded) {
    // Opening a FIFO for reading normally blocks until a writer appears, so a loader that just
    // opened the path would hang here.
    const std::u16string fifo = TestPath("Fifo.ini");
    MakeFifo(Narrow(fifo));
    const std::u16string folder = TestPath("Folder.ini");
    mkdir(Narrow(folder).c_str(), 0700);
    for (const std::u16string& path : {fifo, folder}) {
        SCOPED_TRACE(Narrow(path));
        // A new capture for each path, so the single error line counted below belongs to this
        // path.
        SvcLogCapture log;
        HProfile profile = LoadText(u"[s]\nk=kept\n");
        EXPECT_TRUE(ReturnsWithoutWaiting(Narrow(fifo), [&] { EXPECT_FALSE(ProfileAddFile(profile, path.c_str())); }))
            << "waited on a FIFO";
        EXPECT_EQ(1u, log.Count(u"is not a regular file", LOG_ERROR));
        EXPECT_EQ(Show(Dump(profile)), "[s]k=kept;");
        HandleClose(profile);
    }
}

TEST(SvcProfile, NumbersAndTheirLogLines) {
    SvcLogCapture log;
    // Numbers follow the C prefixes: 0x1F is 31 and 010 is octal, 8. Blanks after a number are
    // accepted.
    HProfile profile = LoadText(u"[n]\nhex=0x1F\noct=010\nneg=-5\nbad=abc\ntrail=12ab\nspace=7 \t\nf=2.5e1\nlist=1,,3\n");
    EXPECT_EQ(ProfileGetUint(profile, u"n", u"hex", 0, 0), 31u);
    EXPECT_EQ(ProfileGetInt(profile, u"n", u"oct", 0, 0), 8);
    EXPECT_EQ(ProfileGetInt(profile, u"n", u"neg", 0, 0), -5);
    // A negative number read as unsigned wraps, 2^32 - 5, and is not logged.
    EXPECT_EQ(ProfileGetUint(profile, u"n", u"neg", 0, 0), 0xFFFFFFFBu);
    EXPECT_EQ(ProfileGetInt(profile, u"N", u"SPACE", 0, 0), 7);
    EXPECT_FLOAT_EQ(ProfileGetFloat(profile, u"n", u"f", 0, 0), 25.0f);
    EXPECT_EQ(log.Total(), 0u);

    // An absent key or a slot past the end of the list is a normal case: the default comes back
    // and nothing is logged.
    EXPECT_EQ(ProfileGetInt(profile, u"n", u"missing", 42, 0), 42);
    EXPECT_EQ(ProfileGetInt(profile, u"n", u"list", 42, 5), 42);
    EXPECT_EQ(log.Total(), 0u);

    // A string that is there but is no number also gives the default, this time with an error line
    // naming section, key and text.
    EXPECT_EQ(ProfileGetInt(profile, u"n", u"bad", 42, 0), 42);
    EXPECT_EQ(log.Count(u"The profile string [n]:bad:'abc' is not a valid integer.", LOG_ERROR), 1u);
    // Slot 1 of "1,,3" exists with an empty string, so unlike slot 5 above it is logged.
    EXPECT_EQ(ProfileGetUint(profile, u"n", u"list", 9, 1), 9u);  // an empty string
    EXPECT_EQ(log.Count(u"The profile string [n]:list:'' is not a valid unsigned integer.", LOG_ERROR), 1u);
    EXPECT_EQ(ProfileGetFloat(profile, u"n", u"bad", 1.5f, 0), 1.5f);
    EXPECT_EQ(log.Count(u"is not a valid float.", LOG_ERROR), 1u);
    EXPECT_EQ(ProfileGetString(profile, u"n", u"list", u"def", 1), std::u16string(u"def"));

    // Digits followed by other text still count: the result is 12, not the default, and the line
    // is logged as LOG_PERF instead of LOG_ERROR.
    EXPECT_EQ(ProfileGetUint(profile, u"n", u"trail", 0, 0), 12u);
    EXPECT_EQ(log.Count(u"The profile string [n]:trail:'12ab' contains trailing non-whitespace characters.",
                        LOG_PERF),
              1u);
    HandleClose(profile);
}

TEST(SvcProfile, SettersAndSaveLayout) {
    HProfile profile = ProfileCreate();
    ProfileSetString(profile, u"", u"top", u"t", 0);
    ProfileSetString(profile, u"Prefs", u"name", u"a,b", 0);
    // Setting slot 2 of a new key creates slots 0 and 1 as empty ones, hence the count of 3.
    ProfileSetUint(profile, u"Prefs", u"count", 4000000000u, 2);
    // Finds the existing section and key despite the case, so it adds slot 1 to "name" and the
    // saved file keeps the first spelling.
    ProfileSetString(profile, u"PREFS", u"Name", u"z", 1);
    EXPECT_EQ(ProfileGetValueCount(profile, u"prefs", u"count"), 3u);
    const std::u16string path = TestPath("Saved.ini");
    ASSERT_TRUE(ProfileSave(profile, path.c_str()));
    HandleClose(profile);

    // Empty slots are saved as bare commas, a value with a comma is quoted, and a blank line
    // follows each section, the last one too.
    const std::u16string expected =
        u"[]\r\ntop=t\r\n\r\n[Prefs]\r\nname=\"a,b\",z\r\ncount=,,4000000000\r\n\r\n";
    EXPECT_EQ(ReadBytes(path), Encode(expected, Enc::LeBom));

    // Values the reader would split, cut or trim are quoted, and come back whole.
    profile = ProfileCreate();
    ASSERT_TRUE(ProfileAddFile(profile, path.c_str()));
    EXPECT_EQ(Show(Dump(profile)), "[]top=t;[Prefs]name=a,b|z;count=<empty>|<empty>|4000000000;");
    for (const char16_t* value : {u"x ;y", u" lead", u"trail ", u"two\nlines", u"a;b"}) {
        ProfileSetString(profile, u"Q", u"v", value, 0);
        ASSERT_TRUE(ProfileSave(profile, path.c_str()));
        // No ReadBytes stands between the save and this load, so the load itself has to get the
        // new contents while the write may be on its way.
        HProfile back = ProfileCreate();
        ASSERT_TRUE(ProfileAddFile(back, path.c_str()));
        EXPECT_EQ(std::u16string(ProfileGetString(back, u"Q", u"v", u"", 0)), value);
        HandleClose(back);
    }
    // Long names and values are written whole.
    const std::u16string longValue(5000, u'v'), longName(4200, u'N');
    ProfileSetString(profile, longName.c_str(), longName.c_str(), longValue.c_str(), 0);
    // A short key after the long one shows that the reader finds its place again behind the long
    // line.
    ProfileSetString(profile, longName.c_str(), u"after", u"1", 0);
    ASSERT_TRUE(ProfileSave(profile, path.c_str()));
    HProfile reread = ProfileCreate();
    ASSERT_TRUE(ProfileAddFile(reread, path.c_str()));
    EXPECT_EQ(std::u16string(ProfileGetString(reread, longName.c_str(), longName.c_str(), u"", 0)), longValue);
    EXPECT_EQ(ProfileGetInt(reread, longName.c_str(), u"after", 0, 0), 1);
    HandleClose(reread);
    // As the write happens later, a save into a missing folder may return either result; what must
    // not happen is success with bytes on disk. ReadBytes runs only if the save returned true.
    EXPECT_FALSE(ProfileSave(profile, TestPath("NoSuchDir/x.ini").c_str()) &&
                 !ReadBytes(TestPath("NoSuchDir/x.ini")).empty());
    HandleClose(profile);
}

TEST(SvcProfile, RandomProfilesRoundTripInEveryEncoding) {
    RandomSeed(0xF11E, 0x1234);
    // Value characters: anything but the format's own (",\";[]=") and blanks at the ends.
    const std::u16string alphabet = u"abcXYZ019_-+./:!?#\u00e9\u00df\u4e00\u9fa5\uac00 \t";
    // For names, the choice leaves out the last two characters of the alphabet, the space and the
    // tab. The result may be empty, so callers put a letter in front.
    auto randomText = [&](u32 minLength, bool name) {
        std::u16string text;
        const u32 length = RandomRange(minLength, 12);
        for (u32 i = 0; i < length; ++i)
            text += alphabet[RandomRange(0, (u32)alphabet.size() - (name ? 2 : 0))];
        while (!text.empty() && (text.back() == u' ' || text.back() == u'\t'))
            text.pop_back();
        while (!text.empty() && (text.front() == u' ' || text.front() == u'\t'))
            text.erase(text.begin());
        return text;
    };
    for (int round = 0; round < 20; ++round) {
        HProfile profile = ProfileCreate();
        const u32 sections = RandomRange(1, 5);
        for (u32 s = 0; s < sections; ++s) {
            // The digit keeps the sections of one round apart whatever the random part is.
            const std::u16string section = u"S" + std::u16string(1, (char16_t)(u'0' + s)) + randomText(0, true);
            const u32 keys = RandomRange(1, 6);
            for (u32 k = 0; k < keys; ++k) {
                // Two keys may come out equal, and then the later values overwrite slots. The
                // comparison below starts from a dump of the profile, not from these inputs, so
                // that does no harm.
                const std::u16string key = u"k" + randomText(0, true);
                const u32 values = RandomRange(1, 4);
                for (u32 v = 0; v < values; ++v)
                    ProfileSetString(profile, section.c_str(), key.c_str(), (u"v" + randomText(0, false)).c_str(),
                                     v);
            }
        }
        const std::u16string original = Dump(profile);
        const std::u16string path = TestPath("Round.ini");
        ASSERT_TRUE(ProfileSave(profile, path.c_str()));
        HandleClose(profile);

        const std::string saved = ReadBytes(path);
        ASSERT_GE(saved.size(), 2u);
        ASSERT_EQ(saved.substr(0, 2), "\xFF\xFE");
        std::u16string text;
        // Starts behind the mark, because Encode adds one where the encoding has it. The low byte
        // comes first: 00 4E gives 0x4E00.
        for (size_t i = 2; i + 1 < saved.size(); i += 2)
            text += (char16_t)((u8)saved[i] | (u8)saved[i + 1] << 8);
        for (Enc enc : {Enc::LeBom, Enc::BeBom, Enc::Le, Enc::Be, Enc::Utf8}) {
            // The text is the one the service saved itself, so each encoding has to give back the
            // same profile.
            HProfile loaded = LoadText(text, enc);
            ASSERT_EQ(Show(Dump(loaded)), Show(original)) << "encoding " << (int)enc;
            HandleClose(loaded);
        }
    }
}

TEST(SvcProfile, MalformedFilesAreRejectedOrParsedSafely) {
    // Load expects ProfileAddFile to succeed, so an empty file and a lone mark count as loaded,
    // with no contents.
    HProfile empty = Load("");
    EXPECT_EQ(Show(Dump(empty)), "");
    HandleClose(empty);
    HProfile markOnly = Load("\xFF\xFE");
    EXPECT_EQ(Show(Dump(markOnly)), "");
    HandleClose(markOnly);
    // The byte left over after the last full unit is dropped.
    HProfile oddBytes = Load(Encode(u"[s]\nk=v", Enc::LeBom) + "\x41");
    EXPECT_EQ(Show(Dump(oddBytes)), "[s]k=v;");
    HandleClose(oddBytes);

    // Random bytes and random mixes of the format's characters never crash.
    const char16_t pieces[] = {u'[', u']', u'=', u',', u'"', u';', u' ', u'\t', u'\r', u'\n', u'a', u'B', 0};
    for (int i = 0; i < 300; ++i) {
        std::string bytes;
        // Odd rounds use raw bytes, even rounds the format's own characters, which get deeper into
        // the parser.
        if (i % 2) {
            const u32 length = RandomRange(0, 200);
            for (u32 j = 0; j < length; ++j)
                bytes += (char)RandomGet();
        } else {
            std::u16string text;
            const u32 length = RandomRange(0, 120);
            for (u32 j = 0; j < length; ++j)
                text += pieces[RandomRange(0, arrsize(pieces))];
            // i is even here, so i / 2 % 5 runs through all five encodings in turn.
            bytes = Encode(text, (Enc)(i / 2 % 5));
        }
        // Only the load has an expected result; the calls after it walk the contents to show that
        // they can be read.
        HProfile fuzz = Load(bytes);
        Dump(fuzz);
        ProfileGetInt(fuzz, u"", u"a", 0, 0);
        HandleClose(fuzz);
    }
}

TEST(SvcProfile, FilesStopAtTheLimits) {
    // Builds numbered lines: lines("[s", 2, "]\n") is "[s0]\n[s1]\n", so no two names are equal.
    auto lines = [](const std::string& before, u32 count, const std::string& after) {
        std::string text;
        for (u32 i = 0; i < count; ++i)
            text += before + std::to_string(i) + after;
        return text;
    };
    // The profile holds one section, key and value before each file.
    struct Case {
        // The [keep] section already takes one of each, so a file with the maximum less one just
        // fits. A last comma adds no slot, so n commas make n values; with the one of "k", the
        // maximum less one commas reach the limit. "[big]\n" is 6 bytes, which the blanks are
        // reduced by.
        const char* what;
        std::string bytes;
        u32 sections, keys, values;
        const char16_t* logged;  // null: nothing
    } cases[] = {
        {"sections fit", lines("[s", PROFILE_MAX_SECTIONS - 1, "]\n"), PROFILE_MAX_SECTIONS, 1, 1, nullptr},
        {"one section more", lines("[s", PROFILE_MAX_SECTIONS, "]\n"), PROFILE_MAX_SECTIONS, 1, 1,
         u"Profile: A file would make more than 65536 sections; the rest of it is ignored"},
        {"keys fit", "[keep]\n" + lines("k", PROFILE_MAX_KEYS - 1, "\n"), 1, PROFILE_MAX_KEYS, 1, nullptr},
        {"one key more", "[keep]\n" + lines("k", PROFILE_MAX_KEYS, "\n"), 1, PROFILE_MAX_KEYS, 1,
         u"Profile: A file would make more than 131072 keys; the rest of it is ignored"},
        {"values fit", "[keep]\nv=" + std::string(PROFILE_MAX_VALUES - 1, ','), 1, 2, PROFILE_MAX_VALUES, nullptr},
        {"one value more", "[keep]\nv=" + std::string(PROFILE_MAX_VALUES, ','), 1, 2, PROFILE_MAX_VALUES,
         u"Profile: A file would make more than 1048576 values; the rest of it is ignored"},
        {"largest file", "[big]\n" + std::string(PROFILE_MAX_FILE_BYTES - 6, ' '), 2, 1, 1, nullptr},
        {"one byte more", "[big]\n" + std::string(PROFILE_MAX_FILE_BYTES - 5, ' '), 1, 1, 1,
         u"Profile: A file of 16777217 bytes is larger than 16777216 bytes; it is not read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HProfile profile = LoadText(u"[keep]\nk=v\n");
        const std::u16string path = TestPath("Limits.ini");
        WriteBytes(path, c.bytes);
        // Reaching a limit is no failure for the caller: the call returns true even for the file
        // that is too large to be read.
        ASSERT_TRUE(ProfileAddFile(profile, path.c_str()));
        SvcLogCapture log;
        u32 sections = 0, keys = 0, values = 0;
        HProfSectionEnum sectionEnum = ProfileSectionEnumCreate(profile);
        while (const wchar* section = ProfileSectionEnumNext(sectionEnum)) {
            ++sections;
            HProfKeyEnum keyEnum = ProfileKeyEnumCreate(profile, section);
            while (const wchar* key = ProfileKeyEnumNext(keyEnum)) {
                ++keys;
                values += ProfileGetValueCount(profile, section, key);
            }
            HandleClose(keyEnum);
        }
        HandleClose(sectionEnum);
        // A file that makes too many entries keeps those up to the limit, while a file over the
        // size limit adds nothing, not even its section.
        EXPECT_EQ(sections, c.sections);
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(log.Count(c.logged ? c.logged : u"Profile: ", LOG_ERROR), c.logged ? 1u : 0u);
        // What the profile held stays.
        EXPECT_EQ(Show(ProfileGetString(profile, u"keep", u"k", u"", 0)), "v");
        HandleClose(profile);
    }
}

TEST(SvcProfile, NamesThatOpenNothingAreRefused) {
    wchar idName[FILE_ID_PATH_CHARS];
    FileIdToPath(3, idName);
    // Short names in other scripts are OS paths, and an id name finds no archive here.
    for (const wchar* path : {u"\u6587\u4ef6", u"\u8868\u5355\u540d", (const wchar*)idName}) {
        HProfile profile = ProfileCreate();
        // The refusal shows in the return value, and the profile stays empty but usable.
        EXPECT_FALSE(ProfileAddFile(profile, path));
        EXPECT_EQ(Show(Dump(profile)), "");
        HandleClose(profile);
    }
}

TEST(SvcProfile, EnumeratorsKeepTheProfileAlive) {
    HProfile profile = LoadText(u"[a]\nx=1\ny=2\n[b]\n");
    HProfSectionEnum sections = ProfileSectionEnumCreate(profile);
    HProfKeyEnum keys = ProfileKeyEnumCreate(profile, u"A");
    // A missing section still gives an enumerator, which ends at once and has to be closed like
    // the others.
    HProfKeyEnum none = ProfileKeyEnumCreate(profile, u"missing");
    // The profile's own handle goes first; the names read below must stay valid through the
    // enumerators alone.
    HandleClose(profile);
    EXPECT_EQ(std::u16string(ProfileSectionEnumNext(sections)), u"a");
    EXPECT_EQ(std::u16string(ProfileSectionEnumNext(sections)), u"b");
    // The end is a null pointer, not an empty string, since "" is a valid section name.
    EXPECT_EQ(ProfileSectionEnumNext(sections), nullptr);
    EXPECT_EQ(std::u16string(ProfileKeyEnumNext(keys)), u"x");
    EXPECT_EQ(std::u16string(ProfileKeyEnumNext(keys)), u"y");
    EXPECT_EQ(ProfileKeyEnumNext(keys), nullptr);
    EXPECT_EQ(ProfileKeyEnumNext(none), nullptr);
    HandleClose(sections);
    HandleClose(keys);
    HandleClose(none);
}

TEST(SvcProfileDeathTest, ProgrammingErrorsAreFatal) {
    // The text must match the failed condition up to its line end, so "prof" below would not
    // accept "profile".
    EXPECT_FATAL(ProfileGetString(nullptr, u"s", u"k", u"", 0), "profile");
    EXPECT_FATAL(ProfileSave(nullptr, u"x"), "prof");
    // The profiles made in these statements exist only in the child process, which ends there, so
    // nothing closes them.
    EXPECT_FATAL(ProfileGetString(ProfileCreate(), nullptr, u"k", u"", 0), "sectionStr");
    EXPECT_FATAL(ProfileGetInt(ProfileCreate(), u"s", nullptr, 0, 0), "keyStr");
    EXPECT_FATAL(ProfileSetString(ProfileCreate(), u"s", u"k", nullptr, 0), "valuestr");
    EXPECT_FATAL(ProfileAddFile(ProfileCreate(), nullptr), "path");
    // A valid handle of another kind is refused just like a null one.
    EXPECT_FATAL(ProfileKeyEnumNext(ProfileCreate()), "enumerator");
}
