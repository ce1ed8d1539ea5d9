#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GLDeviceFixture.h"
#include "TavoAppFramework/gles2/DeviceImage.h"
#include "TavoAppFramework/gles2/Mesh.h"
#include "TavoAppFramework/gles2/MeshFile.h"

namespace {

using Tavo::MeshFile;

class RecordingMeshListener : public Tavo::MeshListener {
public:
    void OnMeshLoadBegin(Tavo::Mesh*) override { mLog.push_back("load"); }
    void OnMeshProperty(Tavo::Mesh*, const std::string& group, const std::string& piece,
                        const std::string& key, const std::string& value) override
    {
        mLog.push_back(group + "/" + piece + " " + key + "=" + value);
    }
    Tavo::Image* ResolveMeshTexture(Tavo::Mesh*, const std::string&, const std::string&,
                                    const std::string& key, const std::string& fileName) override
    {
        mLog.push_back("resolve " + key + " " + fileName);
        return &mTexture;
    }
    void OnMeshDrawBegin(Tavo::Mesh*) override { mLog.push_back("draw begin"); }
    void OnMeshDrawEnd(Tavo::Mesh*) override { mLog.push_back("draw end"); }
    void OnPieceDrawBegin(Tavo::Mesh*, const std::string&, const std::string& piece,
                          bool hasBump) override
    {
        mLog.push_back("piece " + piece + (hasBump ? " bump" : ""));
    }
    void OnPieceDrawEnd(Tavo::Mesh*, const std::string&, const std::string& piece) override
    {
        mLog.push_back("piece end " + piece);
    }
    void OnMeshDestroyed(Tavo::Mesh*) override { mLog.push_back("destroyed"); }

    std::vector<std::string> mLog;
    Tavo::DeviceImage mTexture;
};

// The mesh files a test writes go in a folder of this process, removed after the test.
class MeshTest : public GLDeviceTesting::GLDeviceTest {
protected:
    void TearDown() override
    {
        GLDeviceTesting::GLDeviceTest::TearDown();
        std::filesystem::remove_all(mFolder);
    }
    std::string WriteMeshFixture(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        std::filesystem::create_directories(mFolder);
        const std::string path = mFolder + name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    const std::string mFolder = ::testing::TempDir() + "gl_mesh_" + std::to_string(::getpid()) + "/";
};

TEST_F(MeshTest, FixtureLoadsResolvesTexturesAndDrawsThroughTheListener)
{
    MeshFile::Piece piece;
    piece.mGroupName = "gem";
    piece.mName = "body";
    piece.mProperties = {{"texture0.fileName", "gem.png"}, {"bump.fileName", "gem_n.png"}};
    piece.mVertexFormat = 0x112;
    piece.mVertexCount = 3;
    piece.mVertices.assign(3 * 36, 0);
    piece.mIndices = {0, 1, 2};
    MeshFile::Piece plain = piece;
    plain.mName = "rim";
    plain.mProperties.clear();
    const std::string path = WriteMeshFixture("gl_mesh_fixture.mesh", MeshFile::Write({piece, plain}, true));

    RecordingMeshListener listener;
    listener.mTexture.Create(4, 4);
    std::string error;
    auto mesh = mDriver->CreateMesh(path, &listener, &error);
    ASSERT_NE(mesh, nullptr) << error;
    ASSERT_EQ(mesh->mPieces.size(), 2u);
    const std::string folder = path.substr(0, path.find_last_of('/') + 1);
    const std::vector<std::string> loadLog = {
        "load", "gem/body texture0.fileName=gem.png", "gem/body bump.fileName=gem_n.png",
        "resolve texture0.fileName " + folder + "gem.png",
        "resolve bump.fileName " + folder + "gem_n.png"};
    EXPECT_EQ(listener.mLog, loadLog);
    EXPECT_EQ(mesh->mPieces[0]->mTexture, &listener.mTexture);
    EXPECT_EQ(mesh->mPieces[1]->mTexture, nullptr);
    const auto* body = dynamic_cast<const Tavo::GLMeshPiece*>(mesh->mPieces[0].get());
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->mIndexCount, 3);
    EXPECT_EQ(body->mVertexData.size(), 108u);

    listener.mLog.clear();
    mDriver->BeginFrame();
    mDevice->DrawMesh(mesh.get(), nullptr, true);
    EndScene();
    const std::vector<std::string> drawLog = {"draw begin", "piece body bump", "piece end body",
                                              "piece rim", "piece end rim", "draw end"};
    EXPECT_EQ(listener.mLog, drawLog);
    mesh.reset();
    EXPECT_EQ(listener.mLog.back(), "destroyed");
}

TEST_F(MeshTest, MissingOrDamagedFilesGiveNoMeshAndAMessage)
{
    auto bytes = MeshFile::Write({});
    std::string error;
    EXPECT_NE(mDriver->CreateMesh(WriteMeshFixture("gl_mesh_empty.mesh", bytes), nullptr, &error),
              nullptr);
    bytes[3] ^= 0x01;
    EXPECT_EQ(mDriver->CreateMesh(WriteMeshFixture("gl_mesh_bad.mesh", bytes), nullptr, &error),
              nullptr);
    EXPECT_NE(error.find("magic"), std::string::npos) << error;
    EXPECT_EQ(mDriver->CreateMesh(mFolder + "gl_no_such.mesh", nullptr, &error),
              nullptr);
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

}  // namespace
