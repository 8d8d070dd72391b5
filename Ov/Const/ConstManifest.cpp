// Download manifests and the credits lines.
#include <algorithm>

#include "Base/Os/OsErr.h"
#include "Ov/Const/Const.h"

namespace {

constexpr u32 MANIFEST_FILE_ID_BOUND = 387415;

// The manifests' ids are game content: these are synthetic lists of the
// game's sizes and id spans, spread evenly over the span. Each id the client
// itself reads (ascending) takes the place of its nearest synthetic neighbour
// above it, inside the span, so that the list stays sorted with its ends.
template <u32 COUNT, u32 FIRST, u32 LAST>
struct Manifest {
    static_assert(COUNT >= 3 && LAST - FIRST >= COUNT - 1 && LAST < MANIFEST_FILE_ID_BOUND);
    u32 ids[COUNT];
    template <u32 READ = 1>
    constexpr explicit Manifest(const u32 (&read)[READ] = {0}) : ids() {
        for (u32 i = 0; i < COUNT; ++i)
            ids[i] = FIRST + (u32)((u64)(LAST - FIRST) * i / (COUNT - 1));
        // Taken in ascending order whatever order the list names them in: a
        // smaller id taken later would replace a read id above it.
        u32 sorted[READ] = {};
        for (u32 i = 0; i < READ; ++i)
            sorted[i] = read[i];
        std::sort(sorted, sorted + READ);
        // The search goes on from the last place: the ids and the list both
        // ascend, which keeps the build's constant evaluation short (and so
        // does the sorted list's binary search below).
        u32 next = 1;
        for (u32 id : sorted) {
            if (id <= FIRST || id >= LAST)
                continue;
            while (next > 1 && ids[next - 1] >= id)
                --next;
            while (ids[next] < id)
                ++next;
            if (ids[next] == id)
                continue;
            if (next < COUNT - 1) {
                ids[next] = id;
                continue;
            }
            // Above the last synthetic id: the read ids already there move
            // down over the nearest synthetic one, and the last id stays.
            u32 k = next - 1;
            while (k > 1 && std::binary_search(sorted, sorted + READ, ids[k]))
                --k;
            for (; k < next - 1; ++k)
                ids[k] = ids[k + 1];
            ids[next - 1] = id;
        }
    }
};

// What the client reads at every start: the UI shell's forms, its window
// buttons, dialog icons and six cursors, its tuning and gamepad cursor
// (Ov/Ui/Ui.h), the art of the game's controls (Ov/Ui/Controls/UiControls.h)
// and of the skill images and cards with the demo skills' icons (Ov/Ui/Game/Controls),
// the pregame scenes' models and their textures and the card scenes' art
// (Ov/Ui/Pregame, Ov/Ui/Char) with two
// packed models of the model writer's, the licence text, which the network
// start writes beside the program, and the map picture of map 0 and the
// tabards' cloth (Ov/Ui/Ui.h), the store offer's pictures (Ov/Ui/Char), and
// the creation's step marks and band, cards and pictures, and its preview's
// download icons (Ov/Ui/Game/CharCreate), and the sound settings and sounds.
// The glyph files are read when text first needs them.
constexpr u32 BASE_READ_IDS[] = {8959, 8976, 31522, 96337, 104946, 106033, 107270, 108147, 122641, 122679, 122681,
                                 122683, 134696, 134697, 134698, 134699, 134700, 134702, 134703, 134704, 134705,
                                 134707, 134708, 134709, 134710, 134711, 134712, 134713, 134714, 134715,
                                 134716, 134717, 134720, 134721, 134722, 134723, 134724, 134725, 134726,
                                 134727, 134728, 134729, 134730, 134731, 134732, 134733, 134737, 134761, 134763,
                                 134765, 134767, 134769, 134771, 134773, 134775, 142998, 143005, 143760,
                                 144524, 144533, 144535, 151338, 151817, 151818, 151819, 151820, 153578,
                                 156340, 157942, 158484, 164309, 164364, 164367, 164374, 164377, 164397,
                                 164424, 164426,
                                 164437, 164469, 164483, 164516, 164518, 164520, 164522, 191395, 191398, 191400,
                                 192402, 193142, 195338, 198581, 198582, 198583, 199311, 200563, 205419,
                                 205420, 205421, 205422, 205423, 205424, 205425, 205426, 205427, 205428,
                                 205429, 205430, 205431, 205432, 205433, 205434, 205435, 205436, 205437,
                                 205438, 205439, 205440, 205441, 205451, 205452, 205453, 205455, 205491,
                                 205493, 205495, 205497, 205499, 229360, 229361, 229377, 229431, 277147,
                                 283969, 283971, 283973, 283975, 284000, 293020, 293021, 293929, 294789,
                                 300838, 300851, 300852, 301007, 301016, 301026, 301044, 301069, 301072,
                                 329728, 337357, 337359, 337361, 337363, 344369, 359000, 359001, 359002,
                                 359003, 359004, 359005, 359006, 359007, 359008, 359009, 359010, 359011,
                                 359012, 359013, 359014, 359015, 359016, 359017, 359018, 359019, 359020,
                                 359021, 359022, 359023, 359024, 359025, 359026, 359027, 359028, 359029,
                                 359030, 359031, 359032, 359033, 359034, 359035, 359036, 359037, 359038,
                                 359039, 359040, 359041, 359042, 359043, 359044, 359045, 359046, 359047,
                                 359048, 359049, 359050, 359051, 359052, 359053, 359054, 359055, 359056,
                                 359057, 359058, 359059, 359060, 359061, 359062, 359063, 359064, 359065,
                                 359066, 359067, 359068, 359069, 359070, 359071, 359072, 359073, 359074,
                                 359075, 359076, 359077, 359078, 359079, 359080, 359081, 359082, 359083,
                                 359084, 359085, 359086, 359087, 359088, 359089, 359090, 359091, 359092,
                                 359093, 359094, 359095, 359096, 359097, 359098, 359099, 359100, 359101,
                                 359102, 359103, 359104, 359105, 359106, 359107, 359108, 359109, 359110,
                                 359111, 359112, 359113, 359114, 359115, 359116, 359117, 359118, 359119,
                                 359120, 359121, 359122, 359123, 359124, 359125, 359126, 359127, 359128,
                                 359129, 359130, 359131, 359132, 359133, 359134, 359135, 359136, 359137,
                                 359138, 359139, 359140, 359141, 359142, 359143, 359144, 359145, 359146,
                                 359147, 359148, 359149, 359150, 359151, 359152, 359153, 359154, 359155,
                                 359156, 359157, 359158, 359159, 359160, 359161, 359162, 359163, 359164,
                                 369352, 380930, 380931, 380932, 380933, 380934, 380935, 380936, 380937,
                                 380938, 381417, 381418, 381419, 381420, 382125, 382127, 382133, 382134,
                                 382135, 382137, 382140, 382146, 382156, 386733, 386736, 386737, 386738,
                                 386743, 386747, 386797, 386815, 386816, 386850, 386851, 386852, 386853,
                                 386854, 386855, 386856, 386857, 386858, 386859, 386870, 386871, 386884,
                                 386886, 386888, 386890,
                                 // The skill images' art and the demo skills' icons.
                                 122685, 143772, 143774, 143776, 144753, 158160, 158162, 164476, 164477,
                                 257172, 265556, 265557, 265559, 265562, 385001, 385002, 385003, 385004,
                                 385005, 385006, 385007, 385008, 385009, 385010, 385011, 385012, 385013,
                                 385014, 385015, 385016, 385017, 385018, 385019, 385020, 385021, 385022,
                                 385023, 385024, 385025, 385026, 385027, 385028, 385029, 385030, 385031,
                                 385032,
                                 // The skill bars' art, their gamepad hint and the skill drag's cursors.
                                 8957, 9075, 89820, 134684, 143021, 143022, 143023, 143024, 382148,
                                 // The key glyphs of the skill slots' key labels.
                                 143032,
                                 // The skill cards' stat icons, glows and capture rings.
                                 9131, 85012, 155927, 155929, 155931,
                                 // The skill list menus' buttons, icons and glow.
                                 152636, 277156, 293022,
                                 // The item slots' and colour swatches' art, the money's coins and the
                                 // demo items' icons.
                                 107278, 108152, 108154, 122674, 143031, 175123, 197730, 337391, 385101, 385102,
                                 385103, 385104, 385105, 385106, 385107, 385108,
                                 // The selection screen's panel behind the selected character.
                                 296984,
                                 // The model effects file, which the model system reads as it starts,
                                 // and its two textures.
                                 206255, 206256, 206257,
                                 // The card scenes' frame, blank card, strip, places and character kinds.
                                 164307, 164398, 164400, 164402, 164404, 164406, 164408, 164410, 164412,
                                 164414, 164416, 164418, 164420, 164422, 164471, 164473, 200570, 256670,
                                 256672, 256674, 256676, 256678, 283980, 283982, 283984, 283986, 293931,
                                 // The creation's campaign, profession and sex cards, the closed
                                 // campaigns' advertisements and the camera help.
                                 164429, 164431, 205456, 205458, 164433, 205460, 164455, 164451, 164447,
                                 164449, 164445, 164443, 164441, 164453, 205464, 205462, 164467, 164465,
                                 175120,
                                 // The store offer's pictures beside the character cards.
                                 344370, 344372, 344374, 344376, 344378, 344380, 344382, 344384, 347724,
                                 350610, 350612, 350614, 353692, 354845, 357496, 361131, 365006, 368342,
                                 369091, 369573, 369577, 369579, 371690, 373559, 375814,
                                 // The doll cells' frame and the creation's look pages.
                                 164435, 164439, 164459, 164461, 164463,
                                 // The streaks' ribbon textures and the agents' blob shadow.
                                 9192, 85014, 9087,
                                 // The composite data file, which brings the bodies and clothes it names.
                                 13290,
                                 // The health bar and target pointer, read as the character views start.
                                 95099, 104587,
                                 // The selection rings and the footprints' atlases, read as the
                                 // agent views start.
                                 9089, 9091, 87548, 191423,
                                 // The sound categories and room acoustics, the sounds of the UI, the
                                 // login screen and whispers (Engine/Sound, Ov/Ui), and the scripts
                                 // that play the ambience, chimes and music.
                                 175191, 175192, 175324, 175326, 175328, 175330, 175332, 175334, 175340,
                                 96693, 134812, 152357, 175342, 175344, 175346,
                                 // The demo maps, town square and harbour (map_file_base + map id), with
                                 // the models and textures they name: the map manifests that would fetch
                                 // them on the way into a map are not built yet.
                                 131073, 131074};

constexpr Manifest<4940, 8292, 386902> s_manifest0(BASE_READ_IDS);
constexpr Manifest<5642, 8398, 387041> s_manifest1;
constexpr Manifest<110, 98034, 387405> s_manifest2;

constexpr u32 CREDITS_CATEGORY_FIRST = 2;
constexpr u32 s_creditsPerCategory[] = {41, 85, 83};  // categories 2, 3, 4
constexpr u32 CREDITS_TEXT_FIRST = 96000;

// Synthetic lines: line n names 1 to 4 texts of its own, the rest empty.
struct Credits {
    ConstCredit lines[CONST_CREDITS];
    constexpr Credits() : lines() {
        u32 line = 0;
        for (u32 group = 0; group < arrsize(s_creditsPerCategory); ++group) {
            for (u32 n = 0; n < s_creditsPerCategory[group]; ++n, ++line) {
                lines[line].category = CREDITS_CATEGORY_FIRST + group;
                for (u32 column = 0; column < arrsize(lines[line].textId); ++column) {
                    lines[line].textId[column] =
                        column <= line % 4 ? CREDITS_TEXT_FIRST + line * 4 + column : CONST_TEXT_ID_NONE;
                }
            }
        }
    }
};

constexpr Credits s_credits;
static_assert(s_creditsPerCategory[0] + s_creditsPerCategory[1] + s_creditsPerCategory[2] == CONST_CREDITS);

}  // namespace

const u32* ConstManifestGet(u32 manifest, u32* count) {
    switch (manifest) {
    case CONST_MANIFEST_BASE:
        *count = arrsize(s_manifest0.ids);
        return s_manifest0.ids;
    case CONST_MANIFEST_UI:
        *count = arrsize(s_manifest1.ids);
        return s_manifest1.ids;
    case CONST_MANIFEST_UI_EXTRA:
        *count = arrsize(s_manifest2.ids);
        return s_manifest2.ids;
    default:
        ErrFatal("No valid case for switch variable 'manifest'", __FILE__, __LINE__);
    }
}

u32 ConstManifestGetFileIdBound() {
    return MANIFEST_FILE_ID_BOUND;
}

const ConstCredit* ConstCreditsEnum(u32 category, u32* cursor) {
    if (!*cursor) {
        const ConstCredit* first =
            std::lower_bound(s_credits.lines, s_credits.lines + CONST_CREDITS, category,
                             [](const ConstCredit& line, u32 value) { return line.category < value; });
        *cursor = (u32)(first - s_credits.lines);
    }
    if (*cursor >= CONST_CREDITS || s_credits.lines[*cursor].category != category)
        return nullptr;
    return &s_credits.lines[(*cursor)++];
}
