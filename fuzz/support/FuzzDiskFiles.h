#pragma once
// Fuzz targets that read and write data files: a disk file driver over a scratch folder of this
// process (made once), and a whole file read as bytes.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "TavoAppFramework/files/FileDriver.h"
#include "fuzz/support/FuzzScratch.h"

// The driver over "<stem><process id>/"; the first call names the folder for the process.
inline Tavo::DiskFileDriver& FuzzDiskDriver(const char* stem)
{
    static std::unique_ptr<Tavo::DiskFileDriver> driver = [stem] {
        const std::string root = FuzzScratchPath(stem) + "/";
        std::filesystem::create_directories(root);
        auto made = std::make_unique<Tavo::DiskFileDriver>(Tavo::AppFolderLayout::UnderRoot(root));
        if (!made->Init())
            std::abort();
        return made;
    }();
    return *driver;
}

inline std::string FuzzReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
