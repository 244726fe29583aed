#include "Scene/MrzLoader.h"

#include "Platform/Log.h"
#include "Core/ByteCursor.h"
#include "Core/PrintableText.h"
#include "Scene/MrzFormat.h"
#include "Scene/Skinning.h"

#include <cstring>
#include <map>
#include <set>
#include <string>

namespace Aster {

using namespace SceneGraph;

namespace {

// One load: the cursor, the tree built so far and where the next record of
// each depth attaches.
class MrzRead {
public:
    explicit MrzRead(std::span<const uint8_t> bytes) : cursor(bytes) {}

    NodeTree Run();

private:
    using RecordReader = std::unique_ptr<Node> (MrzRead::*)();

    static RecordReader ReaderFor(const char tag[3]);
    const char* Place(std::unique_ptr<Node> node, int depth);
    void ResolveInstances(Node* node);

    std::unique_ptr<Node> ReadGroup();
    std::unique_ptr<Node> ReadTransform();
    std::unique_ptr<Node> ReadJoint();
    std::unique_ptr<Node> ReadCamera();
    std::unique_ptr<Node> ReadInstance();
    std::unique_ptr<Node> ReadMaterial();
    std::unique_ptr<Node> ReadMesh();
    std::unique_ptr<Node> ReadMeshCache();

    bool ReadMeshArrays(Geometry& mesh, uint64_t extraPerVertex, std::string& materialName);
    bool ReadJoints(GeometryCache& cache);

    ByteCursor cursor;
    NodeTree tree;
    Node* current = nullptr;
    int currentDepth = -1;
    std::map<std::string, Material*> materials;  // latest MAT of each name
};

void LogBroken(const char* what, size_t offset)
{
    LogError("Broken MRZ: the %s at offset %zu runs past the end of the data.", what, offset);
}

NodeTree MrzRead::Run()
{
    uint8_t magic[4];
    if (!cursor.ReadBytes(magic, 4) || std::memcmp(magic, Mrz::Magic, 4) != 0) {
        LogError("Invalid header");
        return {};
    }
    uint32_t recordCount = 0;
    if (!cursor.Read(recordCount)) {
        LogBroken("record count", 4);
        return {};
    }
    for (uint32_t i = 0; i < recordCount; ++i) {
        const size_t start = cursor.Offset();
        char header[4];
        if (!cursor.ReadBytes(header, 4)) {
            LogBroken("record header", start);
            return {};
        }
        const RecordReader reader = ReaderFor(header);
        if (!reader)
            break;  // the records from here on are not ours; keep what we have
        std::unique_ptr<Node> node = (this->*reader)();
        if (!node) {
            const std::string tag(header, 3);
            LogBroken((tag + " record").c_str(), start);
            return {};
        }
        if (const char* error = Place(std::move(node), static_cast<uint8_t>(header[3]))) {
            LogError("%s", error);
            return {};
        }
    }
    if (tree.root)
        ResolveInstances(tree.root.get());
    return std::move(tree);
}

MrzRead::RecordReader MrzRead::ReaderFor(const char tag[3])
{
    static const struct {
        const char* tag;
        RecordReader reader;
    } readers[] = {
        {Mrz::GroupTag, &MrzRead::ReadGroup},       {Mrz::TransformTag, &MrzRead::ReadTransform},
        {Mrz::JointTag, &MrzRead::ReadJoint},       {Mrz::CameraTag, &MrzRead::ReadCamera},
        {Mrz::MaterialTag, &MrzRead::ReadMaterial}, {Mrz::MeshTag, &MrzRead::ReadMesh},
        {Mrz::MeshCacheTag, &MrzRead::ReadMeshCache}, {Mrz::InstanceTag, &MrzRead::ReadInstance},
    };
    for (const auto& entry : readers) {
        if (std::memcmp(entry.tag, tag, 3) == 0)
            return entry.reader;
    }
    return nullptr;
}

// Attaches node at depth; the error message when the depths do not make a tree.
const char* MrzRead::Place(std::unique_ptr<Node> node, int depth)
{
    if (currentDepth == -1 && depth == 0) {
        // A root candidate; a non-container stays one only until the next
        // depth-0 record, and the ones it replaces still belong to the scene.
        if (tree.root)
            tree.outside.push_back(std::move(tree.root));
        tree.root = std::move(node);
        if (tree.root->IsContainer()) {
            current = tree.root.get();
            currentDepth = 0;
        }
        return nullptr;
    }
    Group* parent = nullptr;
    if (depth <= currentDepth) {
        parent = current->parent;
        for (int up = currentDepth - depth; up > 0 && parent; --up)
            parent = parent->parent;
        if (!parent)
            return "Invalid hierarchy";
    } else {
        if (depth != currentDepth + 1)
            return "Invalid hierarchy or broken format.";
        if (!current->IsContainer())
            return "Invalid hierarchy";
        parent = static_cast<Group*>(current);
    }
    current = node.get();
    currentDepth = depth;
    parent->AddChild(node.release());
    return nullptr;
}

// Instances point at a Transform anywhere in the finished tree. One whose
// target contains it, directly or through other instances, would repeat
// itself forever when drawn: the instance that closes such a loop, in
// depth-first order, is cut off.
bool Reaches(const Node* node, const Instance* goal, std::set<const Node*>& seen)
{
    if (node == goal)
        return true;
    if (!seen.insert(node).second)
        return false;
    if (node->type == NodeType::Instance) {
        const Transform* target = static_cast<const Instance*>(node)->target;
        return target && Reaches(target, goal, seen);
    }
    if (node->IsContainer()) {
        for (const Ref<Node>& child : static_cast<const Group*>(node)->children) {
            if (Reaches(child.get(), goal, seen))
                return true;
        }
    }
    return false;
}

void ResolveInstance(Instance& instance, Node* root)
{
    auto* target = static_cast<Transform*>(FindByTypeAndName(root, NodeType::Transform, instance.targetName));
    std::set<const Node*> seen;
    if (target && Reaches(target, &instance, seen)) {
        LogError("Instance of %s cut off: the target contains the instance.", Printable(instance.targetName).c_str());
        return;
    }
    instance.target = target;
}

void MrzRead::ResolveInstances(Node* node)
{
    if (node->type == NodeType::Instance) {
        ResolveInstance(static_cast<Instance&>(*node), tree.root.get());
    } else if (node->IsContainer()) {
        for (const Ref<Node>& child : static_cast<Group*>(node)->children)
            ResolveInstances(child.get());
    }
}

std::unique_ptr<Node> MrzRead::ReadGroup()
{
    auto group = std::make_unique<Group>();
    if (!cursor.ReadString(group->name))
        return nullptr;
    return group;
}

std::unique_ptr<Node> MrzRead::ReadTransform()
{
    auto transform = std::make_unique<Transform>();
    if (!cursor.ReadString(transform->name) || !cursor.Read(transform->local))
        return nullptr;
    return transform;
}

std::unique_ptr<Node> MrzRead::ReadJoint()
{
    auto joint = std::make_unique<Joint>();
    if (!cursor.ReadString(joint->name) || !cursor.Read(joint->local))
        return nullptr;
    return joint;
}

std::unique_ptr<Node> MrzRead::ReadCamera()
{
    auto camera = std::make_unique<Camera>();
    if (!cursor.ReadString(camera->name) || !cursor.Read(camera->fov))
        return nullptr;
    return camera;
}

std::unique_ptr<Node> MrzRead::ReadInstance()
{
    auto instance = std::make_unique<Instance>();
    if (!cursor.ReadString(instance->targetName))
        return nullptr;
    return instance;
}

// A signed count, then that many (name, value) pairs; a repeated name
// keeps the last value.
template <class Map, class ReadValue>
bool ReadParams(ByteCursor& cursor, Map& params, const ReadValue& readValue)
{
    int32_t count = 0;
    if (!cursor.Read(count))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        std::string name;
        typename Map::mapped_type value{};
        if (!cursor.ReadString(name) || !readValue(value))
            return false;
        params[name] = value;
    }
    return true;
}

std::unique_ptr<Node> MrzRead::ReadMaterial()
{
    auto material = std::make_unique<Material>();
    auto readFixed = [&](auto& value) { return cursor.Read(value); };
    auto readString = [&](std::string& value) { return cursor.ReadString(value); };
    if (!cursor.ReadString(material->name) || !ReadParams(cursor, material->vectorParams, readFixed) ||
        !ReadParams(cursor, material->matrixParams, readFixed) ||
        !ReadParams(cursor, material->textureParams, readString))
        return nullptr;
    materials[material->name] = material.get();
    return material;
}

// The shared part of MSH and MSC: name, counts, material name, vertices and
// indices. extraPerVertex is what the record still holds per vertex after
// that (the skin of an MSC), so that counts the data cannot hold are refused
// before anything is allocated.
bool MrzRead::ReadMeshArrays(Geometry& mesh, uint64_t extraPerVertex, std::string& materialName)
{
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    if (!cursor.ReadString(mesh.name) || !cursor.Read(vertexCount) || !cursor.Read(indexCount))
        return false;
    const uint64_t indexBytes = uint64_t{indexCount} * Geometry::IndexWidth(vertexCount, indexCount);
    const uint64_t arrayBytes = vertexCount * (Mrz::VertexSize + extraPerVertex) + indexBytes;
    if (arrayBytes >= cursor.Remaining())  // the material name needs one more byte
        return false;
    mesh.Allocate(vertexCount, indexCount);
    return cursor.ReadString(materialName) &&
           cursor.ReadBytes(mesh.vertices.get(), size_t{vertexCount} * Mrz::VertexSize) &&
           cursor.ReadBytes(mesh.indices.get(), indexBytes);
}

std::unique_ptr<Node> MrzRead::ReadMesh()
{
    auto mesh = std::make_unique<Geometry>();
    std::string materialName;
    if (!ReadMeshArrays(*mesh, 0, materialName))
        return nullptr;
    auto found = materials.find(materialName);
    if (found != materials.end())
        mesh->material = found->second;
    mesh->needsUpload = true;
    return mesh;
}

std::unique_ptr<Node> MrzRead::ReadMeshCache()
{
    auto cache = std::make_unique<GeometryCache>();
    std::string unusedMaterial;
    std::string targetName;
    if (!ReadMeshArrays(*cache, Mrz::SkinSize, unusedMaterial) || !cursor.ReadString(targetName))
        return nullptr;
    cache->target = static_cast<Geometry*>(FindByTypeAndName(tree.root.get(), NodeType::Geometry, targetName));
    if (!ReadJoints(*cache) || !cursor.ReadBytes(cache->skin.get(), size_t{cache->vertexCount} * Mrz::SkinSize))
        return nullptr;
    cache->needsUpload = true;
    if (cache->target && !CheckSkin(*cache))
        cache->target = nullptr;
    return cache;
}

// The joint list: each named joint found in the tree so far gets the inverse
// bind matrix that follows its name; a missing one leaves its slot empty.
bool MrzRead::ReadJoints(GeometryCache& cache)
{
    uint32_t jointCount = 0;
    if (!cursor.Read(jointCount))
        return false;
    const uint64_t skinBytes = uint64_t{cache.vertexCount} * Mrz::SkinSize;
    if (jointCount * uint64_t{1 + Mrz::MatrixSize} + skinBytes > cursor.Remaining())
        return false;
    cache.joints.assign(jointCount, nullptr);
    for (Joint*& slot : cache.joints) {
        std::string name;
        if (!cursor.ReadString(name))
            return false;
        slot = static_cast<Joint*>(FindByTypeAndName(tree.root.get(), NodeType::Joint, name));
        if (slot) {
            if (!cursor.Read(slot->inverseBind))
                return false;
        } else {
            LogError("Not found Joint:%s", Printable(name).c_str());
            if (!cursor.Skip(Mrz::MatrixSize))
                return false;
        }
    }
    return true;
}

}  // namespace

NodeTree MrzLoader::Load(std::span<const uint8_t> bytes)
{
    return MrzRead(bytes).Run();
}

}  // namespace Aster
