// fuzz-deps: tavo_gameserver_core
// The local game server's holder file of a player over any bytes: the central services' proof
// reads it, and nothing it holds proves the player but the secret a login gave a bound device.
// A file that does not read is set aside at the next login, which binds the device the id is made
// from; a device the file binds gets a secret that proves the player, and then neither its old
// secret nor anything else does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
    const std::string first = game->IssueServicesProof(id, device, true);
    const std::string second = game->IssueServicesProof(id, device, true);
    if (first.size() != 64 || second.size() != 64 || first == second)
        std::abort();
    if (!game->ServicesProofHolds(id, second) || game->ServicesProofHolds(id, first) ||
        !game->IssueServicesProof(id, device, false).empty())
        std::abort();
    return 0;
}
