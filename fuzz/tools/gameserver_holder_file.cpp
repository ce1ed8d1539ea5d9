// fuzz-deps: tavo_gameserver_core
// The local game server's holder file of a player over any bytes: the central services' proof
// reads it, and nothing it holds proves the player but the secret a login gave a bound device.
// A file that does not read is set aside at the next login, which binds the device the id is made
// from; a device the file binds gets a secret only while none was shown, and again only with the
// key it asked with; the first shown proves the player, the others nothing; a player whose secret
// was shown, or asked for with another key, is given no other and its file is left as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/support/FuzzDiskFiles.h"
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
    const auto fileText = [&holders] { return FuzzReadWholeFile(holders.string()); };
    const std::string before = fileText();
    const std::string key = "key-a";
    const std::string first = game->IssueServicesProof(id, device, key);
    if (first.empty()) {
        // A secret was shown, or asked for with another key: nothing is given and nothing written,
        // however often asked.
        if (!game->IssueServicesProof(id, device, key).empty() || !game->IssueServicesProof(id, device, "").empty() ||
            fileText() != before)
            std::abort();
        return 0;
    }
    // Until one is shown, the asking key alone gets another; the first shown is the player's, and
    // from then on none is given and the others prove nothing.
    if (first.size() != 64 || !game->IssueServicesProof(id, device, "key-b").empty() ||
        !game->IssueServicesProof(id, device, "").empty())
        std::abort();
    // Shown twice: the first showing takes it as the player's, the second finds it kept.
    const std::string second = game->IssueServicesProof(id, device, key);
    if (second.size() != 64 || second == first || !game->ServicesProofHolds(id, second) ||
        !game->ServicesProofHolds(id, second) || game->ServicesProofHolds(id, first) ||
        !game->IssueServicesProof(id, device, key).empty())
        std::abort();
    return 0;
}
