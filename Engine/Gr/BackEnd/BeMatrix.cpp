/*
 * Multiplies, transposes and inverts matrices held in plain float arrays, and builds on these
 * three to make a projection clip against an extra plane. The functions share no state and write
 * their results into the caller's array. Because vectors are rows, a product applies its left
 * factor first, which fixes the argument order in the calls below.
 */
#include "Engine/Gr/BackEnd/BeMatrix.h"

#include <cstring>

void IDxMatrixMultiply(float out[16], const float a[16], const float b[16]) {
    // Collected aside, because writing straight to out would spoil inputs still to be read when
    // out is a or b, as in the last call of this file.
    float r[16];
    for (u32 row = 0; row < 4; ++row)
        for (u32 col = 0; col < 4; ++col) {
            float sum = 0.0f;
            for (u32 k = 0; k < 4; ++k)
                sum += a[row * 4 + k] * b[k * 4 + col];
            r[row * 4 + col] = sum;
        }
    std::memcpy(out, r, sizeof(r));
}

void IDxMatrixTranspose(float m[16]) {
    // Only the cells above the diagonal are visited: each swap settles two cells, and a full pass
    // would swap them back.
    for (u32 row = 0; row < 4; ++row)
        for (u32 col = row + 1; col < 4; ++col) {
            float t = m[row * 4 + col];
            m[row * 4 + col] = m[col * 4 + row];
            m[col * 4 + row] = t;
        }
}

void IDxMatrixInverse(float m[16]) {
    // Takes the cofactors already transposed, so only the division by the determinant is left. It
    // also keeps m whole while its cells are still being read.
    float inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // The first row of m times the first column of inv, which is the expansion of the determinant
    // along that row.
    float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    // The limit is absolute, so scale counts: a uniform scale of 0.001 has determinant 1e-9 and
    // comes out as zero.
    if (det <= 1e-8f) {
        std::memset(m, 0, 16 * sizeof(float));
        return;
    }
    for (u32 i = 0; i < 16; ++i)
        m[i] = inv[i] / det;
}

void IDxMatrixClipIntoProjection(float proj[16], const float view[16], const float plane[4]) {
    float inverse[16];
    // View on the left, so that the product takes world space to clip space, the space the plane
    // must reach.
    IDxMatrixMultiply(inverse, view, proj);
    IDxMatrixInverse(inverse);
    IDxMatrixTranspose(inverse);
    float clip[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The plane as a row vector times the inverse transpose: into clip space.
    for (u32 col = 0; col < 4; ++col) {
        float sum = 0.0f;
        for (u32 k = 0; k < 4; ++k)
            sum += plane[k] * inverse[k * 4 + col];
        // Column 2 makes the new z the dot product of the world position and the plane, while x, y
        // and w stay as they were. With view and proj both identity, plane (0, 0, 1, -5) gives z -
        // 5, which is negative in front of z = 5. If the inverse came out as zero, this column and
        // the new z are zero too.
        clip[col * 4 + 2] = sum;
    }
    IDxMatrixMultiply(proj, proj, clip);
}
