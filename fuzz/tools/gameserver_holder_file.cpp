// fuzz-deps: tavo_gameserver_core
// The local game server's holder file of a player over any bytes: the central services' proof
// reads it, and nothing it holds proves the player but the secret a login gave a bound device.
// A file that does not read is set aside at the next login, which binds the device the id is made
// from; a device the file binds gets a secret that proves the player only while the player has
// none, once, and a player that has one is given no other and its file is left as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/support/FuzzLocalGame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace fs = std::filesystem;
    TavoServer::LocalGame* game = &FuzzLocalGame("gameserver_holder_file");
    const std::string& folder = game->GetFolder();
    const std::string device = "device-a";
    const std::string id = TavoServer::LocalGame::IdForDevice(device);
    game->DeletePlayer(id);
    const fs::path holders = fs::path(folder) / "players-held" / (id + ".json");
    fs::remove(holders.string() + ".damaged");
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ofstream(holders, std::ios::binary | std::ios::trunc) << text;

    // Whatever the file holds, the device's id and empty or made-up proofs prove nothing.
    for (const std::string& proof : {device, id, std::string(), std::string(64, '0'), text})
        if (game->ServicesProofHolds(id, proof))
            std::abort();
    if (!game->DeviceHoldsPlayer(id, device))
        return 0;
    const auto fileText = [&holders] {
        std::ifstream in(holders, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string before = fileText();
    const std::string first = game->IssueServicesProof(id, device);
    if (first.empty()) {
        // The player had a secret: nothing is given and nothing written, however often asked.
        if (!game->IssueServicesProof(id, device).empty() || fileText() != before)
            std::abort();
        return 0;
    }
    if (first.size() != 64 || !game->ServicesProofHolds(id, first) || !game->IssueServicesProof(id, device).empty() ||
        !game->ServicesProofHolds(id, first))
        std::abort();
    return 0;
}
