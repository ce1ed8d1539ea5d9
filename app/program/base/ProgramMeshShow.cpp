/*
 * Loads a mesh, draws it over the frame and logs what the device reports to its listener. Show
 * clears the state, makes the mesh with this object as listener and adds the piece lines. DrawOver
 * then runs every frame, and the draw callbacks come back from inside DrawMesh. mRecord grows
 * until mDrawn turns true at the end of the first draw, when WriteRecord puts it in the file.
 */
#include "app/program/base/ProgramMeshShow.h"

#include <fstream>

#include "TavoAppFramework/gles2/iPhoneOSGraphicsDriver.h"
#include "TavoAppFramework/graphics/Color.h"
#include "TavoAppFramework/graphics/Image.h"
#include "TavoAppFramework/resources/ResourceManager.h"
#include "app/program/base/LinuxAppResources.h"

namespace Tavo {

namespace {

std::string SizeOf(const RtStrongPtr& reference)
{
    const Image* image = MeshPiece::ImageOf(reference);
    return image != nullptr ? std::to_string(image->mWidth) + "x" + std::to_string(image->mHeight) : "none";
}

}  // namespace

// Both references are used up to the destructor, so the resources and the driver must outlive this
// object.
ProgramMeshShow::ProgramMeshShow(LinuxAppResources& resources, iPhoneOSGraphicsDriver& driver)
    : mResources(resources), mDriver(driver)
{
}

ProgramMeshShow::~ProgramMeshShow()
{
    // The mesh tells its listener when it goes: it goes first.
    mMesh.reset();
    // The reader set by Show captures this object, so it must not stay in the device past its
    // life.
    mDriver.GetRenderDevice3DES()->SetFileReader(nullptr);
}

bool ProgramMeshShow::Show(const std::string& file, const std::string& out, std::string& error)
{
    // The old mesh goes before the record is cleared, so nothing it reports while going lands in
    // the new one. When the load below fails there is no mesh, and DrawOver does nothing.
    mMesh.reset();
    mRecord.clear();
    mOut = out;
    mDrawn = false;
    mRecorded = false;
    mWriteError.clear();
    // Made once and kept for later calls; needed before CreateMesh, since ResolveMeshTexture hands
    // out its id.
    if (!mStandIn.HoldsReference()) {
        ResourceManager* manager = GetAppResourceManager();
        if (manager == nullptr) {
            error = "no resource manager";
            return false;
        }
        ResourceManager::SharedImageRequest blank;
        blank.mBlank = true;
        blank.mWidth = 1;
        blank.mHeight = 1;
        manager->GetSharedImage(mStandIn, "mesh-texture-stand-in", &blank, nullptr);
    }
    // The files packed in the bundle, else the application's own.
    mDriver.GetRenderDevice3DES()->SetFileReader([this](const std::string& path, std::vector<std::uint8_t>& bytes) {
        return mResources.ReadBundleFile(path, bytes, kMaxMeshFileBytes) || ReadMeshFile(path, bytes);
    });
    mMesh = mDriver.CreateMesh(file, this, &error);
    if (mMesh == nullptr)
        return false;
    for (const auto& piece : mMesh->mPieces) {
        // The counts belong to GLMeshPiece; another kind of piece is recorded with 0. Three
        // indices make a triangle: 36 indices give 12.
        const auto* glPiece = dynamic_cast<const GLMeshPiece*>(piece.get());
        mRecord.push_back("piece " + piece->mGroupName + " " + piece->mName + " vertices " +
                          std::to_string(glPiece != nullptr ? glPiece->mVertexCount : 0) + " triangles " +
                          std::to_string(glPiece != nullptr ? glPiece->mIndexCount / 3 : 0) + " texture " +
                          SizeOf(piece->mTexture) + " bump " + SizeOf(piece->mBumpTexture));
    }
    return true;
}

void ProgramMeshShow::DrawOver()
{
    if (mMesh == nullptr)
        return;
    // OnMeshDrawEnd sets mDrawn inside DrawMesh, so the record is written in the one call that
    // sees it turn true.
    const bool first = !mDrawn;
    mDriver.GetRenderDevice3DES()->DrawMesh(mMesh.get(), nullptr, false);
    if (first && mDrawn)
        WriteRecord();
}

void ProgramMeshShow::WriteRecord()
{
    std::ofstream out(mOut);
    for (const std::string& line : mRecord)
        out << line << '\n';
    // The flush brings out a failed open as well as a failed write; nothing tries again, as mDrawn
    // is already true.
    mRecorded = static_cast<bool>(out.flush());
    if (!mRecorded)
        mWriteError = "cannot write " + mOut;
}

void ProgramMeshShow::OnMeshLoadBegin(Mesh*) { mRecord.push_back("load"); }

void ProgramMeshShow::OnMeshProperty(Mesh*, const std::string& group, const std::string& piece, const std::string& key,
                                     const std::string& value)
{
    mRecord.push_back("property " + group + " " + piece + " " + key + " " + value);
}

RtId ProgramMeshShow::ResolveMeshTexture(Mesh*, const std::string& group, const std::string& piece,
                                         const std::string& key, const std::string& fileName)
{
    mRecord.push_back("resolve " + group + " " + piece + " " + key + " " + fileName);
    return mStandIn.GetId();
}

void ProgramMeshShow::OnMeshDrawBegin(Mesh*)
{
    // Reset for every draw, because OnPieceDrawEnd counts through the pieces anew.
    mNextPiece = 0;
    if (!mDrawn)
        mRecord.push_back("draw begin");
}

void ProgramMeshShow::OnMeshDrawEnd(Mesh*)
{
    if (!mDrawn)
        mRecord.push_back("draw end");
    mDrawn = true;
}

void ProgramMeshShow::OnPieceDrawBegin(Mesh*, const std::string& group, const std::string& piece, bool hasBump)
{
    if (!mDrawn)
        mRecord.push_back("piece begin " + group + " " + piece + " bump " + (hasBump ? "yes" : "no"));
}

void ProgramMeshShow::OnPieceDrawEnd(Mesh* mesh, const std::string& group, const std::string& piece)
{
    // The piece is found by position: mNextPiece moves on even when the cast fails, which keeps it
    // in step with the callbacks.
    if (!mDrawn)
        mRecord.push_back("piece end " + group + " " + piece);
    // The pieces come in their order: the states of this one are applied now.
    if (mNextPiece < mesh->mPieces.size())
        if (const auto* drawn = dynamic_cast<const GLMeshPiece*>(mesh->mPieces[mNextPiece++].get()))
            mDriver.GetRenderDevice3DES()->DrawMeshPieceTriangles(*drawn, Color(255, 255, 255));
}

}  // namespace Tavo
