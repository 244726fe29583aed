// The byte layout of MRZ scene files, shared by the loader and the writer.
//
//   "MRZ\0", uint32 record count, then the records back to back.
//   Record: 3-letter tag, uint8 depth, body. Little-endian, no padding;
//   strings end with a 0 byte.
//
//   GRP name
//   TSF name, Matrix4 local          JNT name, Matrix4 local
//   CAM name, float fov (degrees)    INS target name
//   MAT name, int32 n, n x (name, Vector4), int32 n, n x (name, Matrix4),
//       int32 n, n x (sampler, image file)
//   MSH name, uint32 vertexCount, uint32 indexCount, material name,
//       vertices (36 bytes each), indices (IndexWidth bytes each)
//   MSC as MSH, then target mesh name, uint32 jointCount,
//       jointCount x (joint name, Matrix4 inverse bind), skin (40 bytes per vertex)
//
// The depth byte lists the tree depth-first, a node before its children: a
// record at depth d is a child of the latest record at depth d - 1.
#pragma once

#include <cstdint>

namespace Aster::Mrz {

constexpr uint8_t Magic[4] = {'M', 'R', 'Z', 0};

constexpr char GroupTag[] = "GRP";
constexpr char TransformTag[] = "TSF";
constexpr char JointTag[] = "JNT";
constexpr char CameraTag[] = "CAM";
constexpr char MaterialTag[] = "MAT";
constexpr char MeshTag[] = "MSH";
constexpr char MeshCacheTag[] = "MSC";
constexpr char InstanceTag[] = "INS";

constexpr uint32_t VertexSize = 36;
constexpr uint32_t SkinSize = 40;
constexpr uint32_t MatrixSize = 64;
constexpr uint32_t VectorSize = 16;

}  // namespace Aster::Mrz
