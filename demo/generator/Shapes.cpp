/*
 * Generates mesh records for the procedural shapes: a clip-space square, a torus, a six-sided
 * double pyramid and a fan of flat blades. Each shape writes MeshVertex values through Vertex,
 * with the Rgba colour stored as bytes. Each appends indices starting at the current vertex count,
 * so pieces could share one record. Crystal builds its faces through FlatTriangle, which gives
 * every triangle its own three vertices and face normal.
 */
#include "Shapes.h"

#include <cmath>

namespace DemoGen {
namespace {

using Aster::SceneGraph::MeshVertex;

MeshVertex Vertex(float x, float y, float z, float nx, float ny, float nz, float u, float v, Rgba c)
{
    MeshVertex m{};
    m.position[0] = x, m.position[1] = y, m.position[2] = z;
    m.color[0] = c.r, m.color[1] = c.g, m.color[2] = c.b, m.color[3] = c.a;
    m.normal[0] = nx, m.normal[1] = ny, m.normal[2] = nz;
    m.uv[0] = u, m.uv[1] = v;
    return m;
}

// One flat triangle a, b, c (counter-clockwise seen from outside).
void FlatTriangle(Aster::MeshRecord& mesh, const float a[3], const float b[3], const float c[3], Rgba color)
{
    // The normal is (b − a) × (c − a), normalised, so counter-clockwise order makes it point
    // outwards. a, b and c must not be collinear, or l is zero.
    float e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    float e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    float l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (float& x : n)
        x /= l;
    uint32_t base = uint32_t(mesh.vertices.size());
    for (const float* p : {a, b, c})
        mesh.vertices.push_back(Vertex(p[0], p[1], p[2], n[0], n[1], n[2], 0.5f + p[0], 0.5f + p[1], color));
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2});
}

}  // namespace

Aster::MeshRecord ScreenQuad(const std::string& name, const std::string& material)
{
    // Triangles 0,1,2 and 0,2,3 wind counter-clockwise seen from +Z, matching the +Z normals.
    Aster::MeshRecord mesh{name, material, {}, {0, 1, 2, 0, 2, 3}};
    Rgba white;
    mesh.vertices = {Vertex(-1, -1, 0, 0, 0, 1, 0, 0, white), Vertex(1, -1, 0, 0, 0, 1, 1, 0, white),
                     Vertex(1, 1, 0, 0, 0, 1, 1, 1, white), Vertex(-1, 1, 0, 0, 0, 1, 0, 1, white)};
    return mesh;
}

Aster::MeshRecord Torus(const std::string& name, const std::string& material, float R, float r, int segments,
                        int sides, Rgba color)
{
    Aster::MeshRecord mesh{name, material, {}, {}};
    // Builds a grid of (segments + 1) × (sides + 1) vertices, with the seam doubled so uv reaches
    // 1. E.g. 48 × 10 gives 539 vertices and 960 triangles.
    for (int i = 0; i <= segments; ++i) {
        float a = 2 * float(M_PI) * i / segments;
        for (int j = 0; j <= sides; ++j) {
            float b = 2 * float(M_PI) * j / sides;
            float nx = std::cos(b) * std::cos(a), ny = std::cos(b) * std::sin(a), nz = std::sin(b);
            float cx = R * std::cos(a), cy = R * std::sin(a);
            mesh.vertices.push_back(Vertex(cx + r * nx, cy + r * ny, r * nz, nx, ny, nz, float(i) / segments,
                                           float(j) / sides, color));
        }
    }
    for (int i = 0; i < segments; ++i)
        for (int j = 0; j < sides; ++j) {
            // a is vertex j on ring i and b is the same j on ring i + 1; each grid cell becomes
            // two triangles.
            uint32_t a = uint32_t(i * (sides + 1) + j), b = a + uint32_t(sides + 1);
            mesh.indices.insert(mesh.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    return mesh;
}

Aster::MeshRecord Crystal(const std::string& name, const std::string& material, float radius, float height,
                          Rgba color)
{
    Aster::MeshRecord mesh{name, material, {}, {}};
    // Six sides give 12 triangles and 36 vertices: one upper face up to top and one lower face
    // down to bottom per side.
    const int n = 6;
    float top[3] = {0, height * 0.5f, 0}, bottom[3] = {0, -height * 0.5f, 0};
    for (int i = 0; i < n; ++i) {
        float a0 = 2 * float(M_PI) * i / n, a1 = 2 * float(M_PI) * (i + 1) / n;
        float p0[3] = {radius * std::cos(a0), 0, radius * std::sin(a0)};
        float p1[3] = {radius * std::cos(a1), 0, radius * std::sin(a1)};
        // The two faces list their rim points in opposite orders so both normals point outwards.
        FlatTriangle(mesh, top, p1, p0, color);
        FlatTriangle(mesh, bottom, p0, p1, color);
    }
    return mesh;
}

Aster::MeshRecord Spokes(const std::string& name, const std::string& material, float inner, float outer, int n,
                         float width, Rgba color)
{
    Aster::MeshRecord mesh{name, material, {}, {}};
    for (int i = 0; i < n; ++i) {
        float a = 2 * float(M_PI) * i / n;
        // Blade i runs along (dx, dy) in the XY plane, and (px, py) is its sideways offset, so
        // each blade is 2 × width across.
        float dx = std::cos(a), dy = std::sin(a), px = -dy * width, py = dx * width;
        uint32_t base = uint32_t(mesh.vertices.size());
        for (float t : {inner, outer})
            for (float s : {-1.0f, 1.0f})
                mesh.vertices.push_back(Vertex(dx * t + s * px, dy * t + s * py, 0, 0, 0, 1, t / outer, s, color));
        // Vertices come as inner −, inner +, outer −, outer +, and both triangles wind
        // counter-clockwise seen from +Z.
        mesh.indices.insert(mesh.indices.end(), {base, base + 2, base + 1, base + 1, base + 2, base + 3});
    }
    return mesh;
}

}  // namespace DemoGen
