// Scene matrices: 1,000,000 products and 1,000,000 inverses of affine
// transforms, ours against Eigen's 3x4 affine transforms (AffineCompact,
// single precision) on the same numbers. The matrices are walked in order, so
// a run measures the arithmetic and the streaming of 48-byte records.
#include <benchmark/benchmark.h>

#include <Eigen/Geometry>
#include <random>
#include <vector>

#include "BenchRatio.h"
#include "Engine/Gr/GrScene.h"

namespace {

// One array of Eigen's transforms, 12 floats each, takes 48 MB.
constexpr std::size_t COUNT = 1000000;

using EigenAffine = Eigen::Transform<float, 3, Eigen::AffineCompact>;

// Rotations with a uniform scale in [0.5, 2] and translations in [-10, 10]:
// both inverses apply to them.
struct Data {
    // The seed is fixed, so every run gets the same matrices. Outputs are sized here as well,
    // which keeps allocation out of the timed loops.
    Data() : ours(COUNT), eigen(COUNT), oursOut(COUNT), eigenOut(COUNT) {
        std::mt19937 rng(21);
        std::normal_distribution<float> normal;
        std::uniform_real_distribution<float> scale(0.5f, 2.0f), offset(-10, 10);
        for (std::size_t i = 0; i < COUNT; ++i) {
            // Four normal values, normalised, give a rotation drawn evenly from all rotations. C++
            // leaves the order of these calls open, but both sides are filled from the one result,
            // so they still agree.
            Eigen::Quaternionf q(normal(rng), normal(rng), normal(rng), normal(rng));
            q.normalize();
            // A uniform scale s makes the determinant s cubed, here 0.125 to 8, so no matrix is
            // near singular.
            const Eigen::Matrix3f linear = q.toRotationMatrix() * scale(rng);
            const Eigen::Vector3f move(offset(rng), offset(rng), offset(rng));
            EigenAffine& e = eigen[i];
            e.linear() = linear;
            e.translation() = move;
            GrMatrix& g = ours[i];
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 3; ++c)
                    g.m[r][c] = linear(r, c);
                g.m[r][3] = move(r);
            }
            // The elements were written directly, so the flags are set by hand to match.
            g.flags = GR_MATRIX_ROTATION | GR_MATRIX_SCALE;
        }
    }
    std::vector<GrMatrix> ours;
    std::vector<EigenAffine> eigen;
    std::vector<GrMatrix> oursOut;
    std::vector<EigenAffine> eigenOut;
};

// Built on the first call. The benchmarks write only to the output arrays, so their order doesn't
// change what the next one reads.
Data& Shared() {
    static Data data;
    return data;
}

void Finish(benchmark::State& state) {
    state.SetItemsProcessed((int64_t)state.iterations() * (int64_t)COUNT);
}

// Each matrix times its neighbour.
void ProductOv(benchmark::State& state) {
    Data& d = Shared();
    for (auto _ : state) {
        // The modulo pairs the last matrix, 999,999, with matrix 0.
        for (std::size_t i = 0; i < COUNT; ++i)
            d.oursOut[i].SetProduct(d.ours[i], d.ours[(i + 1) % COUNT]);
        benchmark::DoNotOptimize(d.oursOut.data());
        // Makes the compiler treat the results as read, so no pass's stores can be dropped.
        benchmark::ClobberMemory();
    }
    Finish(state);
}

void ProductEigen(benchmark::State& state) {
    Data& d = Shared();
    for (auto _ : state) {
        for (std::size_t i = 0; i < COUNT; ++i)
            d.eigenOut[i] = d.eigen[i] * d.eigen[(i + 1) % COUNT];
        benchmark::DoNotOptimize(d.eigenOut.data());
        benchmark::ClobberMemory();
    }
    Finish(state);
}

// The method is a template argument rather than a run-time pointer, so the compiler knows the
// callee and can inline it.
template <void (GrMatrix::*invert)()>
void InverseOv(benchmark::State& state) {
    Data& d = Shared();
    for (auto _ : state) {
        for (std::size_t i = 0; i < COUNT; ++i) {
            // The inversion works in place, so it is done on a copy to keep the input for the next
            // pass. Both copies are part of the measured time.
            GrMatrix m = d.ours[i];
            (m.*invert)();
            d.oursOut[i] = m;
        }
        benchmark::DoNotOptimize(d.oursOut.data());
        benchmark::ClobberMemory();
    }
    Finish(state);
}

// Eigen's inverse of an affine transform: the 3x3 inverse and the moved translation.
void InverseEigen(benchmark::State& state) {
    Data& d = Shared();
    for (auto _ : state) {
        for (std::size_t i = 0; i < COUNT; ++i)
            d.eigenOut[i] = d.eigen[i].inverse(Eigen::Affine);
        benchmark::DoNotOptimize(d.eigenOut.data());
        benchmark::ClobberMemory();
    }
    Finish(state);
}

}  // namespace

int main(int argc, char** argv) {
    // Fills the data before anything is timed; otherwise the first benchmark would pay for it.
    Shared();
    benchmark::RegisterBenchmark("Product/Ov", ProductOv)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Product/Eigen", ProductEigen)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Invert/Ov", InverseOv<&GrMatrix::Invert>)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Invert/Eigen", InverseEigen)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("InvertUniform/Ov", InverseOv<&GrMatrix::InvertUniform>)
        ->Unit(benchmark::kMillisecond);
    // Eigen's side is the same function as for Invert, the general affine inverse, which makes no
    // use of the scale being uniform.
    benchmark::RegisterBenchmark("InvertUniform/Eigen", InverseEigen)->Unit(benchmark::kMillisecond);
    return BenchRatioMain(argc, argv, BenchRatioReporter({"Eigen"}));
}
