#include <array>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "gltf/matrix_decomposition.h"

namespace {

using Matrix = std::array<float, 16>;  // column-major

// T * R * S, the composition the decomposition must undo.
Matrix Compose(const gltf::DecomposedTransform& t) {
    const auto [x, y, z, w] = t.rotation;
    const float r[3][3] = {
        {1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
        {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
        {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)},
    };
    Matrix m{};
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row) {
            m[column * 4 + row] = r[row][column] * t.scale[column];
        }
    }
    m[12] = t.translation[0];
    m[13] = t.translation[1];
    m[14] = t.translation[2];
    m[15] = 1;
    return m;
}

struct KnownCase {
    const char* name;
    Matrix matrix;
    gltf::DecomposedTransform expected;
};

constexpr float kHalfSqrt2 = 0.70710678f;

void ExpectNear(const gltf::DecomposedTransform& actual, const gltf::DecomposedTransform& expected, const char* name) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(actual.translation[i], expected.translation[i], 1e-5f) << name << " translation " << i;
        EXPECT_NEAR(actual.scale[i], expected.scale[i], 1e-5f) << name << " scale " << i;
    }
    // q and -q are the same rotation.
    const float sign = actual.rotation[3] * expected.rotation[3] + actual.rotation[0] * expected.rotation[0] +
                                   actual.rotation[1] * expected.rotation[1] + actual.rotation[2] * expected.rotation[2] <
                               0
                           ? -1.0f
                           : 1.0f;
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(sign * actual.rotation[i], expected.rotation[i], 1e-5f) << name << " rotation " << i;
    }
}

TEST(MatrixDecomposition, KnownTransforms) {
    const std::vector<KnownCase> cases = {
        {"identity", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {}},
        {"translation", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, -5, 6, 1}, {{4, -5, 6}, {0, 0, 0, 1}, {1, 1, 1}}},
        {"90 degrees about z, scaled",
         {0, 2, 0, 0, -3, 0, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1},
         {{1, 2, 3}, {0, 0, kHalfSqrt2, kHalfSqrt2}, {2, 3, 4}}},
        {"90 degrees about x", {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1}, {{0, 0, 0}, {kHalfSqrt2, 0, 0, kHalfSqrt2}, {1, 1, 1}}},
        {"180 degrees about y", {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}, {{0, 0, 0}, {0, 1, 0, 0}, {1, 1, 1}}},
        {"180 degrees about x", {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}, {{0, 0, 0}, {1, 0, 0, 0}, {1, 1, 1}}},
        {"180 degrees about z", {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {{0, 0, 0}, {0, 0, 1, 0}, {1, 1, 1}}},
        {"mirror in x", {-2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {{0, 0, 0}, {0, 0, 0, 1}, {-2, 1, 1}}},
    };
    for (const KnownCase& c : cases) {
        ExpectNear(gltf::DecomposeMatrix(c.matrix), c.expected, c.name);
    }
}

TEST(MatrixDecomposition, RecomposesToTheOriginalMatrix) {
    // 30 degrees about (1, 1, 1) / sqrt(3), with unequal scales and a translation.
    const float half = 0.2617994f;
    const float axis = std::sin(half) / std::sqrt(3.0f);
    const gltf::DecomposedTransform oblique{{7, 8, 9}, {axis, axis, axis, std::cos(half)}, {1, 2, 0.5f}};
    const std::vector<Matrix> matrices = {
        Compose(oblique),
        // mirror in y combined with 90 degrees about z
        {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
        // mirror in all three axes
        {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1},
    };
    ExpectNear(gltf::DecomposeMatrix(matrices[0]), oblique, "oblique");
    for (const Matrix& matrix : matrices) {
        const gltf::DecomposedTransform t = gltf::DecomposeMatrix(matrix);
        const float length = std::hypot(std::hypot(t.rotation[0], t.rotation[1]), std::hypot(t.rotation[2], t.rotation[3]));
        EXPECT_NEAR(length, 1.0f, 1e-6f);
        const Matrix recomposed = Compose(t);
        for (int i = 0; i < 16; ++i) {
            EXPECT_NEAR(recomposed[i], matrix[i], 1e-5f) << "element " << i;
        }
    }
}

TEST(MatrixDecomposition, DegenerateMatricesStayFinite) {
    const std::vector<Matrix> matrices = {
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 1},
        {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
        {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1},  // three equal columns
        {3e38f, 3e38f, 3e38f, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
    };
    for (const Matrix& matrix : matrices) {
        const gltf::DecomposedTransform t = gltf::DecomposeMatrix(matrix);
        for (const float v : t.rotation) {
            EXPECT_TRUE(std::isfinite(v));
        }
        for (const float v : t.scale) {
            EXPECT_TRUE(std::isfinite(v));
        }
    }
    EXPECT_EQ(gltf::DecomposeMatrix(matrices[1]).rotation, (std::array<float, 4>{0, 0, 0, 1}));
}

}  // namespace
