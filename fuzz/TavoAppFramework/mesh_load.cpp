// fuzz-deps: tavo_gles2 tavo_platform_linux
// A mesh file of any bytes through the render device into a mesh and its drawing: the device
// reads the file, asks the listener for each piece's textures (answered with a stand-in image, as
// the program answers), loads each through the resource manager beside the mesh file and keeps
// the pieces; drawing walks them and draws their triangles. Aborts when the load's verdict
// differs from the file reader's, a kept piece differs from the file's (vertices, indices, the
// textures asked for by the file's names), a picture is looked for outside the mesh file's folder,
// a refused file leaves the mesh without its old pieces or without a message, or a draw does not
// visit every piece once, in order.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/core/storage/RtonStream.h"
#include "TavoAppFramework/gles2/DeviceImage.h"
#include "TavoAppFramework/gles2/Mesh.h"
#include "TavoAppFramework/gles2/MeshFile.h"
#include "TavoAppFramework/graphics/Color.h"
#include "TavoAppFramework/reflection/rton/RtonWriter.h"
#include "TavoAppFramework/resources/ImageResourceServices.h"
#include "TavoAppFramework/resources/ResourceManager.h"
#include "fuzz/support/FuzzGLDevice.h"

namespace {

constexpr const char* kFolder = "content/meshes/";

// Device images as the program makes them; a picture file is only looked for: every path asked
// for is kept (each must lie inside the mesh file's folder), and none loads.
class LookingImages : public Tavo::ImageResourceServices {
public:
    LookingImages() : Tavo::ImageResourceServices([] { return new Tavo::DeviceImage(); }) {}
    Tavo::BaseResource* LoadOptimizedImage(const std::string& path) override
    {
        Look(path);
        return nullptr;
    }
    Tavo::BaseResource* DecodeImageFile(const std::string& path, int32_t, bool) override
    {
        Look(path);
        return nullptr;
    }
    static void Look(const std::string& path)
    {
        if (path.rfind(kFolder, 0) != 0 || path.find('\0') != std::string::npos)
            std::abort();
        for (std::size_t start = 0; start <= path.size();) {
            const std::size_t end = std::min(path.find('/', start), path.size());
            if (path.compare(start, end - start, "..") == 0)
                std::abort();
            start = end + 1;
        }
    }
};

// A resource manager with no groups, made once: the textures' stand-in and the pictures come from it.
struct Resources {
    Resources()
    {
        Tavo::RtonStream stream;
        Tavo::RtonWriter writer(&stream);
        writer.Reset();
        writer.WriteInt32("version", 1);
        writer.WriteInt32("content_version", 1);
        writer.WriteInt32("slot_count", 1);
        writer.BeginArray("groups", 0, 0xFD);
        writer.EndArray();
        writer.Finish();
        manifest.assign(stream.GetData(), stream.GetData() + stream.GetSize());
        Tavo::ResourceManagerServices services;
        services.mReadDataFile = [this](const std::string&, std::vector<std::uint8_t>& bytes) {
            bytes = manifest;
            return true;
        };
        services.mFileExists = [](const std::string&) { return false; };
        services.mImages = &images;
        services.mPopup = [](const std::string&) {};
        manager = std::make_unique<Tavo::ResourceManager>(services);
        if (!manager->Init(640, 640, {}, "", "res.rton", 0))
            std::abort();
        Tavo::SetAppResourceManager(manager.get());
        Tavo::ResourceManager::SharedImageRequest blank;
        blank.mBlank = true;
        blank.mWidth = 1;
        blank.mHeight = 1;
        manager->GetSharedImage(standIn, "mesh-texture-stand-in", &blank, nullptr);
        if (Tavo::MeshPiece::ImageOf(standIn) == nullptr)
            std::abort();
    }
    std::vector<std::uint8_t> manifest;
    LookingImages images;
    std::unique_ptr<Tavo::ResourceManager> manager;
    Tavo::RtStrongPtr standIn;
};

class CheckingListener : public Tavo::MeshListener {
public:
    CheckingListener(Tavo::iPhoneOSRenderDeviceES20& device, Tavo::RtId standIn) : mDevice(device), mStandIn(standIn) {}
    // The stand-in, as the program answers: each name is resolved and looked for.
    Tavo::RtId ResolveMeshTexture(Tavo::Mesh*, const std::string&, const std::string&, const std::string& key,
                                  const std::string& fileName) override
    {
        if (key != "texture0.fileName" && key != "bump.fileName")
            std::abort();
        resolved.push_back(fileName);
        return mStandIn;
    }
    void OnMeshDrawBegin(Tavo::Mesh*) override { mNext = 0; }
    void OnPieceDrawBegin(Tavo::Mesh*, const std::string&, const std::string& piece, bool) override
    {
        drawn.push_back(piece);
    }
    // The piece's triangles, read at the file's indices, as the program draws them.
    void OnPieceDrawEnd(Tavo::Mesh* mesh, const std::string&, const std::string&) override
    {
        if (mNext < mesh->mPieces.size())
            if (const auto* piece = dynamic_cast<const Tavo::GLMeshPiece*>(mesh->mPieces[mNext++].get()))
                mDevice.DrawMeshPieceTriangles(*piece, Tavo::Color(255, 255, 255));
    }

    std::vector<std::string> resolved;
    std::vector<std::string> drawn;

private:
    Tavo::iPhoneOSRenderDeviceES20& mDevice;
    Tavo::RtId mStandIn;
    std::size_t mNext = 0;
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

void CheckPieces(const Tavo::Mesh& mesh, const Tavo::MeshFile& file, const CheckingListener& listener, bool bumps,
                 Tavo::RtId standIn)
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
        // No picture loads: a named texture keeps the stand-in, or none when its name would
        // leave the folder; an unnamed one is none.
        for (const auto& [name, held] : {std::pair{&texture, &piece->mTexture}, std::pair{&bump, &piece->mBumpTexture}})
            if (!held->GetId().IsNull() && (name->empty() || held->GetId() != standIn))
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
    // Kept to the process's end, as the driver is.
    static Resources* resources = new Resources();
    const Tavo::RtId standIn = resources->standIn.GetId();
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
    CheckingListener listener(device, standIn);
    CheckingListener other(device, standIn);
    std::string loadError;
    std::unique_ptr<Tavo::Mesh> mesh = driver.CreateMesh(std::string(kFolder) + "gem.mesh", &listener, &loadError);
    if ((mesh != nullptr) != parses || (mesh == nullptr && loadError.empty()))
        std::abort();
    if (mesh != nullptr) {
        CheckPieces(*mesh, file, listener, (device.GetCapabilities() & 2) != 0, standIn);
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
