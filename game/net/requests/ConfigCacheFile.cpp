#include "game/net/requests/ConfigCacheFile.h"

#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "TavoAppFramework/core/storage/BackgroundFileWriter.h"
#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/core/storage/FileStore.h"

namespace Tavo {

ConfigCacheFile::ConfigCacheFile(std::string documentsFolder, std::string relativeName)
{
    if (!documentsFolder.empty() && documentsFolder.back() != '/')
        documentsFolder.push_back('/');
    mPath = documentsFolder + relativeName;
}

bool ConfigCacheFile::Save(const StructuredData& document) const
{
    // WriteBinary may compact the pool, so work on a copy. The server's clock comes with every
    // reply but is no part of a configuration (no reader of a cache looks at it): kept, it would
    // make every fetch write the file again.
    StructuredData copy;
    const StructuredData::Node* root = document.GetRoot();
    if (root != nullptr && root->IsObject()) {
        copy.BeginObject();
        for (const StructuredData::Node* member = root->ChildrenBegin(); member != root->ChildrenEnd();
             member = member->Next()) {
            if (member->GetName() == nullptr || std::strcmp(member->GetName(), kServerClockMember) != 0)
                copy.AddValue(member->GetName(), member);
        }
        copy.EndObject();
    } else {
        copy = document;
    }
    Buffer buffer;
    copy.WriteBinary(buffer);
    // Replaced whole, so that a crash mid-write keeps the old cache; an unchanged configuration
    // (the usual reply) writes nothing.
    return SaveFileReplacing(mPath, buffer.GetData().data(), buffer.GetDataLen());
}

bool ConfigCacheFile::Load(StructuredData& document) const
{
    document.Clear();
    std::string text;
    if (!ReadFileOrPending(mPath, text, kMaxFileBytes) || text.empty())
        return false;
    Buffer buffer;
    buffer.SetData(std::vector<std::uint8_t>(text.begin(), text.end()));
    if (!document.ReadBinary(buffer)) {
        document.Clear();
        return false;
    }
    return true;
}

bool ConfigCacheFile::Exists() const
{
    if (BackgroundFileWriter* writer = BackgroundFileWriter::Installed(); writer && writer->HasPending(mPath))
        return true;
    std::error_code ec;
    return std::filesystem::is_regular_file(mPath, ec);
}

} // namespace Tavo
