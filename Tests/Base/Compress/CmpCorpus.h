// The mixed corpus of the compressor's tests, benchmark and fuzz target:
// reproducible text, binary records, already compressed data, zeros and
// random bytes, and edited old copies for the delta method.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "Base/Compress/Compress.h"
#include "Base/Rtl/RtlRandom.h"

namespace CmpCorpus {

using Bytes = std::vector<u8>;

inline u32 Next(CRandom& random, u32 bound) {
    return random.Get() % bound;
}

inline Bytes Text(u32 bytes, u32 seed) {
    static const char* const s_words[] = {
        "the", "of", "and", "to", "a", "in", "is", "it", "you", "that", "he", "was", "for", "on", "are",
        "with", "as", "his", "they", "at", "be", "this", "from", "have", "or", "by", "one", "had", "not",
        "but", "what", "all", "were", "when", "we", "there", "can", "an", "your", "which", "their",
        "said", "if", "do", "will", "each", "about", "how", "up", "out", "them", "then", "she", "many",
        "some", "so", "these", "would", "other", "into", "has", "more", "her", "two", "like", "him",
        "see", "time", "could", "no", "make", "than", "first", "been", "its", "who", "now", "people",
        "my", "made", "over", "did", "down", "only", "way", "find", "use", "may", "water", "long",
        "little", "very", "after", "words", "called", "just", "where", "most", "know", "merchant",
        "guild", "quest", "sword", "shield", "mountain", "river", "village", "dragon", "ancient",
        "temple", "warrior", "healer", "skill", "party", "mission", "outpost", "harbour", "storm"};
    constexpr u32 wordCount = sizeof(s_words) / sizeof(s_words[0]);
    CRandom random;
    random.Seed(seed);
    std::string text;
    bool capital = true;
    while (text.size() < bytes) {
        // Skewed choice: small indices far more often, as in natural text.
        const u32 a = Next(random, wordCount), b = Next(random, wordCount);
        std::string word = s_words[a < b ? a : b];
        if (capital)
            word[0] = (char)(word[0] - 'a' + 'A');
        text += word;
        capital = false;
        const u32 mark = Next(random, 100);
        if (mark < 6) {
            text += ". ";
            capital = true;
        } else if (mark < 7) {
            text += ".\n";
            capital = true;
        } else if (mark < 10) {
            text += ", ";
        } else {
            text += ' ';
        }
    }
    return Bytes(text.begin(), text.begin() + bytes);
}

// Records of a game data file: ids, kinds, coordinates on a random walk, flags.
inline Bytes Binary(u32 bytes, u32 seed) {
    CRandom random;
    random.Seed(seed);
    Bytes data;
    data.reserve(bytes + 16);
    u32 id = 1000;
    float x = 0, y = 0;
    while (data.size() < bytes) {
        id += 1 + Next(random, 3);
        const u16 kind = (u16)Next(random, 12);
        x += (float)((int)Next(random, 200) - 100) / 16.0f;
        y += (float)((int)Next(random, 200) - 100) / 16.0f;
        const u8 flags = (u8)(Next(random, 4) == 0 ? 0x80 : 0x01);
        u8 record[16] = {};
        std::memcpy(record, &id, 4);
        std::memcpy(record + 4, &kind, 2);
        record[6] = flags;
        std::memcpy(record + 8, &x, 4);
        std::memcpy(record + 12, &y, 4);
        data.insert(data.end(), record, record + 16);
    }
    data.resize(bytes);
    return data;
}

inline Bytes Random(u32 bytes, u32 seed) {
    CRandom random;
    random.Seed(seed);
    Bytes data(bytes);
    for (u8& b : data)
        b = (u8)(random.Get() >> 7);
    return data;
}

inline Bytes Zeros(u32 bytes) {
    return Bytes(bytes, 0);
}

// Data that has been compressed already: the stream of a text.
inline Bytes Compressed(u32 bytes, u32 seed) {
    Bytes data;
    for (u32 part = 0; data.size() < bytes; ++part) {
        const Bytes text = Text(4 * bytes + 64, seed + part);
        Bytes packed(text.size());
        u32 packedBytes = 0;
        CmpCompress(text.data(), (u32)text.size(), packed.data(), &packedBytes, nullptr, 0, 0);
        data.insert(data.end(), packed.begin(), packed.begin() + packedBytes);
    }
    data.resize(bytes);
    return data;
}

// An older copy of data: the same bytes with scattered insertions, deletions
// and replacements, as between two versions of a file.
inline Bytes Edit(const Bytes& data, u32 seed) {
    CRandom random;
    random.Seed(seed);
    Bytes old;
    old.reserve(data.size() + data.size() / 64);
    for (std::size_t pos = 0; pos < data.size();) {
        const std::size_t keep = 200 + Next(random, 3000);
        const std::size_t take = keep < data.size() - pos ? keep : data.size() - pos;
        old.insert(old.end(), data.begin() + (long)pos, data.begin() + (long)(pos + take));
        pos += take;
        const u32 change = Next(random, 3);
        const u32 span = 1 + Next(random, 40);
        if (change == 0) {  // bytes the new version lacks
            for (u32 i = 0; i < span; ++i)
                old.push_back((u8)random.Get());
        } else if (change == 1) {  // bytes the new version added
            pos += span;
        } else {  // bytes the new version changed
            for (u32 i = 0; i < span; ++i)
                old.push_back((u8)random.Get());
            pos += span;
        }
    }
    return old;
}

struct Item {
    std::string name;
    Bytes data;
};

inline std::vector<Item> Mixed(u32 bytes, u32 seed) {
    return {
        {"text", Text(bytes, seed)},
        {"binary", Binary(bytes, seed + 1)},
        {"compressed", Compressed(bytes, seed + 2)},
        {"zeros", Zeros(bytes)},
        {"random", Random(bytes, seed + 3)},
    };
}

}  // namespace CmpCorpus
