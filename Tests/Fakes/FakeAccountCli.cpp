/*
 * Answers the account queries from one scripted static object: a feature with no entry has 0 uses
 * left, and an empty unlock list gives null with a word count of 0.
 */
#include "Fakes/FakeAccountCli.h"

FakeAccountCli& FakeAccountCliGet() {
    static FakeAccountCli s_account;
    return s_account;
}

u32 AccountCliFeatureGetRemaining(u32 feature) {
    const auto& remaining = FakeAccountCliGet().remaining;
    const auto it = remaining.find(feature);
    return it == remaining.end() ? 0 : it->second;
}

const u32* AccountCliGetSkillUnlockBits(u32* words) {
    const std::vector<u32>& bits = FakeAccountCliGet().skillUnlockBits;
    *words = (u32)bits.size();
    return bits.empty() ? nullptr : bits.data();
}
