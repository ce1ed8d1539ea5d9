#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/runtime/RtId.h"
#include "TavoAppFramework/reflection/runtime/RtStrongPtr.h"

namespace Tavo {

class Image;
class Mesh;

// Sees a mesh load and draw: every property of the file, the choice of textures, and the
// drawing of each piece. The device sets up the states around each piece and submits no
// geometry itself: a listener that wants a piece on screen draws it from OnPieceDrawEnd, when
// the piece's states are applied (iPhoneOSRenderDeviceES20::DrawMeshPieceTriangles draws it so).
class MeshListener {
public:
    virtual ~MeshListener() = default;
    virtual void OnMeshLoadBegin(Mesh* mesh) { (void)mesh; }
    virtual void OnMeshProperty(Mesh* mesh, const std::string& group, const std::string& piece,
                                const std::string& key, const std::string& value)
    {
        (void)mesh; (void)group; (void)piece; (void)key; (void)value;
    }
    // For the key "texture0.fileName" or "bump.fileName" with the file name as the mesh file gives
    // it: the id of a loaded image that stands for that texture, or a null id (or anything but an
    // image) for a piece without it. When the answer is an image, the device loads the file
    // (relative to the mesh file's folder) through the application's resource manager, and the
    // piece holds the loaded picture; a file that does not load leaves the piece holding the
    // image answered here. A name that would leave the mesh file's folder (an absolute name, a
    // ".." step, a NUL byte) is not loaded, and the piece holds no texture.
    virtual RtId ResolveMeshTexture(Mesh* mesh, const std::string& group, const std::string& piece,
                                    const std::string& key, const std::string& fileName)
    {
        (void)mesh; (void)group; (void)piece; (void)key; (void)fileName;
        return RtId();
    }
    virtual void OnMeshDrawBegin(Mesh* mesh) { (void)mesh; }
    virtual void OnMeshDrawEnd(Mesh* mesh) { (void)mesh; }
    // After the piece's textures are bound; states changed here are dropped before the piece's
    // states are applied.
    virtual void OnPieceDrawBegin(Mesh* mesh, const std::string& group, const std::string& piece,
                                  bool hasBump)
    {
        (void)mesh; (void)group; (void)piece; (void)hasBump;
    }
    // After the piece's states are applied: the moment to draw its geometry.
    virtual void OnPieceDrawEnd(Mesh* mesh, const std::string& group, const std::string& piece)
    {
        (void)mesh; (void)group; (void)piece;
    }
    virtual void OnMeshDestroyed(Mesh* mesh) { (void)mesh; }
};

// One named piece: its group and its textures, each held as a resource reference (released with
// the piece).
class MeshPiece {
public:
    virtual ~MeshPiece() = default;
    // The image a reference names, or null when it names none (or no image).
    static Image* ImageOf(const RtStrongPtr& reference);

    std::string mGroupName;
    std::string mName;
    RtStrongPtr mTexture;
    RtStrongPtr mBumpTexture;
};

// A piece as the GL device loads it: its vertex format (the flag scheme of
// iPhoneOSRenderDeviceES20::GetTexCoordOffset), 36-byte vertices and 16-bit triangle indices,
// each below the vertex count (the reader checks them).
class GLMeshPiece : public MeshPiece {
public:
    std::uint32_t mVertexFormat = 0;
    int mVertexSize = 36;
    int mVertexCount = 0;
    int mIndexCount = 0;  // 3 a triangle
    std::vector<std::uint8_t> mVertexData;
    std::vector<std::uint16_t> mIndexData;
};

// Far above any mesh the game draws: a larger mesh file is refused before it is read.
constexpr std::size_t kMaxMeshFileBytes = 64u << 20;

// A mesh file read the render device's default way: through the running application's file
// reading (its packs, then its file store), or through the pak layer (archives, then the disk)
// where no application runs. False when it cannot be read or is larger than kMaxMeshFileBytes.
bool ReadMeshFile(const std::string& path, std::vector<std::uint8_t>& bytes);

// Told of every mesh made and destroyed (the graphics driver).
class MeshRegistry {
public:
    virtual ~MeshRegistry() = default;
    virtual void AddMesh(Mesh* mesh) = 0;
    virtual void RemoveMesh(Mesh* mesh) = 0;
};

// A 3-D model of named pieces, loaded from a mesh file by the render device. It announces
// itself to its registry when made and when destroyed.
class Mesh {
public:
    explicit Mesh(MeshRegistry* registry = nullptr);
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;
    // Tells the listener, deletes the pieces, then tells the registry.
    virtual ~Mesh();
    // Deletes every piece.
    virtual void Clear() { mPieces.clear(); }
    virtual void SetListener(MeshListener* listener) { mListener = listener; }

    MeshListener* GetListener() const { return mListener; }
    std::string mFileName;
    // Why the last load failed (empty after a successful one).
    std::string mLoadError;
    std::int32_t mReserved = 0;
    std::vector<std::unique_ptr<MeshPiece>> mPieces;  // in file order

private:
    MeshRegistry* mRegistry;
    MeshListener* mListener = nullptr;
};

}  // namespace Tavo
