// Matrix4 and Vector4, the math types shared by files, the scene graph and
// uniforms. Matrix4 is column-major: row i, column j is m[4*j + i]; the
// translation is in m[12], m[13], m[14]; points are column vectors.
#pragma once

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
};

struct Matrix4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // identity

    float& operator[](int i) { return m[i]; }
    float operator[](int i) const { return m[i]; }
};

Matrix4 IdentityMatrix();

// The identity moved by (x, y, z).
Matrix4 Translation(float x, float y, float z);

// (a * b)[4j + i] = sum over k of a[4k + i] * b[4j + k]: b is applied first.
Matrix4 operator*(const Matrix4& a, const Matrix4& b);

// m * v with v as a column vector.
Vector4 operator*(const Matrix4& m, const Vector4& v);

// The adjugate divided by the determinant, in single precision. A matrix
// whose determinant is exactly 0 has no inverse; it yields the identity.
Matrix4 Inverse(const Matrix4& m);
