// The node classes of a loaded scene and the tree searches over them.
// The loader builds the tree once; afterwards only values change in place
// (animation, skinning). Walks dispatch on Node::type, not on the dynamic type.
// Drawing is left to the scene renderer; DrawWalk.h gives its walk order.
#pragma once

#include "Core/Matrix4.h"
#include "Scene/MeshVertex.h"
#include "Core/RefPtr.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Aster::SceneGraph {

using Aster::Ref;
using Aster::RefPtr;

enum class NodeType : int32_t {
    Group = 1,
    Geometry = 2,
    Material = 3,
    Transform = 4,
    Joint = 5,
    GeometryCache = 6,
    Instance = 8,
    Camera = 9,
};

class Group;

class Node : public RefPtr {
public:
    const NodeType type;
    std::string name;  // empty for instances
    bool visible = true;  // false hides the node and everything below it
    Group* parent = nullptr;  // null for the root and nodes outside the tree

    // Group, Transform and Joint hold children; nothing else does.
    bool IsContainer() const
    {
        return type == NodeType::Group || type == NodeType::Transform || type == NodeType::Joint;
    }
    // Transform or Joint: a node with a local matrix.
    bool IsTransform() const { return type == NodeType::Transform || type == NodeType::Joint; }

protected:
    explicit Node(NodeType type, std::string name = {}) : type(type), name(std::move(name)) {}
};

class Group : public Node {
public:
    explicit Group(std::string name = {}) : Group(NodeType::Group, std::move(name)) {}
    ~Group() override;

    // Sets child's parent to this group and takes a counted reference on it.
    void AddChild(Node* child);

    std::vector<Ref<Node>> children;  // file order

protected:
    Group(NodeType type, std::string name) : Node(type, std::move(name)) {}
};

class Transform : public Group {
public:
    explicit Transform(std::string name = {}, const Matrix4& local = {})
        : Transform(NodeType::Transform, std::move(name), local) {}

    Matrix4 local;  // placement relative to the parent

protected:
    Transform(NodeType type, std::string name, const Matrix4& local)
        : Group(type, std::move(name)), local(local) {}
};

class Joint : public Transform {
public:
    explicit Joint(std::string name = {}, const Matrix4& local = {})
        : Transform(NodeType::Joint, std::move(name), local) {}

    Matrix4 inverseBind;  // set by the skinned mesh that names the joint
};

class Camera : public Node {
public:
    explicit Camera(std::string name = {}, float fov = 60.0f)
        : Node(NodeType::Camera, std::move(name)), fov(fov) {}

    float fov;  // degrees
};

class Instance : public Node {
public:
    explicit Instance(std::string targetName = {})
        : Node(NodeType::Instance), targetName(std::move(targetName)) {}

    std::string targetName;
    Transform* target = nullptr;  // resolved after loading; null when absent
};

class Material : public Node {
public:
    using MatrixParams = std::map<std::string, Matrix4>;
    using VectorParams = std::map<std::string, Vector4>;
    using TextureParams = std::map<std::string, std::string>;  // sampler -> image file

    explicit Material(std::string name = {}) : Node(NodeType::Material, std::move(name)) {}

    // The i-th entry in name order, or null when i is not below the size.
    const MatrixParams::value_type* MatrixParamAt(size_t i) const { return EntryAt(matrixParams, i); }
    const VectorParams::value_type* VectorParamAt(size_t i) const { return EntryAt(vectorParams, i); }
    const TextureParams::value_type* TextureParamAt(size_t i) const { return EntryAt(textureParams, i); }

    MatrixParams matrixParams;
    VectorParams vectorParams;
    TextureParams textureParams;
    int32_t primitiveMode = 4;  // GL_TRIANGLES, the only mode meshes use

private:
    template <class Map>
    static const typename Map::value_type* EntryAt(const Map& map, size_t i)
    {
        return i < map.size() ? &*std::next(map.begin(), static_cast<std::ptrdiff_t>(i)) : nullptr;
    }
};

class Geometry : public Node {
public:
    explicit Geometry(std::string name = {}) : Geometry(NodeType::Geometry, std::move(name)) {}

    // Replaces the arrays with vertexCount vertices and indexCount indices of
    // IndexWidth bytes (none when indexCount is 0) and sets needsUpload. The
    // new contents are undefined until written.
    virtual void Allocate(uint32_t vertexCount, uint32_t indexCount);

    // Bytes per index: 0 without indices, 2 below 65536 vertices, else 4.
    int IndexWidth() const { return IndexWidth(vertexCount, indexCount); }
    static int IndexWidth(uint32_t vertexCount, uint32_t indexCount);

    // Index i (below indexCount) read at IndexWidth.
    uint32_t IndexAt(uint32_t i) const;

    // Vertex v's position and normal as drawn: the skin's when one writes them.
    const float* DrawnPosition(uint32_t v) const { return skinned ? skinned[v].position : vertices[v].position; }
    const float* DrawnNormal(uint32_t v) const { return skinned ? skinned[v].normal : vertices[v].normal; }

    bool needsUpload = false;  // the GPU copy is stale; the renderer clears it
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    std::unique_ptr<MeshVertex[]> vertices;
    std::unique_ptr<uint8_t[]> indices;  // indexCount * IndexWidth bytes
    // The positions and normals a skin writes, drawn in place of those in
    // vertices: vertexCount records and one spare, which the skinning
    // loop's 16-byte stores may touch. Made by a skin's first pass over its
    // target; null for other meshes, and emptied by Allocate.
    std::unique_ptr<SkinnedVertex[]> skinned;
    Material* material = nullptr;

protected:
    Geometry(NodeType type, std::string name) : Node(type, std::move(name)) {}
};

// A skin as the skinning loop reads it: every vertex has the same number of
// influences, the largest any vertex of the mesh uses, so the loop needs no
// per-vertex test. Vertex v's joint indices start at joints[v * count] and
// its weights at weights[v * count]; an influence a vertex lacks has weight 0.
// Built by CheckSkin (Skinning.h); count is 0 until then.
struct SkinStream {
    int count = 0;
    uint32_t vertexCount = 0;  // vertices laid out: the target's count when checked
    // The bind pose's positions and normals: vertexCount records and one
    // spare, which the loop's 16-byte loads may read.
    std::unique_ptr<SkinnedVertex[]> bindPose;
    std::unique_ptr<uint8_t[]> joints;
    std::unique_ptr<float[]> weights;  // null when count is 1 and every weight is 1
};

// The bind-pose source of a skinned mesh: never drawn, it writes deformed
// vertices into target on every animation update.
class GeometryCache : public Geometry {
public:
    static constexpr int MaxJoints = 256;

    explicit GeometryCache(std::string name = {}) : Geometry(NodeType::GeometryCache, std::move(name)) {}

    // Geometry's arrays plus vertexCount skin records.
    void Allocate(uint32_t vertexCount, uint32_t indexCount) override;

    int32_t JointCount() const { return static_cast<int32_t>(joints.size()); }

    std::unique_ptr<SkinWeights[]> skin;  // vertexCount records
    SkinStream stream;                    // skin as checked; emptied by Allocate
    std::vector<Joint*> joints;  // skin index k names joints[k]; null where not found
    Geometry* target = nullptr;
};

// A loaded scene's nodes: the tree under root, plus the nodes read outside
// it (depth-0 records before the root, such as materials meshes may use).
// All of them live exactly as long as this object.
struct NodeTree {
    std::unique_ptr<Node> root;
    std::vector<std::unique_ptr<Node>> outside;

    explicit operator bool() const { return root != nullptr; }
};

// Depth-first, a node before its children; the first node named name
// exactly, of any type. Null for a null node or when nothing matches.
Node* FindByName(Node* node, const std::string& name);

// The names of node and everything below it, depth-first.
std::vector<std::string> NodeNames(Node* node);

// As FindByName, but the type has to match too.
Node* FindByTypeAndName(Node* node, NodeType type, const std::string& name);

// For a container: applies itself to the parent first, then, for a Transform
// or Joint, m := m * local. Does nothing at all for a non-container. With
// m = identity on a Transform it yields the node's world matrix.
void AccumulateWorld(const Node* node, Matrix4& m);

}  // namespace Aster::SceneGraph
