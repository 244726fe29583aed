/*
 * Serialises scene records into the MRZ layout. Each Write call appends a 3-letter tag, a depth
 * byte and a body to an in-memory buffer and bumps a record count; Bytes then prefixes the magic
 * and that count. Mesh records share PutMeshArrays, which writes counts, the material name, raw
 * vertices and indices packed at the width Geometry::IndexWidth picks. WriteMrz walks a loaded
 * tree depth-first, writing the outside nodes first and then the root, each at depth 0.
 */
#include "Scene/MrzWriter.h"

#include "Scene/MrzFormat.h"

namespace Aster {

using namespace SceneGraph;

// Every record starts here, so recordCount always equals the number of records appended; only the
// first three bytes of tag are copied, so it must hold at least three.
void MrzWriter::BeginRecord(const char* tag, uint8_t depth)
{
    records.PutBytes(tag, 3);
    records.Put(depth);
    ++recordCount;
}

// The body is appended unchecked, so any tag, depth or bytes can be written, whether or not the
// loader can parse them.
void MrzWriter::WriteRecord(const char* tag, uint8_t depth, std::span<const uint8_t> body)
{
    BeginRecord(tag, depth);
    records.PutBytes(body.data(), body.size());
}

void MrzWriter::WriteGroup(uint8_t depth, const std::string& name)
{
    BeginRecord(Mrz::GroupTag, depth);
    records.PutString(name);
}

void MrzWriter::WriteTransform(uint8_t depth, const std::string& name, const Matrix4& local)
{
    BeginRecord(Mrz::TransformTag, depth);
    records.PutString(name);
    records.Put(local);
}

void MrzWriter::WriteJoint(uint8_t depth, const std::string& name, const Matrix4& local)
{
    BeginRecord(Mrz::JointTag, depth);
    records.PutString(name);
    records.Put(local);
}

void MrzWriter::WriteCamera(uint8_t depth, const std::string& name, float fov)
{
    BeginRecord(Mrz::CameraTag, depth);
    records.PutString(name);
    // The CAM body is the name and this single float, the fov in degrees.
    records.Put(fov);
}

void MrzWriter::WriteInstance(uint8_t depth, const std::string& targetName)
{
    BeginRecord(Mrz::InstanceTag, depth);
    // Only the target name is stored; the loader links it to a Transform after all records are
    // read.
    records.PutString(targetName);
}

namespace {

// Mirrors ReadParams: a signed 32-bit count, then a name and value for each entry in the map's
// iteration order.
template <class Map, class PutValue>
void PutParams(ByteWriter& out, const Map& params, const PutValue& putValue)
{
    out.Put(static_cast<int32_t>(params.size()));
    for (const auto& [name, value] : params) {
        out.PutString(name);
        putValue(value);
    }
}

}  // namespace

void MrzWriter::WriteMaterial(uint8_t depth, const Material& material)
{
    BeginRecord(Mrz::MaterialTag, depth);
    records.PutString(material.name);
    // Vector and matrix values go out through Put and texture files as terminated strings, the
    // forms ReadMaterial reads back.
    auto putFixed = [&](const auto& value) { records.Put(value); };
    PutParams(records, material.vectorParams, putFixed);
    PutParams(records, material.matrixParams, putFixed);
    PutParams(records, material.textureParams, [&](const std::string& file) { records.PutString(file); });
}

// The field order must match ReadMeshArrays: name, vertex count, index count, material name, the
// vertex bytes (36 each), then the already packed index bytes.
void MrzWriter::PutMeshArrays(const std::string& name, const std::string& material,
                              std::span<const MeshVertex> vertices, uint32_t indexCount,
                              std::span<const uint8_t> indexBytes)
{
    records.PutString(name);
    records.Put(static_cast<uint32_t>(vertices.size()));
    records.Put(indexCount);
    records.PutString(material);
    records.PutBytes(vertices.data(), vertices.size_bytes());
    records.PutBytes(indexBytes.data(), indexBytes.size());
}

void MrzWriter::PutMeshArrays(const std::string& name, const std::string& material,
                              std::span<const MeshVertex> vertices, std::span<const uint32_t> indices)
{
    const auto indexCount = static_cast<uint32_t>(indices.size());
    // The same width function the loader uses decides the bytes per index; width 2 writes each
    // index as uint16_t and any other width as uint32_t, so indices {0, 1, 2} at width 2 take 6
    // bytes.
    const int width = Geometry::IndexWidth(static_cast<uint32_t>(vertices.size()), indexCount);
    ByteWriter indexBytes;
    for (uint32_t index : indices) {
        if (width == 2)
            indexBytes.Put(static_cast<uint16_t>(index));
        else
            indexBytes.Put(index);
    }
    PutMeshArrays(name, material, vertices, indexCount, indexBytes.Bytes());
}

void MrzWriter::WriteMesh(uint8_t depth, const MeshRecord& mesh)
{
    BeginRecord(Mrz::MeshTag, depth);
    PutMeshArrays(mesh.name, mesh.material, mesh.vertices, mesh.indices);
}

// The node's index array is already packed, so indexCount times its own IndexWidth bytes are
// copied without repacking; a mesh with no material writes an empty name.
void MrzWriter::WriteMesh(uint8_t depth, const Geometry& mesh)
{
    BeginRecord(Mrz::MeshTag, depth);
    PutMeshArrays(mesh.name, mesh.material ? mesh.material->name : std::string(),
                  {mesh.vertices.get(), mesh.vertexCount}, mesh.indexCount,
                  {mesh.indices.get(), size_t{mesh.indexCount} * mesh.IndexWidth()});
}

void MrzWriter::WriteMeshCache(uint8_t depth, const MeshCacheRecord& cache)
{
    BeginRecord(Mrz::MeshCacheTag, depth);
    // A cache's material name is always written empty; the loader reads it into a string it never
    // uses.
    PutMeshArrays(cache.name, "", cache.vertices, cache.indices);
    records.PutString(cache.target);
    records.Put(static_cast<uint32_t>(cache.joints.size()));
    for (const JointBinding& joint : cache.joints) {
        records.PutString(joint.name);
        records.Put(joint.inverseBind);
    }
    // The loader reads exactly vertexCount skin entries of 40 bytes, so skin needs one entry per
    // vertex for the record to read back as written.
    records.PutBytes(cache.skin.data(), cache.skin.size() * sizeof(SkinWeights));
}

void MrzWriter::WriteMeshCache(uint8_t depth, const GeometryCache& cache)
{
    BeginRecord(Mrz::MeshCacheTag, depth);
    PutMeshArrays(cache.name, "", {cache.vertices.get(), cache.vertexCount}, cache.indexCount,
                  {cache.indices.get(), size_t{cache.indexCount} * cache.IndexWidth()});
    // A cache left with no target at load writes an empty target name.
    records.PutString(cache.target ? cache.target->name : std::string());
    records.Put(static_cast<uint32_t>(cache.joints.size()));
    for (const Joint* joint : cache.joints) {
        // A joint that was not found at load left no name behind.
        records.PutString(joint ? joint->name : std::string());
        // A missing joint still writes a name and a 64-byte identity matrix, so each slot keeps
        // its size and the skin block stays at the offset the loader expects.
        records.Put(joint ? joint->inverseBind : Matrix4{});
    }
    records.PutBytes(cache.skin.get(), size_t{cache.vertexCount} * sizeof(SkinWeights));
}

// The file is rebuilt from the buffered records on each call, so more records can be written and
// Bytes called again; the count follows the 4-byte magic.
std::vector<uint8_t> MrzWriter::Bytes() const
{
    ByteWriter file;
    file.PutBytes(Mrz::Magic, sizeof Mrz::Magic);
    file.Put(recordCount);
    file.PutBytes(records.Bytes().data(), records.Bytes().size());
    return file.Bytes();
}

namespace {

// Writes the node, then each child of a container one level deeper, giving the parent-before-child
// order the loader's depth bytes rely on.
void WriteNode(MrzWriter& writer, const Node& node, uint8_t depth)
{
    switch (node.type) {
    case NodeType::Group:
        writer.WriteGroup(depth, node.name);
        break;
    case NodeType::Transform:
        writer.WriteTransform(depth, node.name, static_cast<const Transform&>(node).local);
        break;
    case NodeType::Joint:
        writer.WriteJoint(depth, node.name, static_cast<const Joint&>(node).local);
        break;
    case NodeType::Camera:
        writer.WriteCamera(depth, node.name, static_cast<const Camera&>(node).fov);
        break;
    case NodeType::Instance:
        writer.WriteInstance(depth, static_cast<const Instance&>(node).targetName);
        break;
    case NodeType::Material:
        writer.WriteMaterial(depth, static_cast<const Material&>(node));
        break;
    case NodeType::Geometry:
        writer.WriteMesh(depth, static_cast<const Geometry&>(node));
        break;
    case NodeType::GeometryCache:
        writer.WriteMeshCache(depth, static_cast<const GeometryCache&>(node));
        break;
    }
    if (node.IsContainer()) {
        for (const Ref<Node>& child : static_cast<const Group&>(node).children)
            WriteNode(writer, *child, static_cast<uint8_t>(depth + 1));
    }
}

}  // namespace

std::vector<uint8_t> WriteMrz(const NodeTree& tree)
{
    MrzWriter writer;
    // The loader moves a depth-0 non-container into outside when the next depth-0 record arrives,
    // so writing these first and the root last keeps the root in place.
    for (const std::unique_ptr<Node>& node : tree.outside)
        WriteNode(writer, *node, 0);
    if (tree.root)
        WriteNode(writer, *tree.root, 0);
    return writer.Bytes();
}

}  // namespace Aster
