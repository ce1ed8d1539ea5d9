#pragma once

#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/gles2/Mesh.h"
#include "TavoAppFramework/reflection/runtime/RtStrongPtr.h"

namespace Tavo {

class LinuxAppResources;
class iPhoneOSGraphicsDriver;

// The mesh an input script's "mesh" step shows: made through the graphics driver from a file of
// the bundle (else of the application's files), drawn over every frame from then on with its
// world matrix the identity (its positions are window pixels), each piece's triangles drawn by
// this listener when the device has set up the piece's states. What the listener saw is written
// to the step's file once a frame has drawn the mesh:
//   load
//   property <group> <piece> <key> <value>       (every property, in file order)
//   resolve <group> <piece> <key> <file>         (every texture the file names)
//   piece <group> <piece> vertices <n> triangles <n> texture <w>x<h>|none bump <w>x<h>|none
//   draw begin
//   piece begin <group> <piece> bump yes|no / piece end <group> <piece>   (each piece)
//   draw end
// Textures are answered with a one-pixel stand-in image, which the device replaces with the
// picture it loads beside the mesh file: a texture of 1x1 is one whose picture did not load.
class ProgramMeshShow : public MeshListener {
public:
    ProgramMeshShow(LinuxAppResources& resources, iPhoneOSGraphicsDriver& driver);
    ~ProgramMeshShow() override;
    ProgramMeshShow(const ProgramMeshShow&) = delete;
    ProgramMeshShow& operator=(const ProgramMeshShow&) = delete;

    // Makes the mesh of `file` (replacing one shown before), to be drawn from the next frame on
    // and its record written to `out` after the first frame that draws it. False with a message
    // when the mesh does not load.
    bool Show(const std::string& file, const std::string& out, std::string& error);
    // Whether the record of the mesh shown last is written; false with the write's error when it
    // could not be.
    bool IsRecorded(std::string& error) const
    {
        error = mWriteError;
        return mRecorded;
    }
    // Draws the mesh shown (nothing before one is); the game view calls it every frame.
    void DrawOver();

    // MeshListener.
    void OnMeshLoadBegin(Mesh* mesh) override;
    void OnMeshProperty(Mesh* mesh, const std::string& group, const std::string& piece, const std::string& key,
                        const std::string& value) override;
    RtId ResolveMeshTexture(Mesh* mesh, const std::string& group, const std::string& piece, const std::string& key,
                            const std::string& fileName) override;
    void OnMeshDrawBegin(Mesh* mesh) override;
    void OnMeshDrawEnd(Mesh* mesh) override;
    void OnPieceDrawBegin(Mesh* mesh, const std::string& group, const std::string& piece, bool hasBump) override;
    void OnPieceDrawEnd(Mesh* mesh, const std::string& group, const std::string& piece) override;

private:
    void WriteRecord();

    LinuxAppResources& mResources;
    iPhoneOSGraphicsDriver& mDriver;
    std::unique_ptr<Mesh> mMesh;
    RtStrongPtr mStandIn;
    std::vector<std::string> mRecord;
    std::string mOut;
    std::string mWriteError;
    bool mDrawn = false;
    bool mRecorded = false;
    std::size_t mNextPiece = 0;
};

}  // namespace Tavo
