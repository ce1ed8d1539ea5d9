#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "../resources/ResourceTestSupport.h"
#include "GLDeviceFixture.h"
#include "TavoAppFramework/gles2/DeviceImage.h"
#include "TavoAppFramework/gles2/Mesh.h"
#include "TavoAppFramework/gles2/MeshFile.h"
#include "TavoAppFramework/files/FileDriver.h"
#include "TavoAppFramework/graphics/TavoMatrix.h"
#include "TavoAppFramework/graphics/imagelib/ImageLib.h"
#include "TavoAppFramework/reflection/runtime/RtDb.h"
#include "TavoAppFramework/resources/ImageResourceServices.h"
#include "TavoAppFramework/resources/ResourceManager.h"
#include "tools/assets/MeshQuad.h"

namespace {

using GLDeviceTesting::ColorNear;
using Tavo::MeshFile;

// A quad over the whole height of the test target between x0 and x1, as two triangles.
MeshFile::Piece QuadPiece(const char* group, const char* name, float x0, float x1, std::uint32_t colour,
                          std::vector<std::pair<std::string, std::string>> properties)
{
    // MeshQuadPiece takes a width and not a right edge: 80 to 130 becomes x 80, width 50. The 128
    // is the fixture's kHeight and has to follow it if the target's height changes.
    return Tavo::DefaultAssets::MeshQuadPiece(group, name, x0, 0, x1 - x0, 128.0f, colour, std::move(properties));
}

// Logs every call, answers the stand-in for every texture, and (when `draws`) puts each piece on
// screen from OnPieceDrawEnd, as the program's listener does.
class RecordingMeshListener : public Tavo::MeshListener {
public:
    RecordingMeshListener(Tavo::iPhoneOSRenderDeviceES20* device, Tavo::RtId standIn)
        : mDevice(device), mStandIn(standIn)
    {
    }

    void OnMeshLoadBegin(Tavo::Mesh*) override { mLog.push_back("load"); }
    void OnMeshProperty(Tavo::Mesh*, const std::string& group, const std::string& piece, const std::string& key,
                        const std::string& value) override
    {
        mLog.push_back(group + "/" + piece + " " + key + "=" + value);
    }
    Tavo::RtId ResolveMeshTexture(Tavo::Mesh*, const std::string&, const std::string&, const std::string& key,
                                  const std::string& fileName) override
    {
        mLog.push_back("resolve " + key + " " + fileName);
        return mStandIn;
    }
    void OnMeshDrawBegin(Tavo::Mesh*) override
    {
        mLog.push_back("draw begin");
        // The piece calls carry names, which need not be unique, so pieces are counted instead.
        // Without this reset a second draw of the same mesh would index past mPieces.
        mPiece = 0;
    }
    void OnMeshDrawEnd(Tavo::Mesh*) override { mLog.push_back("draw end"); }
    void OnPieceDrawBegin(Tavo::Mesh*, const std::string&, const std::string& piece, bool hasBump) override
    {
        mLog.push_back("piece " + piece + (hasBump ? " bump" : ""));
    }
    // Relies on the device reporting pieces in the order of mPieces, one end call for each. The
    // count moves on even when mDraws is false, because the increment is part of the lookup. A
    // piece that is not a GLMeshPiece is logged but not drawn.
    void OnPieceDrawEnd(Tavo::Mesh* mesh, const std::string&, const std::string& piece) override
    {
        mLog.push_back("piece end " + piece);
        const auto* drawn = dynamic_cast<const Tavo::GLMeshPiece*>(mesh->mPieces[mPiece++].get());
        if (mDraws && drawn != nullptr)
            mDevice->DrawMeshPieceTriangles(*drawn, Tavo::Color(255, 255, 255));
    }
    void OnMeshDestroyed(Tavo::Mesh*) override { mLog.push_back("destroyed"); }

    Tavo::iPhoneOSRenderDeviceES20* mDevice;
    Tavo::RtId mStandIn;
    bool mDraws = true;
    std::size_t mPiece = 0;
    std::vector<std::string> mLog;
};

// A GL device with the application's resource manager (pictures decoded from the disk into device
// images) and file driver, a stand-in image for the listeners to answer, and a folder of this
// process for the mesh files and their pictures, removed after the test.
class MeshTest : public GLDeviceTesting::GLDeviceTest {
protected:
    void SetUp() override
    {
        GLDeviceTesting::GLDeviceTest::SetUp();
        std::filesystem::create_directories(mFolder);
        Tavo::AppFolderLayout layout;
        layout.mRoot = mFolder;
        mFiles = std::make_unique<Tavo::DiskFileDriver>(layout);
        mFiles->Init();
        Tavo::SetFileDriver(mFiles.get());
        mManifests["res.rton"] = TavoResourceTest::WriteRton(TavoResourceTest::Manifest({}));
        Tavo::ResourceManagerServices services;
        // Manifests come from memory, so the one file the manager's Init asks for needs no disk. A
        // path not in the map is answered with false, as a file that cannot be read.
        services.mReadDataFile = [this](const std::string& path, std::vector<std::uint8_t>& bytes) {
            const auto found = mManifests.find(path);
            if (found == mManifests.end())
                return false;
            bytes = found->second;
            return true;
        };
        services.mImages = &mImages;
        services.mPopup = [](const std::string&) {};
        mManager = std::make_unique<Tavo::ResourceManager>(services);
        ASSERT_TRUE(mManager->Init(640, 640, {}, "", "res.rton", 0)) << mManager->GetError();
        Tavo::SetAppResourceManager(mManager.get());
        Tavo::ResourceManager::SharedImageRequest blank;
        blank.mBlank = true;
        blank.mWidth = 2;
        blank.mHeight = 2;
        mManager->GetSharedImage(mStandIn, "mesh-stand-in", &blank, nullptr);
        ASSERT_NE(Tavo::MeshPiece::ImageOf(mStandIn), nullptr);
    }
    void TearDown() override
    {
        mStandIn.Reset();
        Tavo::SetAppResourceManager(nullptr);
        mManager.reset();
        Tavo::SetFileDriver(nullptr);
        mFiles.reset();
        GLDeviceTesting::GLDeviceTest::TearDown();
        std::filesystem::remove_all(mFolder);
    }
    // The stream is a temporary, so it is flushed and closed at the end of its statement and the
    // file is complete when the path is returned. Folders inside the name must exist already,
    // since ofstream creates none.
    std::string WriteMeshFixture(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        const std::string path = mFolder + name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // The fill covers 64 pixels, the 8 x 8 of the created image; the two have to change together.
    // The colour's top byte is alpha, so 0xFF20C040 is an opaque green.
    void WritePicture(const std::string& name, std::uint32_t argb) const
    {
        std::unique_ptr<ImageLib::Image> picture = ImageLib::Image::Create(8, 8);
        ASSERT_NE(picture, nullptr);
        std::fill(picture->GetPixels(), picture->GetPixels() + 64, argb);
        ASSERT_TRUE(ImageLib::WritePNGImage(mFolder + name, *picture, 0));
    }

    // The process id keeps test programs running at the same time out of each other's folder.
    // Names are appended directly, so the closing slash is needed.
    const std::string mFolder = ::testing::TempDir() + "gl_mesh_" + std::to_string(::getpid()) + "/";
    std::unique_ptr<Tavo::DiskFileDriver> mFiles;
    std::map<std::string, std::vector<std::uint8_t>> mManifests;
    // Declared before the manager, which holds a pointer to it, so that it is destroyed after the
    // manager.
    Tavo::ImageResourceServices mImages{[] { return new Tavo::DeviceImage(); }};
    std::unique_ptr<Tavo::ResourceManager> mManager;
    Tavo::RtStrongPtr mStandIn;
};

TEST_F(MeshTest, LoadResolvesTexturesThroughTheResourceManagerAndDrawsInOrder)
{
    WritePicture("gem.png", 0xFF20C040);
    // The body names a picture that exists and one that does not; the rim has no properties, so
    // nothing is resolved for it. The final true adds absent pieces to the file, and the mesh must
    // still end up with two.
    const std::string path = WriteMeshFixture(
        "fixture.mesh", MeshFile::Write({QuadPiece("gem", "body", 10, 60, 0,
                                                   {{"texture0.fileName", "gem.png"}, {"bump.fileName", "gem_n.png"}}),
                                         QuadPiece("gem", "rim", 80, 130, 0xFFFF0000, {})},
                                        true));
    // The listener has to outlive the mesh, which calls it once more when it is destroyed.
    RecordingMeshListener listener(mDevice, mStandIn.GetId());
    std::string error;
    auto mesh = mDriver->CreateMesh(path, &listener, &error);
    ASSERT_NE(mesh, nullptr) << error;
    ASSERT_EQ(mesh->mPieces.size(), 2u);
    // The listener is asked with the names as the file gives them; the pictures are looked for
    // beside the mesh file.
    const std::vector<std::string> loadLog = {"load", "gem/body texture0.fileName=gem.png",
                                              "gem/body bump.fileName=gem_n.png", "resolve texture0.fileName gem.png",
                                              "resolve bump.fileName gem_n.png"};
    EXPECT_EQ(listener.mLog, loadLog);
    Tavo::Image* texture = Tavo::MeshPiece::ImageOf(mesh->mPieces[0]->mTexture);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 8);
    EXPECT_TRUE(mesh->mPieces[0]->mTexture.HoldsReference());
    // The bump picture is missing: the piece keeps the listener's stand-in.
    EXPECT_EQ(mesh->mPieces[0]->mBumpTexture.GetId(), mStandIn.GetId());
    EXPECT_EQ(Tavo::MeshPiece::ImageOf(mesh->mPieces[1]->mTexture), nullptr);
    // Two triangles share four corners: 2 * 3 = 6 indices, and 4 vertices of 36 bytes each.
    const auto* body = dynamic_cast<const Tavo::GLMeshPiece*>(mesh->mPieces[0].get());
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->mIndexCount, 6);
    EXPECT_EQ(body->mVertexData.size(), 4u * 36u);

    // The quads do not overlap, so drawing with and without depth must give the same picture.
    for (bool withDepth : {true, false}) {
        listener.mLog.clear();
        mDriver->BeginFrame();
        mDevice->DrawMesh(mesh.get(), nullptr, withDepth);
        EndScene();
        const std::vector<std::string> drawLog = {"draw begin", "piece body bump", "piece end body",
                                                  "piece rim",  "piece end rim",   "draw end"};
        EXPECT_EQ(listener.mLog, drawLog);
        // The body's picture where its triangles are, the rim's vertex colour over the white of an
        // unbound stage, nothing between and beyond.
        EXPECT_TRUE(ColorNear(Pixel(35, 64), 0x20, 0xC0, 0x40)) << withDepth;
        EXPECT_TRUE(ColorNear(Pixel(105, 64), 255, 0, 0)) << withDepth;
        EXPECT_TRUE(ColorNear(Pixel(70, 64), 0, 0, 0)) << withDepth;
        EXPECT_TRUE(ColorNear(Pixel(200, 64), 0, 0, 0)) << withDepth;
    }

    // The world matrix moves what is drawn.
    Tavo::TavoMatrix4 moved;
    // Element 12 is the shift along x: the body moves from 10-60 to 210-260, and its middle from
    // 35 to 235. Black at 35 also shows that nothing of the earlier frames is left.
    moved.m[12] = 200.0f;
    mDriver->BeginFrame();
    mDevice->DrawMesh(mesh.get(), &moved, false);
    EndScene();
    EXPECT_TRUE(ColorNear(Pixel(235, 64), 0x20, 0xC0, 0x40));
    EXPECT_TRUE(ColorNear(Pixel(35, 64), 0, 0, 0));

    // The device submits no geometry of its own: a listener that draws nothing leaves the frame clear.
    listener.mDraws = false;
    mDriver->BeginFrame();
    mDevice->DrawMesh(mesh.get(), nullptr, true);
    EndScene();
    EXPECT_TRUE(ColorNear(Pixel(35, 64), 0, 0, 0));
    EXPECT_TRUE(ColorNear(Pixel(105, 64), 0, 0, 0));

    mesh.reset();
    EXPECT_EQ(listener.mLog.back(), "destroyed");
}

// Uses a mesh made directly instead of through CreateMesh, so that the registry can be the test's
// own. Both the registry and the listener write to one log, which puts their calls in a single
// order.
TEST_F(MeshTest, AMeshTellsItsListenerThenItsRegistryWhenItGoes)
{
    struct Registry : Tavo::MeshRegistry {
        void AddMesh(Tavo::Mesh*) override { log->push_back("added"); }
        void RemoveMesh(Tavo::Mesh* mesh) override
        {
            log->push_back("removed with " + std::to_string(mesh->mPieces.size()));
        }
        std::vector<std::string>* log = nullptr;
    } registry;
    RecordingMeshListener listener(mDevice, Tavo::RtId());
    // Has to come before the mesh is made: AddMesh writes through this pointer without a null
    // check.
    registry.log = &listener.mLog;
    auto mesh = std::make_unique<Tavo::Mesh>(&registry);
    mesh->SetListener(&listener);
    mesh->mFileName = WriteMeshFixture("one.mesh", MeshFile::Write({QuadPiece("g", "p", 0, 1, 0, {})}));
    ASSERT_TRUE(mDevice->LoadMesh(mesh.get())) << mesh->mLoadError;
    mesh.reset();
    // "removed with 0" means that the pieces are already gone when the registry hears of the
    // removal, so RemoveMesh must not count on them. The listener is told before that.
    const std::vector<std::string> log = {"added", "load", "destroyed", "removed with 0"};
    EXPECT_EQ(listener.mLog, log);
}

// Loads one good mesh and then reloads the same object from each damaged version. The old piece
// "top" must survive every refusal, so a load may replace the pieces only after the whole file has
// been accepted.
TEST_F(MeshTest, DamagedFilesFailTheLoadAndLeaveTheMeshAsItWas)
{
    const auto good = MeshFile::Write({QuadPiece("body", "top", 0, 1, 0, {{"texture0.fileName", "gem.png"}})});
    const auto empty = MeshFile::Write({});
    std::vector<std::uint8_t> served = good;
    // Whatever path is asked for gets the current content of served, so changing that variable
    // changes the next load and the paths need not exist. The lambda holds a reference to it, so
    // the reader must not be used after this test.
    mDevice->SetFileReader([&served](const std::string&, std::vector<std::uint8_t>& bytes) {
        bytes = served;
        return true;
    });
    RecordingMeshListener listener(mDevice, Tavo::RtId());
    std::string error;
    auto mesh = mDriver->CreateMesh("meshes/old.mesh", &listener, &error);
    ASSERT_NE(mesh, nullptr) << error;
    // Offsets in the written file: magic 0, version 4, group count 8, group name 10 ("body"),
    // piece count 16, present 18, piece name 19 ("top"), property count 24, key 26.
    const std::size_t vertexCountAt = good.size() - 2 - 12 - 4 * 36 - 2;
    // Counted back from the end: 12 bytes for six indices, then the 2-byte triangle count. The
    // vertex count lies another 4 * 36 + 2 bytes before that.
    const std::size_t triangleCountAt = good.size() - 2 - 12;
    struct Damage {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // Overwrites bytes in a copy and keeps the file's length, so each case has a wrong value and
    // not a missing one. The offset plus the new bytes must fit in the file.
    auto with = [&good](std::size_t at, std::vector<std::uint8_t> bytes) {
        auto damaged = good;
        std::copy(bytes.begin(), bytes.end(), damaged.begin() + static_cast<std::ptrdiff_t>(at));
        return damaged;
    };
    // Small wrong counts matter as much as huge ones: {0x10, 0x00} is 16 groups and {0x00, 0x01}
    // is 256 pieces, where the file holds one of each. The quad's indices run from 0 to 3, so 4 is
    // the first bad one.
    std::vector<Damage> cases = {
        {"magic off by one bit", with(3, {0x3C})},
        {"version 3", with(4, {3})},
        {"version past 2^31", with(4, {0, 0, 0, 0x80})},
        {"negative group count", with(8, {0xFF, 0xFF})},
        {"more groups than the file holds", with(8, {0x10, 0x00})},
        {"group name longer than the file", with(10, {0xFF, 0x7F})},
        {"more pieces than the file holds", with(16, {0x00, 0x01})},
        {"property count past the end", with(24, {0x00, 0x40})},
        {"key longer than the file", with(26, {0x00, 0x7F})},
        {"vertex count past the end", with(vertexCountAt, {0x00, 0x10})},
        {"negative vertex count", with(vertexCountAt, {0xFF, 0xFF})},
        {"triangle count past the end", with(triangleCountAt, {0x00, 0x10})},
        {"index past the vertices", with(good.size() - 2, {4, 0})},
    };
    // Cut short at every byte: inside every field, and between any two.
    for (std::size_t cut = 0; cut < good.size(); ++cut)
        cases.push_back(
            {"cut", std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut))});
    for (const Damage& damage : cases) {
        served = damage.bytes;
        listener.mLog.clear();
        EXPECT_FALSE(mDevice->LoadMesh(mesh.get())) << damage.what << " " << damage.bytes.size();
        EXPECT_FALSE(mesh->mLoadError.empty()) << damage.what;
        ASSERT_EQ(mesh->mPieces.size(), 1u) << damage.what << " " << damage.bytes.size();
        EXPECT_EQ(mesh->mPieces[0]->mName, "top");
        // Nothing of a refused file reaches the listener.
        EXPECT_TRUE(listener.mLog.empty()) << damage.what;
    }
    // A file with no groups loads, and empties the mesh.
    served = empty;
    // An empty list is a valid result and not a failure: here the old piece is replaced by
    // nothing, unlike after a refusal.
    EXPECT_TRUE(mDevice->LoadMesh(mesh.get())) << mesh->mLoadError;
    EXPECT_TRUE(mesh->mPieces.empty());
    // A refused mesh made by the driver is not kept.
    served = cases.front().bytes;
    EXPECT_EQ(mDriver->CreateMesh("meshes/bad.mesh", nullptr, &error), nullptr);
    EXPECT_NE(error.find("magic"), std::string::npos) << error;
    // Takes the test's reader away again, so the next path is looked for on the disk. Its message
    // must speak of reading, where the damaged file's spoke of the magic.
    mDevice->SetFileReader(nullptr);
    EXPECT_EQ(mDriver->CreateMesh(mFolder + "no_such.mesh", nullptr, &error), nullptr);
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

// The mesh lies in "meshes", one level under the fixture's folder, and real pictures lie wherever
// a wrong lookup would end. A missing texture therefore means that the name was refused, not that
// no file was there.
TEST_F(MeshTest, OddTextureNamesLoadNothingFromOutsideTheMeshFolder)
{
    std::filesystem::create_directories(mFolder + "meshes/v1.2");
    WritePicture("outside.png", 0xFFFF0000);
    WritePicture("meshes/a.png", 0xFFFF0000);
    WritePicture("meshes/v1.png", 0xFFFF0000);
    WritePicture("meshes/inside.png", 0xFF00FF00);
    enum class Holds { Picture, StandIn, Nothing };
    struct OddName {
        std::string name;
        Holds holds;
    };
    // A name that would leave the folder gives the piece no texture, whatever picture lies where
    // it points; the load goes on. A dot in a folder's name is no extension: a missing "v1.2/pic"
    // keeps the stand-in and is not tried again as "v1".
    const std::vector<OddName> names = {
        {"inside.png", Holds::Picture},
        {"../outside.png", Holds::Nothing},
        {"v1.2/../../outside.png", Holds::Nothing},
        {mFolder + "outside.png", Holds::Nothing},
        {std::string("a\0b", 3), Holds::Nothing},
        {"v1.2/pic", Holds::StandIn},
    };
    std::vector<MeshFile::Piece> pieces;
    for (const OddName& odd : names)
        pieces.push_back(QuadPiece("odd", "p", 0, 1, 0, {{"texture0.fileName", odd.name}}));
    RecordingMeshListener listener(mDevice, mStandIn.GetId());
    std::string error;
    auto mesh = mDriver->CreateMesh(WriteMeshFixture("meshes/odd.mesh", MeshFile::Write(pieces)), &listener, &error);
    ASSERT_NE(mesh, nullptr) << error;
    ASSERT_EQ(mesh->mPieces.size(), names.size());
    // All pieces share one group and one name, so they are matched to their cases by position
    // alone.
    for (std::size_t i = 0; i < names.size(); ++i) {
        const Tavo::RtStrongPtr& texture = mesh->mPieces[i]->mTexture;
        const Tavo::Image* image = Tavo::MeshPiece::ImageOf(texture);
        switch (names[i].holds) {
        case Holds::Picture:
            ASSERT_NE(image, nullptr) << i;
            EXPECT_EQ(image->GetWidth(), 8) << i;
            break;
        case Holds::StandIn:
            EXPECT_EQ(texture.GetId(), mStandIn.GetId()) << i;
            break;
        case Holds::Nothing:
            EXPECT_EQ(image, nullptr) << i;
            EXPECT_TRUE(texture.GetId().IsNull()) << i;
            break;
        }
    }
}

}  // namespace
