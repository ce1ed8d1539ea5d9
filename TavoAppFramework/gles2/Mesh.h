#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tavo {

class Image;
class Mesh;

// Sees a mesh load and draw: every property of the file, the choice of textures, and the
// drawing of each piece (the device sets up states; the listener submits the geometry).
class MeshListener {
public:
    virtual ~MeshListener() = default;
    virtual void OnMeshLoadBegin(Mesh* mesh) { (void)mesh; }
    virtual void OnMeshProperty(Mesh* mesh, const std::string& group, const std::string& piece,
                                const std::string& key, const std::string& value)
    {
        (void)mesh; (void)group; (void)piece; (void)key; (void)value;
    }
    // The image for the key "texture0.fileName" or "bump.fileName" (fileName resolved against
    // the mesh file's folder). Null: the piece has none. The listener keeps the image alive as
    // long as the mesh.
    virtual Image* ResolveMeshTexture(Mesh* mesh, const std::string& group,
                                      const std::string& piece, const std::string& key,
                                      const std::string& fileName)
    {
        (void)mesh; (void)group; (void)piece; (void)key; (void)fileName;
        return nullptr;
    }
    virtual void OnMeshDrawBegin(Mesh* mesh) { (void)mesh; }
    virtual void OnMeshDrawEnd(Mesh* mesh) { (void)mesh; }
    virtual void OnPieceDrawBegin(Mesh* mesh, const std::string& group, const std::string& piece,
                                  bool hasBump)
    {
        (void)mesh; (void)group; (void)piece; (void)hasBump;
    }
    virtual void OnPieceDrawEnd(Mesh* mesh, const std::string& group, const std::string& piece)
    {
        (void)mesh; (void)group; (void)piece;
    }
    virtual void OnMeshDestroyed(Mesh* mesh) { (void)mesh; }
};

// One named piece: its group, textures, vertex format, 36-byte vertices and 16-bit triangle
// indices (each index below the vertex count; the reader checks them).
class MeshPiece {
public:
    virtual ~MeshPiece() = default;
    std::string mGroupName;
    std::string mName;
    Image* mTexture = nullptr;      // not owned (see MeshListener::ResolveMeshTexture)
    Image* mBumpTexture = nullptr;  // not owned
};

class GLMeshPiece : public MeshPiece {
public:
    std::uint32_t mVertexFormat = 0;
    int mVertexSize = 36;
    int mVertexCount = 0;
    int mIndexCount = 0;
    std::vector<std::uint8_t> mVertexData;
    std::vector<std::uint16_t> mIndexData;
};

// A 3-D model of named pieces, loaded from a mesh file by the render device.
class Mesh {
public:
    Mesh() = default;
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;
    virtual ~Mesh();
    // Deletes every piece.
    virtual void Clear() { mPieces.clear(); }
    virtual void SetListener(MeshListener* listener) { mListener = listener; }

    MeshListener* GetListener() const { return mListener; }
    std::string mFileName;
    // Why the last load failed (empty after a successful one).
    std::string mLoadError;
    std::vector<std::unique_ptr<MeshPiece>> mPieces;

private:
    MeshListener* mListener = nullptr;
};

}  // namespace Tavo
