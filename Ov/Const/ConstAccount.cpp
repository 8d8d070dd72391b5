// Names of account features, and the texts and pictures of the promotions.
#include "Base/Os/OsErr.h"
#include "Ov/Const/Const.h"

namespace {

// Answers lookups about account features and promotions from small constant tables. Feature names
// and variants are found by a linear search on their code, while a promotion's number is directly
// its row. The two promotion text getters first look for the variant's own text and fall back to
// the promotion's row, and the remaining variant texts depend only on where the code lies in the
// range 78 to 97.
struct FeatureName {
    u32 feature;
    u32 textId;
};

// Several features may share a text: 2 and 44 both give 2074. A feature without a row gets
// CONST_TEXT_ID_NONE.
constexpr FeatureName s_featureNames[] = {
    {1, 2073}, {2, 2074}, {44, 2074}, {3, 2075}, {45, 2075}, {4, 2077}, {5, 2076}, {36, 78987},
};

struct Promotion {
    u32 text1;
    u32 imageFileId;
    u32 text2;
};

// Indexed by promotion number, so the order of the rows matters and equal rows must stay.
constexpr Promotion s_promotions[] = {
    {91, 164429, 73491},    {92, 164431, 73491},    {51763, 205456, 73491}, {91, 164429, 73491},
    {91, 164429, 73491},    {92, 164431, 73491},    {51763, 205456, 73491}, {57877, 326477, 73491},
    {82798, 257830, 73491}, {82798, 257830, 73491},
};
static_assert(arrsize(s_promotions) == ACCOUNT_PROMOTIONS);

// What a variant code changes; 0 leaves the promotion's own value.
struct Variant {
    u32 code;
    u32 text1;
    u32 text2;
    u32 imageFileId;
};

// Only four codes have a row; the others, 78 included, change neither texts nor picture here.
constexpr Variant s_variants[] = {
    {79, 82764, 82766, 345011},
    {80, 0, 0, 344388},
    {81, 0, 88083, 359267},
    {82, 0, 88082, 359265},
};

constexpr u32 VARIANT_FIRST = 78;
constexpr u32 VARIANT_LAST = 97;

const Variant* ConstAccountFindVariant(u32 variant) {
    for (const Variant& entry : s_variants) {
        if (entry.code == variant)
            return &entry;
    }
    return nullptr;
}

}  // namespace

u32 ConstAccountGetFeatureName(u32 accountFeature) {
    ASSERT(accountFeature < ACCOUNT_FEATURES);
    for (const FeatureName& entry : s_featureNames) {
        if (entry.feature == accountFeature)
            return entry.textId;
    }
    return CONST_TEXT_ID_NONE;
}

u32 ConstAccountGetPromotionImage(u32 promotion) {
    ASSERT(promotion < ACCOUNT_PROMOTIONS);
    return s_promotions[promotion].imageFileId;
}

u32 ConstAccountGetPromotionText1(u32 promotion, u32 variant) {
    ASSERT(promotion < ACCOUNT_PROMOTIONS);
    const Variant* entry = ConstAccountFindVariant(variant);
    // Promotion 7 with variant 81 finds a row whose text1 is 0, so the result is the promotion's
    // 57877; text2 for the same pair is 88083.
    return entry && entry->text1 ? entry->text1 : s_promotions[promotion].text1;
}

u32 ConstAccountGetPromotionText2(u32 promotion, u32 variant) {
    ASSERT(promotion < ACCOUNT_PROMOTIONS);
    const Variant* entry = ConstAccountFindVariant(variant);
    return entry && entry->text2 ? entry->text2 : s_promotions[promotion].text2;
}

u32 ConstAccountGetVariantImage(u32 variant) {
    const Variant* entry = ConstAccountFindVariant(variant);
    // There is no fallback to the promotion's picture here: 0 tells the caller that the variant
    // has none.
    return entry ? entry->imageFileId : 0;
}

u32 ConstAccountGetVariantTextA(u32 variant) {
    if (variant == VARIANT_FIRST)
        return 82404;
    // 79 to 97 give 82405; codes outside 78 to 97 give 81955.
    return variant > VARIANT_FIRST && variant <= VARIANT_LAST ? 82405 : 81955;
}

u32 ConstAccountGetVariantTextB(u32 variant) {
    return variant == VARIANT_FIRST ? 82799 : 81953;
}

u32 ConstAccountGetVariantTextC(u32 variant) {
    return variant == VARIANT_FIRST ? 82800 : 81954;
}
