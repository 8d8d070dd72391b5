// Vertex records and array copies shared by the mesh adjacency and reduction tests.
#pragma once

#include <vector>

#include "Engine/Services/Services.h"

struct MeshTestVertex {
    float x, y, z;
    float u, v;
};

template <class T>
std::vector<T> MeshTestCopy(const TGrowArray<T>& a) {
    return std::vector<T>(a.Ptr(), a.Ptr() + a.Count());
}
