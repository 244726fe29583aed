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
