// fuzz-deps: tavo_gles2 tavo_platform_linux
// A mesh file of any bytes through the render device into a mesh and its drawing: the device
// reads the file, asks the listener for each piece's textures and keeps the pieces;
// drawing walks them. Aborts when the load's verdict differs from the file reader's, a kept
// piece differs from the file's (vertices, indices, the textures asked for by the file's
// names), a refused file leaves the mesh without its old pieces or without a message, or a draw
// does not visit every piece once, in order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "TavoAppFramework/gles2/Mesh.h"
#include "TavoAppFramework/gles2/MeshFile.h"
#include "fuzz/support/FuzzGLDevice.h"

namespace {

constexpr const char* kFolder = "content/meshes/";

class CheckingListener : public Tavo::MeshListener {
public:
    // No stand-in image: a file's texture names are asked for, and no piece holds a texture.
    Tavo::RtId ResolveMeshTexture(Tavo::Mesh*, const std::string&, const std::string&, const std::string& key,
                                  const std::string& fileName) override
    {
        if (key != "texture0.fileName" && key != "bump.fileName")
            std::abort();
        resolved.push_back(fileName);
        return Tavo::RtId();
    }
    void OnPieceDrawBegin(Tavo::Mesh*, const std::string&, const std::string& piece, bool) override
    {
        drawn.push_back(piece);
    }

    std::vector<std::string> resolved;
    std::vector<std::string> drawn;
};

// The name of the file a piece's key asks for, as the file gives it (its last value); empty when
// the piece names none.
std::string TextureName(const Tavo::MeshFile::Piece& piece, const std::string& key)
{
    std::string name;
    for (const auto& property : piece.mProperties)
        if (property.first == key)
            name = property.second;
    return name;
}

void CheckPieces(const Tavo::Mesh& mesh, const Tavo::MeshFile& file, const CheckingListener& listener, bool bumps)
{
    if (mesh.mPieces.size() != file.GetPieces().size())
        std::abort();
    std::vector<std::string> asked;
    for (std::size_t i = 0; i < mesh.mPieces.size(); ++i) {
        const auto* piece = dynamic_cast<const Tavo::GLMeshPiece*>(mesh.mPieces[i].get());
        const Tavo::MeshFile::Piece& source = file.GetPieces()[i];
        if (piece == nullptr || piece->mName != source.mName || piece->mVertexData != source.mVertices ||
            piece->mIndexData != source.mIndices || piece->mIndexCount != static_cast<int>(source.mIndices.size()) ||
            piece->mVertexData.size() != static_cast<std::size_t>(piece->mVertexCount) * Tavo::MeshFile::kVertexSize)
            std::abort();
        for (std::uint16_t index : piece->mIndexData)
            if (index >= piece->mVertexCount)
                std::abort();
        const std::string texture = TextureName(source, "texture0.fileName");
        const std::string bump = bumps ? TextureName(source, "bump.fileName") : std::string();
        for (const std::string* name : {&texture, &bump})
            if (!name->empty())
                asked.push_back(*name);
        if (Tavo::MeshPiece::ImageOf(piece->mTexture) != nullptr ||
            Tavo::MeshPiece::ImageOf(piece->mBumpTexture) != nullptr)
            std::abort();
    }
    if (asked != listener.resolved)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    Tavo::iPhoneOSGraphicsDriver& driver = FuzzGraphicsDriver();
    Tavo::iPhoneOSRenderDeviceES20& device = *driver.GetRenderDevice3DES();
    const std::vector<std::uint8_t> input(data, data + size);
    // The device reads the file first found; the input stands for the mesh, a known mesh for
    // what a refused file must leave in place.
    Tavo::MeshFile::Piece known;
    known.mName = "known";
    known.mVertexCount = 3;
    known.mVertices.assign(3 * Tavo::MeshFile::kVertexSize, 1);
    known.mIndices = {0, 1, 2};
    const std::vector<std::uint8_t> knownBytes = Tavo::MeshFile::Write({known});
    const std::vector<std::uint8_t>* served = &input;
    device.SetFileReader([&](const std::string& name, std::vector<std::uint8_t>& bytes) {
        if (name.rfind(kFolder, 0) != 0)
            std::abort();
        bytes = *served;
        return true;
    });

    Tavo::MeshFile file;
    std::string error;
    const bool parses = file.Parse(data, size, error);
    // Declared before the mesh: it tells its listener when it goes.
    CheckingListener listener;
    CheckingListener other;
    std::string loadError;
    std::unique_ptr<Tavo::Mesh> mesh = driver.CreateMesh(std::string(kFolder) + "gem.mesh", &listener, &loadError);
    if ((mesh != nullptr) != parses || (mesh == nullptr && loadError.empty()))
        std::abort();
    if (mesh != nullptr) {
        CheckPieces(*mesh, file, listener, (device.GetCapabilities() & 2) != 0);
        driver.BeginFrame();
        device.DrawMesh(mesh.get(), nullptr, size > 0 && (data[0] & 1) != 0);
        device.Flush(Tavo::RenderDevice3D::kFlushEndScene);
        if (listener.drawn.size() != mesh->mPieces.size())
            std::abort();
        for (std::size_t i = 0; i < listener.drawn.size(); ++i)
            if (listener.drawn[i] != mesh->mPieces[i]->mName)
                std::abort();
    } else {
        // Loaded again over a mesh that holds pieces: a refused file keeps them.
        served = &knownBytes;
        mesh = driver.CreateMesh(std::string(kFolder) + "known.mesh", &other, &loadError);
        if (mesh == nullptr)
            std::abort();
        served = &input;
        if (device.LoadMesh(mesh.get()) || mesh->mLoadError.empty() || mesh->mPieces.size() != 1 ||
            mesh->mPieces[0]->mName != "known")
            std::abort();
    }
    device.SetFileReader(nullptr);
    return 0;
}
