// Where a captured mix meets a reference decode: the correlation at a shift,
// and the shift found from the onsets of both.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "Base/Rtl/RtlTypes.h"

// The Pearson correlation of a and b shifted by lag (b[i] against a[i + lag]).
inline double CorrelationAt(const std::vector<float>& a, const std::vector<float>& b, i64 lag) {
    double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
    size_t n = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const i64 j = (i64)i + lag;
        if (j < 0 || j >= (i64)a.size())
            continue;
        const double x = a[(size_t)j], y = b[i];
        sa += x, sb += y, saa += x * x, sbb += y * y, sab += x * y;
        ++n;
    }
    if (n < 2)
        return 0;
    const double cov = sab - sa * sb / (double)n;
    const double va = saa - sa * sa / (double)n, vb = sbb - sb * sb / (double)n;
    return va > 0 && vb > 0 ? cov / std::sqrt(va * vb) : 0;
}

// The first sample louder than a twentieth of the peak.
inline size_t Onset(const std::vector<float>& x) {
    float peak = 0;
    for (float v : x)
        peak = std::max(peak, std::fabs(v));
    size_t i = 0;
    while (i < x.size() && std::fabs(x[i]) <= peak / 20)
        ++i;
    return i;
}

// Where the reference starts in the mix: the sound starts on a later frame
// than the capture, and the onsets place it to within a few samples.
struct Alignment {
    i64 lag = 0;
    double correlation = -1;
};
inline Alignment Align(const std::vector<float>& mix, const std::vector<float>& reference) {
    const i64 guess = (i64)Onset(mix) - (i64)Onset(reference);
    Alignment best;
    for (i64 lag = guess - 64; lag <= guess + 64; ++lag) {
        const double c = CorrelationAt(mix, reference, lag);
        if (c > best.correlation)
            best = {lag, c};
    }
    return best;
}

