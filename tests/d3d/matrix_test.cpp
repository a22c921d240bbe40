// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/d3d/d3dx9.h"

namespace {

// Builds matrices through the D3DX functions and compares them, entry by entry, with tables worked
// out by hand. The tables are row-major for row vectors, so a translation sits in row 3 and the
// left factor of a product acts first. Products are also checked when the output overlaps a
// factor, when an argument is null, and for the exact bits of each sum. The default tolerance of 0
// demands equal values, though -0 still matches 0.
void expectMatrix(const D3DXMATRIX& actual, const float (&expected)[4][4], float tolerance = 0.0f) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual.m[r][c], expected[r][c], tolerance) << r << "," << c;
    }
}

TEST(Matrices, PerspectiveFovLH) {
    D3DXMATRIX m;
    ASSERT_EQ(D3DXMatrixPerspectiveFovLH(&m, 0.75f, 800.0f / 600.0f, 1.0f, 1000.0f), &m);
    // cot(0.375) = 2.5404789, over the aspect 4/3; 1000/999 and -1000/999.
    expectMatrix(
        m,
        {{1.9053592f, 0, 0, 0}, {0, 2.5404789f, 0, 0}, {0, 0, 1.001001f, 1}, {0, 0, -1.001001f, 0}},
        2e-6f);
    // The tolerance above would let these two entries be slightly off; they must be exactly 1 and
    // 0.
    EXPECT_EQ(m.m[2][3], 1.0f);
    EXPECT_EQ(m.m[3][3], 0.0f);
}

TEST(Matrices, LookAtLH) {
    const D3DXVECTOR3 up{0, 1, 0}, origin{0, 0, 0};
    D3DXMATRIX m;
    const D3DXVECTOR3 behind{0, 0, -10};
    D3DXMatrixLookAtLH(&m, &behind, &origin, &up);
    expectMatrix(m, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 10, 1}});

    // From +x towards the origin: view z is world -x, view x is world +z.
    const D3DXVECTOR3 side{10, 0, 0};
    D3DXMatrixLookAtLH(&m, &side, &origin, &up);
    expectMatrix(m, {{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 10, 1}});
}

TEST(Matrices, ProductAppliesTheLeftFactorFirstAndMayAlias) {
    D3DXMATRIX scaling, translation, product;
    D3DXMatrixScaling(&scaling, 2, 3, 4);
    D3DXMatrixTranslation(&translation, 1, 2, 3);
    D3DXMatrixMultiply(&product, &scaling, &translation);
    expectMatrix(product, {{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {1, 2, 3, 1}});
    // With the factors swapped the translation is scaled as well: 1 * 2, 2 * 3 and 3 * 4 give the
    // 2, 6, 12 of the last row.
    D3DXMatrixMultiply(&product, &translation, &scaling);
    expectMatrix(product, {{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {2, 6, 12, 1}});

    D3DXMATRIX a = translation;
    // A product written straight into the output would overwrite entries of the left factor that
    // later sums still read.
    D3DXMatrixMultiply(&a, &a, &scaling);  // out is the left factor
    expectMatrix(a, {{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {2, 6, 12, 1}});
    D3DXMATRIX b = translation;
    D3DXMatrixMultiply(&b, &b, &b);  // and both
    expectMatrix(b, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {2, 4, 6, 1}});

    D3DXMatrixIdentity(&a);
    expectMatrix(a, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
    EXPECT_EQ(D3DXMatrixMultiply(nullptr, &a, &b), nullptr);
    EXPECT_EQ(D3DXMatrixMultiply(&a, nullptr, &b), nullptr);
}

// Each entry rounds as the four products summed left to right: with terms
// that cancel, any other grouping gives other bits.
TEST(Matrices, ProductSumsEachEntryLeftToRight) {
    // Entry (0,0) sums 1e8, 1, -1e8 and 0.1. Left to right the 1 is lost in 1e8 and the result is
    // 0.1; cancelling the large terms first would give 1.1.
    const D3DXMATRIX a{{{1e8f, 1.0f, -1e8f, 0.1f},
                        {3.3f, -7e-3f, 2e7f, -2e7f},
                        {0.5f, 1e-8f, 1.5f, 1e8f},
                        {-1.25f, 4e8f, 3.0f, -4e8f}}};
    const D3DXMATRIX b{{{1.0f, 0.3f, -2.0f, 1e-3f},
                        {1.0f, 3.0f, 1.0f, 7.0f},
                        {1.0f, 0.3f, 2.0f, -1e-3f},
                        {1.0f, -5.0f, 0.7f, 11.0f}}};
    D3DXMATRIX product;
    D3DXMatrixMultiply(&product, &a, &b);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const float leftToRight =
                ((a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c]) + a.m[r][2] * b.m[2][c]) +
                a.m[r][3] * b.m[3][c];
            // Compared for equality, since a tolerance would hide a different grouping.
            EXPECT_EQ(product.m[r][c], leftToRight) << r << "," << c;
        }
    }
}

}  // namespace
