/*
 * Keeps the process-wide folder services pointer and implements the services with std::filesystem.
 * The calls take an error_code, so file-system failures come back as false or an empty string
 * instead of exceptions.
 */
#include "TavoAppFramework/core/FolderServices.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <system_error>

namespace Tavo {

namespace {

// Atomic for the pointer alone: the installed object must outlive every use of it.
std::atomic<IFolderServices*> gFolderServices{nullptr};

std::filesystem::path ToSystemPath(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return std::filesystem::path(path);
}

} // namespace

void SetFolderServices(IFolderServices* services) { gFolderServices.store(services); }

IFolderServices* GetFolderServices() { return gFolderServices.load(); }

DiskFolderServices::DiskFolderServices(std::string documentsPath) : mDocumentsPath(std::move(documentsPath)) {
    // An empty path stays empty; adding the slash would turn it into the root folder.
    if (!mDocumentsPath.empty() && mDocumentsPath.back() != '/')
        mDocumentsPath.push_back('/');
}

std::string DiskFolderServices::GetCurrentDirectory() {
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    return error ? std::string() : current.string();
}

std::string DiskFolderServices::GetDocumentsPath() { return mDocumentsPath; }

bool DiskFolderServices::MakeDir(const std::string& path) {
    if (path.empty())
        return false;
    const std::filesystem::path target = ToSystemPath(path);
    std::error_code error;
    std::filesystem::create_directories(target, error);
    // create_directories returns false for a folder that already exists, so the result is checked
    // on the disk instead.
    return std::filesystem::is_directory(target, error);
}

bool DiskFolderServices::DeleteTree(const std::string& path) {
    if (path.empty())
        return false;
    const std::filesystem::path target = ToSystemPath(path);
    std::error_code error;
    // Like the platform's own removal, a missing path is a failure.
    if (!std::filesystem::exists(std::filesystem::symlink_status(target, error)))
        return false;
    std::filesystem::remove_all(target, error);
    return !error;
}

} // namespace Tavo
