/*
 * Compares the result of Gltf::DecomposeMatrix with answers reached independently: transforms
 * written by hand, a step-by-step single-precision calculation, and the matrix rebuilt from the
 * decomposed parts. Hand-written and rebuilt values are compared within a tolerance, while the
 * single-precision and mirrored results must match bit for bit. Matrices are flat arrays of 16
 * floats, so column c, row r is at c * 4 + r and the translation sits at 12 to 14. Degenerate
 * input has no meaningful answer to rebuild, so there the checks are mainly that rotation and
 * scale stay finite.
 */
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "gltf/matrix_decomposition.h"

namespace {

using Matrix = std::array<float, 16>;  // column-major

// T * R * S, the composition the decomposition must undo.
Matrix Compose(const Gltf::DecomposedTransform& t) {
    // The quaternion is ordered x, y, z, w and must have unit length, or the table below is not a
    // pure rotation.
    const auto [x, y, z, w] = t.rotation;
    const float r[3][3] = {
        {1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
        {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
        {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)},
    };
    Matrix m{};
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row) {
            // r is indexed row first and m column first, hence the swapped indices. Scale
            // multiplies whole columns because S is applied before R. For 90 degrees about z with
            // scale (2, 3, 4), r[1][0] is 1 and gives m[1] = 2, while r[0][1] is -1 and gives m[4]
            // = -3.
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
    Gltf::DecomposedTransform expected;
};

// Both the sine and the cosine of 45 degrees, the half angle of the 90 degree rotations below.
constexpr float kHalfSqrt2 = 0.70710678f;

void ExpectNear(const Gltf::DecomposedTransform& actual, const Gltf::DecomposedTransform& expected, const char* name) {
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
    // The sign comes from the dot product of the two quaternions. For an expected (0, 0, 1, 0), a
    // result of (0, 0, -1, 0) gives -1 and is flipped before comparing; a dot product of 0 leaves
    // it unchanged.
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(sign * actual.rotation[i], expected.rotation[i], 1e-5f) << name << " rotation " << i;
    }
}

TEST(MatrixDecomposition, KnownTransforms) {
    // The empty expected value of the identity case is a default-constructed transform, so its
    // defaults must themselves be the identity. The half turns have w = 0, where the sign of the
    // quaternion is arbitrary.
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
        ExpectNear(Gltf::DecomposeMatrix(c.matrix), c.expected, c.name);
    }
}

// The sixteen numbers as a glTF file writes them, narrowed to float as the parser does.
Matrix FromJson(const std::array<double, 16>& written) {
    Matrix m{};
    std::transform(written.begin(), written.end(), m.begin(), [](double v) { return static_cast<float>(v); });
    return m;
}

// Single-precision operations, each rounded once: computed in double and narrowed, which gives the
// correctly rounded float result (double carries more than twice float's precision) and leaves the
// compiler nothing to fuse, whatever its contraction setting for this file.
float Add(float a, float b) { return static_cast<float>(static_cast<double>(a) + static_cast<double>(b)); }
float Sub(float a, float b) { return static_cast<float>(static_cast<double>(a) - static_cast<double>(b)); }
float Mul(float a, float b) { return static_cast<float>(static_cast<double>(a) * static_cast<double>(b)); }
float Div(float a, float b) { return static_cast<float>(static_cast<double>(a) / static_cast<double>(b)); }
float Sqrt(float a) { return static_cast<float>(std::sqrt(static_cast<double>(a))); }

// The single-precision decomposition of an unmirrored matrix, step by step; e[c * 4 + r] is column c,
// row r.
Gltf::DecomposedTransform ExpectedInFloats(const Matrix& e) {
    // Each scale is the length of a column, including its fourth element, which is 0 in the
    // matrices used here. The sums run strictly left to right: float addition is not associative,
    // so another order could change the last bit.
    const float s0 = Sqrt(Add(Add(Add(Mul(e[0], e[0]), Mul(e[1], e[1])), Mul(e[2], e[2])), Mul(e[3], e[3])));
    const float s1 = Sqrt(Add(Add(Add(Mul(e[4], e[4]), Mul(e[5], e[5])), Mul(e[6], e[6])), Mul(e[7], e[7])));
    const float s2 = Sqrt(Add(Add(Add(Mul(e[8], e[8]), Mul(e[9], e[9])), Mul(e[10], e[10])), Mul(e[11], e[11])));
    // The first digit is the column and the second the row, so m01 is column 0, row 1. Dividing by
    // the column length leaves the pure rotation; a column of length 0 must not get here.
    const float m00 = Div(e[0], s0), m01 = Div(e[1], s0), m02 = Div(e[2], s0);
    const float m10 = Div(e[4], s1), m11 = Div(e[5], s1), m12 = Div(e[6], s1);
    const float m20 = Div(e[8], s2), m21 = Div(e[9], s2), m22 = Div(e[10], s2);
    // For a unit quaternion these four sums equal 4x², 4y², 4z² and 4w². Rounded input can push
    // one slightly below 0, and its square root would be NaN without the clamp. In the (0, 0.6,
    // 0.8) case, 1 - 1 + 0.27999 - 0.28001 is about -0.00002, so x becomes 0.
    const float rx = std::max(0.0f, Sub(Sub(Add(1.0f, m00), m11), m22));
    const float ry = std::max(0.0f, Sub(Add(Sub(1.0f, m00), m11), m22));
    const float rz = std::max(0.0f, Add(Sub(Sub(1.0f, m00), m11), m22));
    const float rw = std::max(0.0f, Add(Add(Add(1.0f, m00), m11), m22));
    // The root loses the sign. m12 - m21 equals 4xw, and w is taken as non-negative below, so the
    // difference has the sign of x; y and z work alike. copysign also carries the sign onto a
    // zero, which Bits can tell apart.
    const float x = std::copysign(Div(Sqrt(rx), 2.0f), Sub(m12, m21));
    const float y = std::copysign(Div(Sqrt(ry), 2.0f), Sub(m20, m02));
    const float z = std::copysign(Div(Sqrt(rz), 2.0f), Sub(m01, m10));
    const float w = Div(Sqrt(rw), 2.0f);
    return {{e[12], e[13], e[14]}, {x, y, z, w}, {s0, s1, s2}};
}

// Translation, rotation and scale as bit patterns, so -0 differs from 0 and nothing is rounded away.
std::array<std::uint32_t, 10> Bits(const Gltf::DecomposedTransform& t) {
    const std::array<float, 10> values = {t.translation[0], t.translation[1], t.translation[2], t.rotation[0],
                                          t.rotation[1],    t.rotation[2],    t.rotation[3],    t.scale[0],
                                          t.scale[1],       t.scale[2]};
    std::array<std::uint32_t, 10> bits{};
    std::transform(values.begin(), values.end(), bits.begin(), [](float v) { return std::bit_cast<std::uint32_t>(v); });
    return bits;
}

TEST(MatrixDecomposition, UnmirroredMatricesDecomposeBitForBitInSinglePrecision) {
    struct Case {
        const char* name;
        std::array<double, 16> written;
    };
    // The scaled case is the lamp rotation with its columns multiplied by 2, 0.5 and 3: -0.29086 *
    // 2 = -0.58172 and -0.7711 * 0.5 = -0.38555. The near-180-degree case has a small w, so the
    // signs of x, y and z rest on small differences.
    const std::vector<Case> cases = {
        {"identity", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"lamp: a rotation written with five decimals",
         {-0.29086, 0.95517, -0.05519, 0, -0.7711, -0.19988, 0.60452, 0, 0.56639, 0.21839, 0.79467, 0, 4.07625,
          1.00545, 5.90386, 1}},
        {"scaled by (2, 0.5, 3), rotated and translated",
         {-0.58172, 1.91034, -0.11038, 0, -0.38555, -0.09994, 0.30226, 0, 1.69917, 0.65517, 2.38401, 0, -1.5, 0.25,
          12.75, 1}},
        {"near 180 degrees about an axis in the xy plane",
         {0.76604, 0.64279, -0.00035, 0, 0.64279, -0.76604, 0.00122, 0, 0.00052, -0.00116, -1.0, 0, 0, 0, 0, 1}},
        {"180 degrees about (0, 0.6, 0.8), rounded so the x radicand is below 0",
         {-1, 0, 0, 0, 0, -0.27999, 0.96, 0, 0, 0.96, 0.28001, 0, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        const Matrix matrix = FromJson(c.written);
        // Unlike ExpectNear, this does not accept -q for q, so the sign of the quaternion is
        // checked too.
        EXPECT_EQ(Bits(Gltf::DecomposeMatrix(matrix)), Bits(ExpectedInFloats(matrix))) << c.name;
    }
}

// A mirror has no rotation the single-precision steps could find: the mirrored lamp keeps the result
// decomposed in doubles, the mirror in a negative x scale and the rotation normalised.
TEST(MatrixDecomposition, MirroredMatrixKeepsItsNormalisedRotation) {
    // The lamp matrix from the test above with its first column negated, which turns the
    // determinant negative. The other columns are unchanged.
    const Matrix mirroredLamp = FromJson({0.29086, -0.95517, 0.05519, 0, -0.7711, -0.19988, 0.60452, 0, 0.56639,
                                          0.21839, 0.79467, 0, 4.07625, 1.00545, 5.90386, 1});
    // Hexadecimal literals give the exact floats, with no decimal rounding. The x scale lies just
    // short of -1 because the five-decimal column is not quite unit length.
    const Gltf::DecomposedTransform expected{{0x1.04e148p+2f, 0x1.01652cp+0f, 0x1.79d8d8p+2f},
                                             {0x1.5a43b6p-3f, 0x1.16b3e4p-2f, 0x1.8302aap-1f, 0x1.24537p-1f},
                                             {-0x1.ffffaep-1f, 0x1.ffff74p-1f, 0x1.ffff7cp-1f}};
    EXPECT_EQ(Bits(Gltf::DecomposeMatrix(mirroredLamp)), Bits(expected));
}

TEST(MatrixDecomposition, RecomposesToTheOriginalMatrix) {
    // 30 degrees about (1, 1, 1) / sqrt(3), with unequal scales and a translation.
    const float half = 0.2617994f;
    // The half angle is 15 degrees. A quaternion holds the axis times its sine, here about 0.2588
    // / 1.7321 = 0.1494 for each component, and its cosine as w.
    const float axis = std::sin(half) / std::sqrt(3.0f);
    const Gltf::DecomposedTransform oblique{{7, 8, 9}, {axis, axis, axis, std::cos(half)}, {1, 2, 0.5f}};
    const std::vector<Matrix> matrices = {
        Compose(oblique),
        // mirror in y combined with 90 degrees about z
        {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
        // mirror in all three axes
        {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1},
    };
    // Only the unmirrored matrix is compared part by part. A mirror can be split into rotation and
    // negative scales in several ways, so the other two are judged by what they recompose to.
    ExpectNear(Gltf::DecomposeMatrix(matrices[0]), oblique, "oblique");
    for (const Matrix& matrix : matrices) {
        const Gltf::DecomposedTransform t = Gltf::DecomposeMatrix(matrix);
        const float length = std::hypot(std::hypot(t.rotation[0], t.rotation[1]), std::hypot(t.rotation[2], t.rotation[3]));
        // Compose needs a unit quaternion, so the length is checked before rebuilding.
        EXPECT_NEAR(length, 1.0f, 1e-6f);
        const Matrix recomposed = Compose(t);
        for (int i = 0; i < 16; ++i) {
            EXPECT_NEAR(recomposed[i], matrix[i], 1e-5f) << "element " << i;
        }
    }
}

TEST(MatrixDecomposition, DegenerateMatricesStayFinite) {
    // The first matrix has no column with a direction and the second lacks its y column. In the
    // last, the first column's length is about 5.2e38, beyond the largest float of about 3.4e38,
    // so the plain length would become an infinite scale.
    const std::vector<Matrix> matrices = {
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 1},
        {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
        {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1},  // three equal columns
        {3e38f, 3e38f, 3e38f, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
    };
    for (const Matrix& matrix : matrices) {
        const Gltf::DecomposedTransform t = Gltf::DecomposeMatrix(matrix);
        for (const float v : t.rotation) {
            EXPECT_TRUE(std::isfinite(v));
        }
        for (const float v : t.scale) {
            EXPECT_TRUE(std::isfinite(v));
        }
    }
    // A flattened y axis must still give the identity rotation. Float equality is used here, so a
    // -0 component would pass, unlike in the Bits comparisons.
    EXPECT_EQ(Gltf::DecomposeMatrix(matrices[1]).rotation, (std::array<float, 4>{0, 0, 0, 1}));
}

}  // namespace
