/*
 * Loads a mesh's pieces and their textures for the GL device and walks them when the mesh is
 * drawn. LoadMesh reads and parses the whole file before it replaces any piece, passing properties
 * and texture choices to the mesh's listener on the way. DrawMesh then prepares the state for each
 * piece and calls the listener, which may hand the piece to DrawMeshPieceTriangles; that turns the
 * indexed vertices into plain triangles, using the world matrix DrawMesh left in the state
 * manager. The registry and the listener are held as bare pointers and are called from the mesh's
 * destructor, so both must outlive the mesh or, for the listener, be unset first.
 */
#include "TavoAppFramework/gles2/Mesh.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "TavoAppFramework/app/application/TavoAppBase.h"
#include "TavoAppFramework/core/PathUtils.h"
#include "TavoAppFramework/gles2/MeshFile.h"
#include "TavoAppFramework/gles2/iPhoneOSRenderDeviceES20.h"
#include "TavoAppFramework/graphics/Image.h"
#include "TavoAppFramework/graphics/PakFileBytes.h"
#include "TavoAppFramework/reflection/runtime/RtDb.h"
#include "TavoAppFramework/resources/ResourceManager.h"

namespace Tavo {

namespace {

using SM = iPhoneOSGL20StateManager;

// One texture of a piece (see MeshListener::ResolveMeshTexture): the listener's stand-in, then
// the file loaded over it through the resource manager.
void ResolvePieceTexture(Mesh* mesh, MeshListener* listener, const MeshFile::Piece& source, const char* key,
                         const std::string& file, RtStrongPtr& reference)
{
    // Emptied first, so that each early return below leaves the piece without a texture.
    reference.Reset();
    if (file.empty() || listener == nullptr)
        return;
    const RtId answered = listener->ResolveMeshTexture(mesh, source.mGroupName, source.mName, key, file);
    RtObject* standIn = RtDb::GetInstance().GetObject(answered);
    if (standIn == nullptr || !standIn->IsA(Image::StaticRtClass()))
        return;
    reference = RtStrongPtr(answered, true);
    ResourceManager* manager = GetAppResourceManager();
    if (manager == nullptr)
        return;
    // The name is the file's: one that would leave the mesh file's folder gives the piece no texture.
    std::string path;
    if (!JoinPathInsideFolder(GetDirectoryPart(mesh->mFileName, true), file, path)) {
        reference.Reset();
        return;
    }
    RtStrongPtr loaded;
    bool created = true;
    manager->GetSharedImage(loaded, path, nullptr, &created);
    // A packed bundle names its pictures without the file's extension, as the manifest does.
    const std::string extension = GetFileExtension(GetFileNamePart(file, false), true);
    // The second try cuts the extension off the end of the joined path, so the folder check above
    // still covers it.
    if (MeshPiece::ImageOf(loaded) == nullptr && !extension.empty())
        manager->GetSharedImage(loaded, path.substr(0, path.size() - extension.size()), nullptr, &created);
    if (MeshPiece::ImageOf(loaded) != nullptr)
        reference = loaded;
}

}  // namespace

bool ReadMeshFile(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    if (TavoAppBase* app = TavoAppBase::GetInstance())
        return app->ReadFileUpTo(path, bytes, kMaxMeshFileBytes);
    return ReadPakFileBytes(path, bytes, kMaxMeshFileBytes);
}

Image* MeshPiece::ImageOf(const RtStrongPtr& reference)
{
    if (reference.GetId().IsNull())
        return nullptr;
    RtObject* object = RtDb::GetInstance().GetObject(reference.GetId());
    // The type test has to come before the static_cast; an object of another class counts as no
    // image.
    return object != nullptr && object->IsA(Image::StaticRtClass()) ? static_cast<Image*>(object) : nullptr;
}

Mesh::Mesh(MeshRegistry* registry) : mRegistry(registry)
{
    if (mRegistry != nullptr)
        mRegistry->AddMesh(this);
}

Mesh::~Mesh()
{
    // The listener is called while the pieces still exist, so it can look at them one last time.
    if (mListener != nullptr)
        mListener->OnMeshDestroyed(this);
    // Inside a destructor this virtual call runs Mesh's own Clear, not an override in a derived
    // class.
    Clear();
    if (mRegistry != nullptr)
        mRegistry->RemoveMesh(this);
}

bool iPhoneOSRenderDeviceES20::LoadMesh(Mesh* mesh)
{
    if (mesh == nullptr)
        return false;
    std::vector<std::uint8_t> bytes;
    const bool read = mReadFile ? mReadFile(mesh->mFileName, bytes) : ReadMeshFile(mesh->mFileName, bytes);
    // The size is tested here as well because a reader installed in mReadFile is not handed the
    // limit.
    if (!read || bytes.size() > kMaxMeshFileBytes) {
        mesh->mLoadError = "cannot read " + mesh->mFileName;
        return false;
    }
    MeshFile file;
    std::string error;
    if (!file.Parse(bytes.data(), bytes.size(), error)) {
        // The mesh keeps its old pieces.
        mesh->mLoadError = mesh->mFileName + ": " + error;
        return false;
    }
    mesh->mLoadError.clear();
    // From here on the load cannot fail, so the old pieces can go; the listener's OnMeshLoadBegin
    // sees an empty mesh.
    mesh->Clear();
    MeshListener* listener = mesh->GetListener();
    if (listener != nullptr)
        listener->OnMeshLoadBegin(mesh);
    for (const MeshFile::Piece& source : file.GetPieces()) {
        auto piece = std::make_unique<GLMeshPiece>();
        piece->mGroupName = source.mGroupName;
        piece->mName = source.mName;
        std::string textureFile;
        std::string bumpFile;
        // File names are just noted in this loop, so the listener has seen all of the piece's
        // properties before it is asked for a texture. If a key occurs twice, the last value
        // counts.
        for (const auto& property : source.mProperties) {
            if (listener != nullptr)
                listener->OnMeshProperty(mesh, source.mGroupName, source.mName, property.first,
                                         property.second);
            if (property.first == "texture0.fileName")
                textureFile = property.second;
            else if (property.first == "bump.fileName")
                bumpFile = property.second;
        }
        ResolvePieceTexture(mesh, listener, source, "texture0.fileName", textureFile, piece->mTexture);
        // Without pixel shaders the bump reference stays empty, and DrawMesh then reports hasBump
        // as false.
        if ((GetCapabilities() & kCapPixelShaders) != 0)
            ResolvePieceTexture(mesh, listener, source, "bump.fileName", bumpFile, piece->mBumpTexture);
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
    // The pieces' textures are made before the states are set up: making one applies the states
    // pending so far, and would do so half way through the mesh's set-up.
    for (const auto& piece : mesh->mPieces)
        for (const RtStrongPtr* reference : {&piece->mTexture, &piece->mBumpTexture})
            if (Image* image = MeshPiece::ImageOf(*reference))
                if (MemoryImage* memory = image->ToMemoryImage())
                    PrepareImage(memory);
    // Drawing batched so far belongs to the states in force before the mesh, so it is sent off
    // before they change.
    FlushBatch();
    RenderStateManager::Context* states = mStateManager.GetCurrentContext();
    states->PushState();
    mStateManager.SetMiscInt(SM::Misc_3DMode, 1);
    // Applied again after OnMeshDrawBegin and OnPieceDrawBegin, so a piece's blending does not
    // depend on what the listener set there.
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
    // The second of two nested pushes; the two PopState calls at the end match them. The only
    // early return comes before both, so any new exit in between would have to pop as well.
    states->PushState();
    MeshListener* listener = mesh->GetListener();
    if (listener != nullptr)
        listener->OnMeshDrawBegin(mesh);
    mStateManager.SetContext(states);
    blend();
    for (const auto& piece : mesh->mPieces) {
        // The list holds base-class pieces; one that is not a GLMeshPiece has no format to give,
        // and these two states are left alone.
        const auto* glPiece = dynamic_cast<const GLMeshPiece*>(piece.get());
        if (glPiece != nullptr) {
            const std::uint32_t format = glPiece->mVertexFormat;
            mStateManager.SetMiscInt(SM::Misc_VertexFormat, static_cast<std::int32_t>(format));
            // This size follows from the format's flags and may be smaller than the 36 bytes each
            // vertex takes up in the piece's data.
            mStateManager.SetMiscInt(SM::Misc_VertexSize, GetVertexSize(format));
        }
        SetTextureImage(0, MeshPiece::ImageOf(piece->mTexture));
        Image* bump = MeshPiece::ImageOf(piece->mBumpTexture);
        const bool hasBump = bump != nullptr;
        // Stage 1 is touched just for a piece with a bump image; hasBump tells the listener which
        // case it has.
        if (hasBump)
            SetTextureImage(1, bump);
        if (listener != nullptr)
            listener->OnPieceDrawBegin(mesh, piece->mGroupName, piece->mName, hasBump);
        mStateManager.SetContext(states);
        blend();
        mStateManager.ApplyChanges();
        if (listener != nullptr)
            listener->OnPieceDrawEnd(mesh, piece->mGroupName, piece->mName);
        // Set back once more, so that states the listener changed while drawing do not carry over
        // to the next piece.
        mStateManager.SetContext(states);
    }
    if (listener != nullptr)
        listener->OnMeshDrawEnd(mesh);
    mStateManager.SetContext(states);
    states->PopState();
    states->PopState();
}

void iPhoneOSRenderDeviceES20::DrawMeshPieceTriangles(const GLMeshPiece& piece, const Color& color)
{
    // Positions of three floats, and every field the format names inside the 36 bytes.
    const std::uint32_t format = piece.mVertexFormat;
    // BeginScene is tested last, so a piece that is refused for its format or size does not begin
    // a scene.
    if ((format & 0x2) == 0 || (format & 0x1) != 0 || GetVertexSize(format) > piece.mVertexSize ||
        piece.mVertexSize <= 0 || piece.mIndexCount < 3 || !BeginScene())
        return;
    // The mesh's world matrix, as DrawMesh set it.
    float world[16];
    mStateManager.GetTransform(SM::Transform_World, world);
    // The position takes 12 bytes, and flag 0x10 adds 12 more before the colour: format 0x42 has
    // its colour at byte 12, format 0x52 at byte 24.
    const int diffuseAt = 12 + ((format & 0x10) ? 12 : 0);
    const int uvAt = GetTexCoordOffset(format, 0);
    // Only whole triangles.
    const int corners = std::min(piece.mIndexCount, static_cast<int>(piece.mIndexData.size())) / 3 * 3;
    // Corners are written out without sharing because the draw call at the end takes no indices:
    // two triangles with a common edge make 6 vertices, not 4.
    std::vector<iPhoneOSGL20Vertex> vertices;
    vertices.reserve(static_cast<std::size_t>(corners));
    for (int i = 0; i < corners; ++i) {
        const std::uint16_t index = piece.mIndexData[static_cast<std::size_t>(i)];
        // The fields can be changed after loading, so each index is checked against both the count
        // and the real bytes: index 9 at 36 bytes a vertex needs 360. One bad index drops the
        // whole piece, as nothing is drawn until the loop is done.
        if (index >= piece.mVertexCount ||
            (static_cast<std::size_t>(index) + 1) * piece.mVertexSize > piece.mVertexData.size())
            return;
        const std::uint8_t* source = piece.mVertexData.data() + static_cast<std::size_t>(index) * piece.mVertexSize;
        float position[3];
        // Copied, since a byte buffer may not be read through a float pointer.
        std::memcpy(position, source, sizeof(position));
        // A row vector through the row-major world matrix: target pixels.
        float moved[3];
        // With an identity matrix whose last row starts 100, 50, 0, the point (1, 2, 3) moves to
        // (101, 52, 3). The fourth column is not read, so a perspective matrix would have no
        // effect on w.
        for (int column = 0; column < 3; ++column)
            moved[column] = position[0] * world[column] + position[1] * world[4 + column] +
                            position[2] * world[8 + column] + world[12 + column];
        iPhoneOSGL20Vertex vertex;
        vertex.mX = moved[0];
        vertex.mY = moved[1];
        vertex.mZ = moved[2];
        vertex.mRhw = 1.0f;
        // A vertex's own colour (0xAARRGGBB), else the colour given.
        std::uint32_t diffuse = 0;
        if (format & 0x40)
            std::memcpy(&diffuse, source + diffuseAt, sizeof(diffuse));
        // Zero stands for no colour, so a vertex that stores 0x00000000 also takes the given
        // colour.
        vertex.mColor = diffuse != 0 ? diffuse : color.ToPacked();
        // A negative offset means the format has no texture coordinates. The pair takes 8 bytes,
        // so in a 36-byte vertex it can start at byte 28 at the latest.
        if (uvAt >= 0 && uvAt + 8 <= piece.mVertexSize) {
            float uv[2];
            std::memcpy(uv, source + uvAt, sizeof(uv));
            vertex.mU = uv[0];
            vertex.mV = uv[1];
        }
        vertices.push_back(vertex);
    }
    // The stage 0 texture the mesh's drawing bound stays; the textured pair samples it.
    SelectBuiltInProgram(BuiltInProgram::Textured);
    DrawUserPrimitive(kBatchFormat, 4, vertices.data(), static_cast<int>(vertices.size() / 3), color, 0, true, 0, 0);
}

}  // namespace Tavo
