#include <gtest/gtest.h>

#include "platform/d3d/d3dx9.h"

namespace {

void expectMatrix(const D3DXMATRIX& actual, const float (&expected)[4][4], float tolerance = 0.0f) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual.m[r][c], expected[r][c], tolerance) << r << "," << c;
    }
}

TEST(Matrices, PerspectiveFovLH) {
    D3DXMATRIX m;
    ASSERT_EQ(D3DXMatrixPerspectiveFovLH(&m, 0.75f, 800.0f / 600.0f, 1.0f, 1000.0f), &m);
    // cot(0.375) = 2.5404789, over the aspect 4/3; 1000/999 and -1000/999.
    expectMatrix(m, {{1.9053592f, 0, 0, 0}, {0, 2.5404789f, 0, 0}, {0, 0, 1.001001f, 1}, {0, 0, -1.001001f, 0}}, 2e-6f);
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
    D3DXMatrixMultiply(&product, &translation, &scaling);
    expectMatrix(product, {{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {2, 6, 12, 1}});

    D3DXMATRIX a = translation;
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

}  // namespace
