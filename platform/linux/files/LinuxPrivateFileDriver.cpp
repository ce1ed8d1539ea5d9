/*
 * Serves the framework's private file calls: folders, whole-file reads and saves go to the
 * functions of PrivateFile.h, value stores are made per folder, and streams write straight to an
 * open descriptor. A stream therefore changes the file in place, and a stop midway leaves a partly
 * written file.
 */
#include "platform/linux/files/LinuxPrivateFileDriver.h"

#include "platform/linux/files/PrivateFile.h"
#include "platform/linux/files/PrivateValueStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "TavoAppFramework/core/storage/FileSync.h"

namespace Tavo {

namespace {

// Owns the descriptor. After Close it holds -1: Size, Truncate, Sync and a Write of one or more
// bytes then report failure, while a further Close succeeds.
class DescriptorStream : public IPrivateFileStream {
public:
    explicit DescriptorStream(int descriptor) : mDescriptor(descriptor) {}
    ~DescriptorStream() override { Close(); }

    bool Write(const void* bytes, std::size_t size) override
    {
        const char* chars = static_cast<const char*>(bytes);
        std::size_t done = 0;
        // write may take fewer bytes than asked: 10 bytes may go as 6 and then 4. An interrupted
        // call is repeated; on failure, what was already written stays in the file.
        while (mDescriptor >= 0 && done < size) {
            const ssize_t n = ::write(mDescriptor, chars + done, size - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += static_cast<std::size_t>(n);
        }
        return done == size;
    }

    std::int64_t Size() override
    {
        struct stat info {};
        return mDescriptor >= 0 && ::fstat(mDescriptor, &info) == 0 ? static_cast<std::int64_t>(info.st_size) : -1;
    }

    bool Truncate() override { return mDescriptor >= 0 && ::ftruncate(mDescriptor, 0) == 0; }

    bool Sync() override { return mDescriptor >= 0 && SyncFileDescriptor(mDescriptor); }

    bool Close() override
    {
        if (mDescriptor < 0)
            return true;
        const bool closed = ::close(mDescriptor) == 0;
        // Forgotten even when close fails: Linux has freed the number by then, and a second close
        // could hit another file's descriptor.
        mDescriptor = -1;
        return closed;
    }

private:
    int mDescriptor = -1;
};

}  // namespace

bool LinuxPrivateFileDriver::MakeFolder(const std::string& path) { return MakePrivateFolder(path); }

bool LinuxPrivateFileDriver::Read(const std::string& path, std::string& bytes) { return ReadPrivateFile(path, bytes); }

bool LinuxPrivateFileDriver::Save(const std::string& path, const std::string& bytes)
{
    return SavePrivateFile(path, bytes);
}

std::unique_ptr<IRegistryStore> LinuxPrivateFileDriver::CreateValueStore(const std::string& folder)
{
    return std::make_unique<PrivateValueStore>(folder);
}

std::unique_ptr<IPrivateFileStream> LinuxPrivateFileDriver::OpenStream(const std::string& path,
                                                                       const PrivateStreamOptions& options)
{
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC;
    flags |= options.mode == PrivateStreamOptions::Append ? O_APPEND : O_TRUNC;
    // Makes open fail when the last part of the path is a symbolic link; links in the folders
    // above it are still followed.
    if (!options.followLink)
        flags |= O_NOFOLLOW;
    const int descriptor = ::open(path.c_str(), flags, 0600);
    if (descriptor < 0)
        return nullptr;
    // A file made earlier with a wider mode becomes private too (not possible for another's file).
    (void)::fchmod(descriptor, 0600);
    return std::make_unique<DescriptorStream>(descriptor);
}

}  // namespace Tavo
