// The description texts of all 3,436 skills of the skill table, at ranks 0
// to 12, built as coded strings and decoded from cached string files, set
// against ICU's MessageFormat making the same strings from the same patterns
// (each pattern compiled once, as a window keeps its coded string): the three
// scaled numbers, the description, the attribute or title line and the type
// line around them. The patterns are synthetic; both sides read the same
// ones, and every text of one side is checked against the other's first.
#include <benchmark/benchmark.h>
#include <unicode/fmtable.h>
#include <unicode/locid.h>
#include <unicode/msgfmt.h>
#include <unicode/unistr.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include <unistd.h>

#include "BenchRatio.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Text/Text.h"
#include "Ov/Const/Const.h"
#include "Ov/Const/ConstTextId.h"
#include "Ov/Param/Param.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Game/Controls/GmInteract.h"
#include "Tools/StringFile/StringFile.h"

namespace {

// A text id splits into a file number and a record number: 97702 / 4096 is file 23, record 3494.
// The same value is given to the text system in Start, and the two must agree.
constexpr u32 STRINGS_PER_FILE = 4096;
// 262144 ids make 64 files of 4096 records.
constexpr u32 TEXT_IDS = 1u << 18;
constexpr u32 RANK_LOW = 0, RANK_HIGH = 12;
constexpr TextId TEXT_RANGE = 859, TEXT_TYPED = 876, TEXT_UNTYPED = 877, TEXT_ATTRIBUTE = 878, TEXT_TITLE = 97702;
constexpr TextId TEXT_GROWS = 99100;

// The patterns use one, two or three of the numbers, and one skips %str2%, so arguments have to be
// matched by number, not by order of appearance.
const char16_t* const DESCRIPTIONS[] = {
    u"Deals %str1% damage to target foe.",
    u"For %str2% seconds target ally gains %str1% armour and %str3% health each second.",
    u"You gain %str1% energy, and %str2% more for each foe near you.",
    u"Foes near you take %str1% damage and are slowed for %str3% seconds.",
};

// The patterns by text id: the frame, the ranges and the lines of the
// description, every skill's descriptions, the names its lines show.
std::map<u32, std::u16string> Patterns() {
    // The map is ordered because WriteStringFiles searches it by range. Where skills share a text
    // id, the last one's pattern stands, which is harmless as both sides read this finished map.
    std::map<u32, std::u16string> texts = {
        {CONST_TEXT_ID_EMPTY, u""},
        {CONST_TEXT_ID_UNKNOWN, u"-"},
        {CONST_TEXT_ID_NUMBER, u"%num1%"},
        {CONST_TEXT_ID_LITERAL, u"%str1%"},
        {TEXT_RANGE, u"%num1%...%num2%"},
        {TEXT_GROWS, u"<c=#8fff8f>%str1%</c>"},
        {TEXT_TYPED, u"%str1%. %str2%%str3%"},
        {TEXT_UNTYPED, u"%str1%%str2%"},
        {TEXT_ATTRIBUTE, u" Grows with %str1%."},
        {TEXT_TITLE, u" Grows with the %str1% rank."},
    };
    for (u32 id = 0; id < SKILLS; ++id) {
        const SkillData* skill = ConstSkillGet(id);
        // Skill 5 takes pattern 1 here and pattern 2 for its short description.
        texts[skill->descriptionText] = DESCRIPTIONS[id % std::size(DESCRIPTIONS)];
        texts[skill->shortDescriptionText] = DESCRIPTIONS[(id + 1) % std::size(DESCRIPTIONS)];
        for (u32 plain : {0u, 1u}) {
            const u32 type = GmSkGetTypeTextId(id, plain);
            // Only absent ids are filled in. The type can be CONST_TEXT_ID_EMPTY, whose empty text
            // must not become a "Kind" name.
            if (!texts.count(type)) {
                const std::string name = "Kind " + std::to_string(type);
                texts[type] = std::u16string(name.begin(), name.end());
            }
        }
        if (skill->attribute < CHAR_ATTRIB_NONE)
            texts[ConstAttribGetName(skill->attribute)] = u"Attribute " + std::u16string(1, u'A' + skill->attribute % 26);
        if (skill->title < CHAR_TITLE_NONE)
            texts[ConstTitleGetClientData(skill->title)->nameText] = u"Title " + std::u16string(1, u'A' + skill->title % 26);
    }
    return texts;
}

struct Files {
    std::vector<std::u16string> names;
    std::string folder;
};

// The string files of the patterns in a folder of their own; file i holds
// the ids i * STRINGS_PER_FILE on.
Files WriteStringFiles(const std::map<u32, std::u16string>& texts) {
    Files files;
    char folder[] = "/tmp/OvSkillTextBenchXXXXXX";
    // mkdtemp writes the final name into the array, which is why it is not a string literal. On
    // failure the returned list has no names, so no files are registered.
    if (!mkdtemp(folder))
        return files;
    files.folder = folder;
    for (u32 file = 0; file < TEXT_IDS / STRINGS_PER_FILE; ++file) {
        const std::string path = files.folder + "/" + std::to_string(file);
        // The name is added even when no file gets written below, so that position i in the list
        // remains file i.
        files.names.push_back(std::u16string(path.begin(), path.end()));
        // Finds the first text at or after the file's first id. File 1 covers 4096 to 8191, so if
        // that text has id 8192 or more, the file would be empty and is skipped.
        const auto first = texts.lower_bound(file * STRINGS_PER_FILE);
        if (first == texts.end() || first->first >= (file + 1) * STRINGS_PER_FILE)
            continue;
        std::vector<std::string> records;
        // Ids without a text still get an empty record, because a text is found by its position in
        // the file.
        for (u32 i = 0; i < STRINGS_PER_FILE; ++i) {
            const auto text = texts.find(file * STRINGS_PER_FILE + i);
            records.push_back(StringRecordPacked(text == texts.end() ? u"" : text->second));
        }
        const std::string bytes = StringFileJoin(records);
        if (FILE* out = std::fopen(path.c_str(), "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), out);
            std::fclose(out);
        }
    }
    return files;
}

// Some names never had a file, and removing those simply fails. The files go first because rmdir
// takes only an empty folder.
void RemoveFiles(const Files& files) {
    for (const std::u16string& name : files.names)
        std::remove(std::string(name.begin(), name.end()).c_str());
    rmdir(files.folder.c_str());
}

void OnDownload(u32) {}

// Each skill's text lands in its own slot, in whatever order the files come.
struct Slot {
    std::u16string text;
    bool done = false;
};

// The param is the address of a Slot in DecodeAll's vector, so that vector must not be resized
// while decodes are pending. The text is copied into the slot.
void OnText(void* param, const wchar* text) {
    auto* slot = static_cast<Slot*>(param);
    slot->text = text;
    slot->done = true;
}

// The decoded description of every skill, built and decoded once more each
// time (the strings come from the cache after the first pass); the count of
// those decoded by the end.
u32 DecodeAll(std::vector<Slot>* slots, bool wait) {
    // Sized in full before the first request, so the slot addresses handed out below stay valid,
    // and every done flag starts false.
    slots->assign(SKILLS, Slot());
    for (u32 id = 0; id < SKILLS; ++id) {
        // The coded string is handed to the decoder first and the buffers are released after, once
        // per skill, so they do not pile up over the whole table.
        TextDecodeAsync(GmSkillGetDescription(id, RANK_LOW, RANK_HIGH, false), OnText, &(*slots)[id]);
        TextReleaseBuffers();
    }
    const auto count = [&] {
        u32 done = 0;
        for (const Slot& slot : *slots)
            done += slot.done;
        return done;
    };
    // With wait set, this allows up to 20000 steps of at least 500 microseconds, about ten
    // seconds, and updates the text system in each. Without it, only texts that arrived during the
    // loop above are counted.
    for (u32 step = 0; wait && count() < SKILLS && step < 20000; ++step) {
        usleep(500);
        TextUpdate(1);
    }
    return count();
}

// ICU's side: each pattern compiled once, in ICU's words.
class IcuTexts {
public:
    // Rewrites the numbered placeholders to ICU's, which count from zero: "%str1%" becomes "{0}"
    // and "%num2%" becomes "{1,number,integer}". Compiling happens here, so it stays out of the
    // timed loop.
    explicit IcuTexts(const std::map<u32, std::u16string>& patterns) {
        for (const auto& [id, text] : patterns) {
            std::u16string pattern;
            for (size_t i = 0; i < text.size();) {
                // The length test comes before the read of text[i + 5], which keeps the index in
                // range. A placeholder is exactly six characters with a single digit, and taking 1
                // from the character turns '1' into '0'.
                if (text.compare(i, 4, u"%str") == 0 && i + 6 <= text.size() && text[i + 5] == u'%') {
                    pattern += u"{" + std::u16string(1, (char16_t)(text[i + 4] - 1)) + u"}";
                    i += 6;
                } else if (text.compare(i, 4, u"%num") == 0 && i + 6 <= text.size() && text[i + 5] == u'%') {
                    pattern += u"{" + std::u16string(1, (char16_t)(text[i + 4] - 1)) + u",number,integer}";
                    i += 6;
                } else {
                    // Everything else is copied unchanged. Braces and apostrophes have a meaning
                    // of their own in MessageFormat, so a new pattern containing them would need
                    // escaping here.
                    pattern += text[i++];
                }
            }
            UErrorCode status = U_ZERO_ERROR;
            m_formats[id] = std::make_unique<icu::MessageFormat>(icu::UnicodeString(pattern.c_str()),
                                                                  icu::Locale::getUS(), status);
            if (U_FAILURE(status))
                m_failed = true;
        }
    }
    // Once set, the flag stays set, so one check after many Format calls covers them all.
    bool Failed() const { return m_failed; }

    // Arguments go by position, and ones the pattern does not mention are ignored, so each
    // description can be given all three numbers. An id without a pattern throws from at().
    icu::UnicodeString Format(u32 id, std::initializer_list<icu::Formattable> args) {
        icu::UnicodeString text;
        icu::FieldPosition position;
        UErrorCode status = U_ZERO_ERROR;
        m_formats.at(id)->format(args.begin(), (int32_t)args.size(), text, position, status);
        if (U_FAILURE(status))
            m_failed = true;
        return text;
    }
    // Ends that scale to 10 and 34 give "10...34" inside the colour tag. The tag depends on from
    // and to, not on the scaled values, so a growing number whose ends round to the same value is
    // shown once but still coloured.
    icu::UnicodeString Number(i32 from, i32 to) {
        const i32 low = ConstSkillScale(RANK_LOW, from, to), high = ConstSkillScale(RANK_HIGH, from, to);
        icu::UnicodeString text = low == high ? Format(CONST_TEXT_ID_NUMBER, {icu::Formattable(low)})
                                              : Format(TEXT_RANGE, {icu::Formattable(low), icu::Formattable(high)});
        return from == to ? text : Format(TEXT_GROWS, {text});
    }
    // The description as GmSkillGetDescription lays it out.
    icu::UnicodeString Description(u32 id) {
        const SkillData& skill = *ConstSkillGet(id);
        const icu::UnicodeString numbers[3] = {Number(skill.scale1[0], skill.scale1[1]),
                                               Number(skill.scale2[0], skill.scale2[1]),
                                               Number((i32)skill.values17[0], (i32)skill.values17[1])};
        icu::UnicodeString line;
        // The title comes first: a skill with both a title and an attribute shows only the title
        // line. Skills of type 8 get no attribute line even if they have an attribute.
        if (skill.title != CHAR_TITLE_NONE)
            line = Format(TEXT_TITLE, {Format(ConstTitleGetClientData(skill.title)->nameText, {})});
        else if (skill.attribute == CHAR_ATTRIB_NONE || skill.type == 8)
            line = Format(CONST_TEXT_ID_EMPTY, {});
        else
            line = Format(TEXT_ATTRIBUTE, {Format(ConstAttribGetName(skill.attribute), {})});
        const icu::UnicodeString description =
            Format(skill.descriptionText, {numbers[0], numbers[1], numbers[2]});
        // With a type the result reads like "Kind 5. Deals 10 damage to target foe. Grows with
        // Attribute D." The attribute and title patterns begin with a space, so the parts can be
        // joined directly.
        const u32 type = GmSkGetTypeTextId(id, 0);
        if (type == CONST_TEXT_ID_EMPTY)
            return Format(TEXT_UNTYPED, {description, line});
        return Format(TEXT_TYPED, {Format(type, {}), description, line});
    }

private:
    std::map<u32, std::unique_ptr<icu::MessageFormat>> m_formats;
    bool m_failed = false;
};

struct Setup {
    PropContext* prop = nullptr;
    std::map<u32, std::u16string> patterns;
    Files files;
};

// Start fills this and main tears it down; both benchmarks read their patterns from it.
Setup& Shared() {
    static Setup s_setup;
    return s_setup;
}

// The order matters: the property context is set before the preferences start, and the patterns
// exist before the files are written from them and registered.
void Start() {
    Setup& setup = Shared();
    setup.prop = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(setup.prop);
    // The descriptions read the concise-text preference; no local file is read.
    ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 1);
    PrefInitialize();
    setup.patterns = Patterns();
    setup.files = WriteStringFiles(setup.patterns);
    TextSetDownloadFunc(OnDownload, STRINGS_PER_FILE);
    // These pointers lead into the strings of setup.files, which live until the program ends. The
    // index in the array is the file number.
    std::vector<const wchar*> names;
    for (const std::u16string& name : setup.files.names)
        names.push_back(name.c_str());
    TextRegisterLanguageFiles(TEXT_LANGUAGE_ENGLISH, (u32)names.size(), names.data());
}

// The first pass waits for the files and so fills the cache that the timed passes rely on. The
// comparison with ICU also runs before timing, and again each time the library calls this
// function.
void DescriptionsOv(benchmark::State& state) {
    std::vector<Slot> first;
    if (DecodeAll(&first, true) != SKILLS) {
        state.SkipWithError("the descriptions did not decode");
        return;
    }
    // Both sides make the same strings.
    IcuTexts icu(Shared().patterns);
    for (u32 id = 0; id < SKILLS; ++id) {
        const icu::UnicodeString other = icu.Description(id);
        const std::u16string theirs(other.getBuffer(), other.length());
        if (icu.Failed() || theirs != first[id].text) {
            const std::string ours(first[id].text.begin(), first[id].text.end());
            std::fprintf(stderr, "skill %u: %s\nICU: %s\n", id, ours.c_str(), std::string(theirs.begin(), theirs.end()).c_str());
            state.SkipWithError("ICU made another string");
            return;
        }
    }
    std::vector<Slot> slots;
    for (auto _ : state) {
        // Nothing waits here, so every text must have arrived by the time DecodeAll returns; a
        // single late one reports an error instead of a misleading time.
        if (DecodeAll(&slots, false) != SKILLS)
            state.SkipWithError("a decode did not come from the cache");
        benchmark::DoNotOptimize(slots.data());
    }
    state.SetItemsProcessed(state.iterations() * SKILLS);
}

void DescriptionsIcu(benchmark::State& state) {
    IcuTexts icu(Shared().patterns);
    if (icu.Failed()) {
        state.SkipWithError("no ICU message format");
        return;
    }
    for (auto _ : state) {
        std::vector<std::u16string> texts;
        for (u32 id = 0; id < SKILLS; ++id) {
            const icu::UnicodeString text = icu.Description(id);
            // Copied by length, because getBuffer does not promise a terminating null. The copy
            // also leaves this side with an owned string for each skill, as the slots do on the
            // other.
            texts.emplace_back(text.getBuffer(), text.length());
        }
        benchmark::DoNotOptimize(texts.data());
    }
    state.SetItemsProcessed(state.iterations() * SKILLS);
}

}  // namespace

int main(int argc, char** argv) {
    TextStaticInit();
    Start();
    benchmark::RegisterBenchmark("SkillDescriptions/Ov", DescriptionsOv)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SkillDescriptions/Icu", DescriptionsIcu)->Unit(benchmark::kMillisecond);
    // The result is kept so that the files and the property context are cleaned up before
    // returning, whatever the benchmarks reported.
    const int result = BenchRatioMain(argc, argv, BenchRatioReporter({"Icu"}));
    TextReleaseBuffers();
    RemoveFiles(Shared().files);
    PropContextSet(nullptr);
    PropContextDestroy(Shared().prop);
    return result;
}
