// default_assets_generator --input <folder> --bundle <folder> [--fonts <folder>] [--release next]
//
// Writes the game's default resources (pictures, particle effects,
// animations, fonts and the packer's group list) into the input folder, and
// the resource manifest and UI data into the bundle folder, where the bundle
// packer then puts the packed groups. "--release next" draws the release after the shipped one,
// whose main bundle the local game server serves as a major update.

#include <cstdio>
#include <string>
#include <utility>

#include "tools/assets/DefaultAssets.h"
#include "tools/assets/scenes/DailyChallengeScene.h"
#include "tools/assets/scenes/MessageCenterScene.h"

int main(int argc, char** argv)
{
    std::string input, bundle, fonts = "/usr/share/fonts/truetype/dejavu";
    bool nextRelease = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--input")
            input = argv[i + 1];
        else if (option == "--bundle")
            bundle = argv[i + 1];
        else if (option == "--fonts")
            fonts = argv[i + 1];
        else if (option == "--release" && std::string(argv[i + 1]) == "next")
            nextRelease = true;
        else
            input.clear();
    }
    if (input.empty() || bundle.empty() || argc % 2 == 0) {
        std::fprintf(stderr, "usage: default_assets_generator --input <folder> --bundle <folder> [--fonts <folder>] "
                             "[--release next]\n");
        return 2;
    }
    // An element of the program's own pages that a player would see as nothing, or as a square
    // standing for a picture, is refused here, before any page shows it.
    size_t unseen = 0;
    for (const auto& [scene, root] : {std::pair{"dailyChallenge", Tavo::DefaultAssets::DailyChallengeSceneElements()},
                                      std::pair{"Message_Center", Tavo::DefaultAssets::MessageCenterSceneElements()}})
        for (const std::string& finding : Tavo::DefaultAssets::SceneElementsShowingNothing(scene, root)) {
            std::fprintf(stderr, "scene element shows nothing: %s\n", finding.c_str());
            ++unseen;
        }
    if (unseen > 0) {
        std::fprintf(stderr, "default_assets_generator: %zu scene elements show nothing\n", unseen);
        return 1;
    }
    std::vector<Tavo::DefaultAssets::Asset> assets;
    std::string error;
    if (!Tavo::DefaultAssets::MakeCatalogue(fonts, assets, error, nextRelease) ||
        !Tavo::DefaultAssets::WriteCatalogue(input, bundle, assets, error)) {
        std::fprintf(stderr, "default_assets_generator: %s\n", error.c_str());
        return 1;
    }
    std::printf("default_assets_generator: %zu resources\n", assets.size());
    return 0;
}
