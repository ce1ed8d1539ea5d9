// The default mesh as the program has it, under Xvfb against the local game server, from a new
// player's state: in a round (whose group holds the mesh and its picture), the input script's
// mesh step has the graphics driver make the mesh from the generated file, its listener sees the
// pieces the file holds (not the ones it marks absent), their properties and their textures (the
// picture loaded beside the mesh file), and the mesh is drawn over the frame: the picture's two
// halves where the textured piece's triangles lie, the other piece's vertex colour where its own do.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProgramFlowFixture.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "tools/assets/DefaultAssets.h"

namespace {

class MeshFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    MeshFlowTest() : ProgramFlowTest("meshflow") {}
};

TEST_F(MeshFlowTest, TheMeshStepLoadsTheDefaultMeshAndDrawsItOverTheRound)
{
    using namespace Tavo::DefaultAssets;
    const std::string script = TavoProgramTest::kClosePromotion +
                               "idle\nframes 20\ntap 320 660\nwait BoostLoadOutView\nframes 30\n"
                               "tap 470 885\nwait GameUI\nframes 10\n"
                               "mesh " +
                               std::string(kMeshPath) + " " + At("mesh.txt") + "\nframes 2\nshot " + At("mesh.png") +
                               "\n";
    const std::string run = RunProgram(script, "--seed 1");
    ASSERT_EQ(run, "") << Output();

    // What the listener saw, in order: the load with every property and texture, each kept piece
    // with its picture (the generated one's size, not the one-pixel stand-in), then the first
    // frame's calls around each piece. The absent pieces never show.
    const std::string texture = kMeshTextureName;
    const std::vector<std::string> expected = {
        "load",
        "property panel picture texture0.fileName " + texture,
        "property panel picture shine 0.25",
        "resolve panel picture texture0.fileName " + texture,
        "property frame bar shine 0",
        "piece panel picture vertices 4 triangles 2 texture " + std::to_string(kMeshTextureWidth) + "x" +
            std::to_string(kMeshTextureHeight) + " bump none",
        "piece frame bar vertices 4 triangles 2 texture none bump none",
        "draw begin",
        "piece begin panel picture bump no",
        "piece end panel picture",
        "piece begin frame bar bump no",
        "piece end frame bar",
        "draw end",
    };
    std::vector<std::string> record = Tavo::SplitString(TavoProgramTest::FileText(mDir / "mesh.txt"), '\n');
    while (!record.empty() && record.back().empty())
        record.pop_back();
    EXPECT_EQ(record, expected);

    // Drawn over the round: each half of the picture over its half of the textured piece, the
    // bar's colour over the bar.
    TavoProgramTest::Screenshot shot;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("mesh.png"), shot));
    const MeshRect picture = kMeshPictureRect;
    const MeshRect bar = kMeshBarRect;
    const int middle = picture.y + picture.height / 2;
    for (int y : {picture.y + 10, middle, picture.y + picture.height - 10}) {
        EXPECT_TRUE(
            TavoProgramTest::NearColour(shot.At(picture.x + picture.width / 4, y), kMeshTextureLeftColour & 0xFFFFFF))
            << std::hex << shot.At(picture.x + picture.width / 4, y);
        EXPECT_TRUE(TavoProgramTest::NearColour(shot.At(picture.x + 3 * picture.width / 4, y),
                                                kMeshTextureRightColour & 0xFFFFFF))
            << std::hex << shot.At(picture.x + 3 * picture.width / 4, y);
    }
    for (int x : {bar.x + 10, bar.x + bar.width / 2, bar.x + bar.width - 10})
        EXPECT_TRUE(TavoProgramTest::NearColour(shot.At(x, bar.y + bar.height / 2), kMeshBarColour & 0xFFFFFF))
            << std::hex << shot.At(x, bar.y + bar.height / 2);
    // Between the two pieces the round shows through.
    EXPECT_FALSE(TavoProgramTest::NearColour(shot.At(bar.x + bar.width / 2, (picture.y + picture.height + bar.y) / 2),
                                             kMeshBarColour & 0xFFFFFF));
}

TEST_F(MeshFlowTest, AMeshStepThatCannotDoItsWorkEndsAtOnceWithTheReason)
{
    // A file that does not load; a record that cannot be written (its folder is missing), which
    // fails the step as soon as the mesh is drawn rather than at the script's time limit.
    struct Case {
        std::string file;
        std::string out;
        std::string reason;
    };
    const std::string unwritable = At("missing/mesh.txt");
    const std::vector<Case> cases = {
        {"meshes/none.mesh", At("none.txt"), "cannot read meshes/none.mesh"},
        {Tavo::DefaultAssets::kMeshPath, unwritable, "cannot write " + unwritable},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // Each a new player of its own.
        const std::string run = Run({"player" + std::to_string(i),
                                     TavoProgramTest::kClosePromotion + "mesh " + c.file + " " + c.out + "\n", ""});
        EXPECT_NE(run.find("the mesh step for " + c.file + " failed: " + c.reason), std::string::npos) << run;
        EXPECT_EQ(run.find("waited in vain"), std::string::npos) << run;
        EXPECT_FALSE(std::filesystem::exists(c.out)) << c.out;
    }
}

}  // namespace
