#pragma once

// Serves test files to the parsers from memory: a pak interface of its own, installed for the
// life of the object, with each file mounted as an archive member.

#include <string>
#include <vector>

#include "TavoAppFramework/files/PakInterface.h"

namespace TavoTest {

class MountedTestFiles {
public:
    MountedTestFiles() { Tavo::SetPakInterface(&mPak); }
    ~MountedTestFiles() { Tavo::SetPakInterface(nullptr); }
    MountedTestFiles(const MountedTestFiles&) = delete;
    MountedTestFiles& operator=(const MountedTestFiles&) = delete;

    void Add(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        Tavo::PakMember member;
        member.mName = name;
        member.mSize = bytes.size();
        mPak.MountArchive(bytes, {member});
    }
    void Add(const std::string& name, const std::string& text) {
        Add(name, std::vector<std::uint8_t>(text.begin(), text.end()));
    }

private:
    Tavo::PakInterface mPak;
};

}  // namespace TavoTest
