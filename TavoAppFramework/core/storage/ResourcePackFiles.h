#pragma once

// What the application's file helpers need from the resource-pack manager:
// files inside the open resource packs take precedence over loose files.

#include <cstdint>
#include <string>

namespace Tavo {

class IResourcePackFiles {
public:
    virtual ~IResourcePackFiles() = default;

    virtual bool HasOpenPack() const = 0;
    // Index of the pack group that holds the path, or -1.
    virtual int GetGroupForFile(const std::string& path, bool searchAllGroups, bool searchUnloaded) = 0;
    // The file's bytes inside the group; they stay owned by the manager and
    // remain valid while the group stays loaded.
    virtual bool GetFileData(int group, const std::string& path, const std::uint8_t*& data,
                             std::uint32_t& length) = 0;
};

} // namespace Tavo
