/*
 * Checks the 4x4 matrix helpers from the scene test utilities. A product applies its right factor
 * to a point first, and a direction (w = 0) is not moved by a translation. Inverse undoes a matrix
 * from either side, and a singular matrix inverts to exactly the identity.
 */
#include "Scene/SceneTestUtil.h"

using namespace SceneTest;

TEST(Matrix4, ProductAppliesTheRightFactorFirst)
{
    const Matrix4 t = Translation(1, 2, 3);
    const Matrix4 s = Scaling(2, 2, 2);
    const Vector4 p{1, 1, 1, 1};

    // With p = (1, 1, 1), t * s scales to (2, 2, 2) and then adds (1, 2, 3), giving (3, 4, 5); s *
    // t first moves p to (2, 3, 4) and then doubles it to (4, 6, 8).
    const Vector4 ts = (t * s) * p;  // scale, then move
    const Vector4 st = (s * t) * p;  // move, then scale
    EXPECT_FLOAT_EQ(ts.x, 3);
    EXPECT_FLOAT_EQ(ts.y, 4);
    EXPECT_FLOAT_EQ(ts.z, 5);
    EXPECT_FLOAT_EQ(st.x, 4);
    EXPECT_FLOAT_EQ(st.y, 6);
    EXPECT_FLOAT_EQ(st.z, 8);
    EXPECT_FLOAT_EQ(ts.w, 1);
}

TEST(Matrix4, DirectionsIgnoreTheTranslation)
{
    const Vector4 d = Translation(5, 6, 7) * Vector4{1, 0, 0, 0};
    EXPECT_FLOAT_EQ(d.x, 1);
    EXPECT_FLOAT_EQ(d.y, 0);
    EXPECT_FLOAT_EQ(d.z, 0);
    EXPECT_FLOAT_EQ(d.w, 0);
}

TEST(Matrix4, InverseUndoesTheMatrix)
{
    Matrix4 m = Translation(3, -4, 5) * RotationZ(30) * Scaling(2, 3, 0.5f);
    m[3] = 0.1f;  // a projective row too, so every cofactor counts
    ExpectNear(Inverse(m) * m, IdentityMatrix());
    ExpectNear(m * Inverse(m), IdentityMatrix());
}

TEST(Matrix4, SingularMatrixInvertsToIdentity)
{
    Matrix4 flat = Scaling(1, 1, 0);
    Matrix4 twoEqualColumns = Translation(1, 2, 3);
    // Copying elements 0-3 onto 4-7 makes two groups of four equal, so the determinant is zero.
    for (int i = 0; i < 4; ++i)
        twoEqualColumns[4 + i] = twoEqualColumns[i];
    Matrix4 zero;
    for (float& x : zero.m)
        x = 0;
    for (const Matrix4& m : {flat, twoEqualColumns, zero}) {
        const Matrix4 inverse = Inverse(m);
        // Compared with EXPECT_EQ rather than ExpectNear: the fallback must be the identity bit
        // for bit.
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(inverse[i], IdentityMatrix()[i]);
    }
}
