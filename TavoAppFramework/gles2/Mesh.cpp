#include "TavoAppFramework/gles2/Mesh.h"

#include <GLES2/gl2.h>

#include <string>

#include "TavoAppFramework/core/storage/FileStore.h"
#include "TavoAppFramework/gles2/MeshFile.h"
#include "TavoAppFramework/gles2/iPhoneOSRenderDeviceES20.h"

namespace Tavo {

namespace {

// Far above any mesh the game draws.
constexpr std::size_t kMaxMeshFileBytes = 64u << 20;

using SM = iPhoneOSGL20StateManager;

std::string MeshFolderOf(const std::string& path)
{
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

}  // namespace

Mesh::~Mesh()
{
    if (mListener != nullptr)
        mListener->OnMeshDestroyed(this);
    Clear();
}

bool iPhoneOSRenderDeviceES20::LoadMesh(Mesh* mesh)
{
    if (mesh == nullptr)
        return false;
    std::vector<std::uint8_t> bytes;
    if (mReadFile) {
        if (!mReadFile(mesh->mFileName, bytes)) {
            mesh->mLoadError = "cannot read " + mesh->mFileName;
            return false;
        }
    } else {
        // A folder or an unreadable file in the mesh's place is a mesh that cannot be read.
        std::string text;
        if (ReadKeptFile(mesh->mFileName, text, kMaxMeshFileBytes) != KeptFileRead::Read) {
            mesh->mLoadError = "cannot read " + mesh->mFileName;
            return false;
        }
        bytes.assign(text.begin(), text.end());
    }
    MeshFile file;
    std::string error;
    if (!file.Parse(bytes.data(), bytes.size(), error)) {
        // The mesh keeps its old pieces.
        mesh->mLoadError = mesh->mFileName + ": " + error;
        return false;
    }
    mesh->mLoadError.clear();
    mesh->Clear();
    MeshListener* listener = mesh->GetListener();
    if (listener != nullptr)
        listener->OnMeshLoadBegin(mesh);
    const std::string folder = MeshFolderOf(mesh->mFileName);
    for (const MeshFile::Piece& source : file.GetPieces()) {
        auto piece = std::make_unique<GLMeshPiece>();
        piece->mGroupName = source.mGroupName;
        piece->mName = source.mName;
        std::string textureFile;
        std::string bumpFile;
        for (const auto& property : source.mProperties) {
            if (listener != nullptr)
                listener->OnMeshProperty(mesh, source.mGroupName, source.mName, property.first,
                                         property.second);
            if (property.first == "texture0.fileName")
                textureFile = property.second;
            else if (property.first == "bump.fileName")
                bumpFile = property.second;
        }
        if (!textureFile.empty() && listener != nullptr)
            piece->mTexture = listener->ResolveMeshTexture(mesh, source.mGroupName, source.mName,
                                                           "texture0.fileName",
                                                           folder + textureFile);
        if ((GetCapabilities() & 2) != 0 && !bumpFile.empty() && listener != nullptr)
            piece->mBumpTexture = listener->ResolveMeshTexture(
                mesh, source.mGroupName, source.mName, "bump.fileName", folder + bumpFile);
        piece->mVertexFormat = source.mVertexFormat;
        piece->mVertexSize = MeshFile::kVertexSize;
        piece->mVertexCount = source.mVertexCount;
        piece->mIndexCount = static_cast<int>(source.mIndices.size());
        piece->mVertexData = source.mVertices;
        piece->mIndexData = source.mIndices;
        mesh->mPieces.push_back(std::move(piece));
    }
    return true;
}

void iPhoneOSRenderDeviceES20::DrawMesh(Mesh* mesh, const TavoMatrix4* world, bool withDepth)
{
    if (mesh == nullptr || !BeginScene())
        return;
    FlushBatch();
    RenderStateManager::Context* states = mStateManager.GetCurrentContext();
    states->PushState();
    mStateManager.SetMiscInt(SM::Misc_3DMode, 1);
    auto blend = [&] {
        if (withDepth) {
            mStateManager.SetRenderInt(SM::Render_SrcBlend, 5);
            mStateManager.SetRenderInt(SM::Render_DestBlend, 6);
        } else {
            SetupBlend(0);
        }
    };
    if (withDepth) {
        mStateManager.SetTexture(0, 0, GL_TEXTURE_2D);
        mStateManager.SetMiscFloats(SM::Misc_TexScale, 1, 1, 1, 1, 0);
        mStateManager.UseDefaultProgram();
        SetAlphaTest(8, 0);
        SetBlendOverride(65535, 65535);
        SetBltDepth(0.5f);
        SetTextureFilter(0, true);
        mStateManager.SetRenderInt(SM::Render_ZWriteEnable, 1);
        mStateManager.SetRenderInt(SM::Render_ZEnable, 1);
        mStateManager.SetRenderInt(SM::Render_ZFunc, 4);
    }
    blend();
    SetWorldTransform(world);
    states->PushState();
    MeshListener* listener = mesh->GetListener();
    if (listener != nullptr)
        listener->OnMeshDrawBegin(mesh);
    mStateManager.SetContext(states);
    blend();
    for (const auto& piece : mesh->mPieces) {
        const auto* glPiece = dynamic_cast<const GLMeshPiece*>(piece.get());
        if (glPiece != nullptr) {
            const std::uint32_t format = glPiece->mVertexFormat;
            mStateManager.SetMiscInt(SM::Misc_VertexFormat, static_cast<std::int32_t>(format));
            mStateManager.SetMiscInt(SM::Misc_VertexSize, GetVertexSize(format));
        }
        SetTextureImage(0, piece->mTexture);
        const bool hasBump = piece->mBumpTexture != nullptr;
        if (hasBump)
            SetTextureImage(1, piece->mBumpTexture);
        if (listener != nullptr)
            listener->OnPieceDrawBegin(mesh, piece->mGroupName, piece->mName, hasBump);
        mStateManager.SetContext(states);
        blend();
        mStateManager.ApplyChanges();
        if (listener != nullptr)
            listener->OnPieceDrawEnd(mesh, piece->mGroupName, piece->mName);
        mStateManager.SetContext(states);
    }
    if (listener != nullptr)
        listener->OnMeshDrawEnd(mesh);
    mStateManager.SetContext(states);
    states->PopState();
    states->PopState();
}

}  // namespace Tavo
