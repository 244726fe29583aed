/*
 * Holds the node tree's member functions: destroying and adding children, sizing and reading mesh
 * arrays, and searching the tree depth-first. Every search is FindFirst with a different
 * predicate. Groups hold counted references on their children, so a tree is torn down child by
 * child as each count drops.
 */
#include "Scene/SceneGraph.h"

#include <cstring>

namespace Aster::SceneGraph {

Group::~Group()
{
    // Each child goes with its whole subtree before the next sibling.
    for (Ref<Node>& child : children)
        child.Reset();
}

void Group::AddChild(Node* child)
{
    child->parent = this;
    children.emplace_back(child);
}

void Geometry::Allocate(uint32_t newVertexCount, uint32_t newIndexCount)
{
    // The old arrays are freed before the new ones are made, so the two sets never both exist.
    // Clearing skinned makes the next skin pass start its target again.
    vertices.reset();
    indices.reset();
    skinned.reset();
    // The counts are stored before the index array is made, because IndexWidth() reads them. For
    // example, 70000 vertices and 300 indices give 300 * 4 = 1200 bytes.
    vertexCount = newVertexCount;
    indexCount = newIndexCount;
    vertices = std::unique_ptr<MeshVertex[]>(new MeshVertex[vertexCount]);
    if (indexCount > 0)
        indices = std::unique_ptr<uint8_t[]>(new uint8_t[size_t{indexCount} * IndexWidth()]);
    needsUpload = true;
}

int Geometry::IndexWidth(uint32_t vertexCount, uint32_t indexCount)
{
    if (indexCount == 0)
        return 0;
    return vertexCount < 65536 ? 2 : 4;
}

uint32_t Geometry::IndexAt(uint32_t i) const
{
    // memcpy reads the index from the byte array whatever its alignment, in native byte order.
    if (IndexWidth() == 2) {
        uint16_t index;
        std::memcpy(&index, indices.get() + size_t{i} * 2, 2);
        return index;
    }
    uint32_t index;
    std::memcpy(&index, indices.get() + size_t{i} * 4, 4);
    return index;
}

void GeometryCache::Allocate(uint32_t newVertexCount, uint32_t newIndexCount)
{
    Geometry::Allocate(newVertexCount, newIndexCount);
    // Geometry::Allocate has already set vertexCount, so skin gets one record per new vertex. An
    // empty stream (count 0) makes SkinMesh run CheckSkin again.
    skin.reset();
    skin = std::unique_ptr<SkinWeights[]>(new SkinWeights[vertexCount]);
    stream = {};
}

namespace {

// Pre-order: a node is tested before its children, and the walk stops at the first true result.
// Only containers are descended.
template <class Match>
Node* FindFirst(Node* node, const Match& match)
{
    if (!node)
        return nullptr;
    if (match(*node))
        return node;
    if (!node->IsContainer())
        return nullptr;
    for (const Ref<Node>& child : static_cast<Group*>(node)->children) {
        if (Node* found = FindFirst(child.get(), match))
            return found;
    }
    return nullptr;
}

}  // namespace

Node* FindByName(Node* node, const std::string& name)
{
    return FindFirst(node, [&](const Node& n) { return n.name == name; });
}

std::vector<std::string> NodeNames(Node* node)
{
    std::vector<std::string> names;
    // The predicate never matches, so the walk visits every node and records each name.
    FindFirst(node, [&](const Node& n) {
        names.push_back(n.name);
        return false;
    });
    return names;
}

Node* FindByTypeAndName(Node* node, NodeType type, const std::string& name)
{
    return FindFirst(node, [&](const Node& n) { return n.type == type && n.name == name; });
}

void AccumulateWorld(const Node* node, Matrix4& m)
{
    // Recursing before multiplying makes the product root-first: m * rootLocal * … * node.local.
    // Plain groups add nothing, but the walk still goes up through them.
    if (!node || !node->IsContainer())
        return;
    if (node->parent)
        AccumulateWorld(node->parent, m);
    if (node->IsTransform())
        m = m * static_cast<const Transform*>(node)->local;
}

}  // namespace Aster::SceneGraph
