#pragma once
// Fuzz targets that hand a reader its input as a file: a file store that serves the bytes it
// holds and writes nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "TavoAppFramework/core/storage/FileStore.h"

class FuzzBytesFileStore : public Tavo::IFileStore {
public:
    // The one path that reads the bytes; empty: every path does.
    std::string path;
    std::vector<std::uint8_t> bytes;

    bool ReadWholeFile(const std::string& asked, std::vector<std::uint8_t>& read) override
    {
        if (!path.empty() && asked != path)
            return false;
        read = bytes;
        return true;
    }
    bool WriteFile(const std::string&, const void*, std::size_t) override { return false; }
    bool WriteBytesAt(const std::string&, const void*, std::size_t, std::uint64_t) override { return false; }
    bool CreateFileOfSize(const std::string&, std::uint64_t) override { return false; }
    bool RenameFile(const std::string&, const std::string&) override { return false; }
};
