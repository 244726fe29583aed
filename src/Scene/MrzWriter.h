// Writing MRZ scene files, the inverse of MrzLoader (AnimWriter.h does the
// same for animation files). The model converter writes its output with it,
// and tests build their fixture files with it, for example:
//
//   MrzWriter w;
//   w.WriteGroup(0, "root");
//   w.WriteMaterial(1, material);
//   w.WriteMesh(1, {.name = "tri", .material = "mat_x", .vertices = v, .indices = {0, 1, 2}});
//   std::vector<uint8_t> file = w.Bytes();
//
// Fields left out of a record's designated initializer are empty (identity
// for matrices). Records are written as given, depths included, so malformed trees can be
// written on purpose.
#pragma once

#include "Core/ByteWriter.h"
#include "Scene/SceneGraph.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Aster {

struct MeshRecord {
    std::string name = {};
    std::string material = {};  // the name of a material written earlier, or ""
    std::vector<SceneGraph::MeshVertex> vertices = {};
    std::vector<uint32_t> indices = {};  // stored at the width the vertex count implies
};

struct JointBinding {
    std::string name = {};
    Matrix4 inverseBind = {};
};

struct MeshCacheRecord {
    std::string name = {};
    std::string target = {};  // the name of the mesh that receives the skinned vertices
    std::vector<SceneGraph::MeshVertex> vertices = {};
    std::vector<uint32_t> indices = {};
    std::vector<JointBinding> joints = {};  // skin index k names joints[k]
    std::vector<SceneGraph::SkinWeights> skin = {};  // one per vertex
};

class MrzWriter {
public:
    void WriteGroup(uint8_t depth, const std::string& name);
    void WriteTransform(uint8_t depth, const std::string& name, const Matrix4& local = {});
    void WriteJoint(uint8_t depth, const std::string& name, const Matrix4& local = {});
    void WriteCamera(uint8_t depth, const std::string& name, float fov = 60.0f);
    void WriteInstance(uint8_t depth, const std::string& targetName);
    void WriteMaterial(uint8_t depth, const SceneGraph::Material& material);
    void WriteMesh(uint8_t depth, const MeshRecord& mesh);
    void WriteMeshCache(uint8_t depth, const MeshCacheRecord& cache);

    // The nodes of a mesh or skinned-mesh node as they stand.
    void WriteMesh(uint8_t depth, const SceneGraph::Geometry& mesh);
    void WriteMeshCache(uint8_t depth, const SceneGraph::GeometryCache& cache);

    // Any record: a 3-letter tag, the depth and a body taken as it is.
    void WriteRecord(const char* tag, uint8_t depth, std::span<const uint8_t> body);

    // The whole file: header, record count and the records so far.
    std::vector<uint8_t> Bytes() const;

private:
    void BeginRecord(const char* tag, uint8_t depth);
    void PutMeshArrays(const std::string& name, const std::string& material,
                       std::span<const SceneGraph::MeshVertex> vertices, uint32_t indexCount,
                       std::span<const uint8_t> indexBytes);
    void PutMeshArrays(const std::string& name, const std::string& material,
                       std::span<const SceneGraph::MeshVertex> vertices, std::span<const uint32_t> indices);

    ByteWriter records;
    uint32_t recordCount = 0;
};

// A loaded tree written back: the nodes outside the tree at depth 0 first,
// then the tree depth-first. Reading the result gives the same tree.
std::vector<uint8_t> WriteMrz(const SceneGraph::NodeTree& tree);

}  // namespace Aster
