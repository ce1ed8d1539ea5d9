#pragma once

// A private folder under the system's temporary folder, made with a name of its own and removed
// with everything in it at the end: test programs that run side by side (two runs of the suite on
// one machine) never share one.

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

namespace TavoTest {

class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix = "tavo_test")
    {
        std::string name = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
        // No folder is no test: a made-up path would send its files elsewhere.
        if (!::mkdtemp(name.data()))
            throw std::system_error(errno, std::generic_category(), "no scratch folder under " + name);
        mPath = name;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return mPath; }

private:
    std::string mPath;
};

}  // namespace TavoTest
