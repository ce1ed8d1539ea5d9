#pragma once

// Writes resource-stream bundles: the directory file and one group file per
// group, in the layout RSBResStreamsManager reads. The packer tool and the
// tests build their bundles with it; nothing in the game writes bundles.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Tavo {

// Texture format codes of bundle textures.
enum RSBTextureFormat : uint32_t {
    kRsbTexBGRA8888 = 0,
    kRsbTexRGBA4444 = 1,
    kRsbTexRGB565 = 2,
    kRsbTexRGBA5551 = 3,
    kRsbTexRGBA4444Tiled = 21,
    kRsbTexRGB565Tiled = 22,
    kRsbTexRGBA5551Tiled = 23,
    kRsbTexPVRTC4 = 30,
    kRsbTexPVRTC2 = 31,
};

struct RSBTexture {
    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
    uint32_t mPitch = 0;
    uint32_t mFormat = kRsbTexBGRA8888;
    // The stored data, exactly as the texture part holds it (before padding).
    std::vector<uint8_t> mData;
};

// Encodes 0xAARRGGBB pixels (rows top to bottom, stride = width) into a
// texture of one of the row or tile formats (codes 0-3, 21-23) or of PVRTC
// (30, 31: power-of-two sides, see PvrtcCodec.h); false for any other code,
// a zero-sized picture or a size PVRTC cannot hold.
bool EncodeRSBTexture(uint32_t format, uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels,
                      RSBTexture& out);

// The cells of a name index holding the keys (normalised to upper case with
// '\' separators) and their value cells. False on a duplicate key, an empty
// key or an index too large for 24-bit cell positions.
bool BuildRSBNameIndex(std::vector<std::pair<std::string, std::vector<uint32_t>>> entries, std::vector<uint32_t>& cells,
                       std::string& error);

class RSBBundleWriter {
public:
    // A pool; a slot size of 0 is fitted to the largest group placed in it.
    uint32_t AddPool(const std::string& name, uint32_t slotSize, uint32_t slotCount, uint32_t flags = 0);
    uint32_t AddGroup(const std::string& name, uint32_t poolIndex);
    void AddFile(uint32_t group, const std::string& path, std::vector<uint8_t> bytes);
    void AddTexture(uint32_t group, const std::string& path, RSBTexture texture);
    uint32_t AddComposite(const std::string& name);
    // resolution 0 and locale 0 mean "any".
    void AddMember(uint32_t composite, uint32_t group, uint32_t resolution, uint32_t locale);
    // Without a bundle file index, files are found only in resident groups.
    void SetWriteFileIndex(bool write) { mWriteFileIndex = write; }

    // The directory file's bytes; empty with an error on bad input.
    std::vector<uint8_t> BuildDirectory(std::string& error) const;
    // The group file of group i.
    std::vector<uint8_t> BuildGroupFile(uint32_t group, std::string& error) const;
    // Writes `bundleName` and every "<group>.rsg" into the folder (which ends
    // with a separator); false with an error when anything fails.
    bool Write(const std::string& folder, const std::string& bundleName, std::string& error) const;

    uint32_t GetGroupCount() const { return static_cast<uint32_t>(mGroups.size()); }

private:
    struct File {
        std::string mPath;
        std::vector<uint8_t> mBytes;
    };
    struct Texture {
        std::string mPath;
        RSBTexture mTexture;
    };
    struct Group {
        std::string mName;
        uint32_t mPool = 0;
        std::vector<File> mFiles;
        std::vector<Texture> mTextures;
    };
    struct Member {
        uint32_t mGroup, mResolution, mLocale;
    };
    struct Composite {
        std::string mName;
        std::vector<Member> mMembers;
    };
    struct Pool {
        std::string mName;
        uint32_t mSlotSize, mSlotCount, mFlags;
    };
    // The laid-out parts of one group file.
    struct GroupLayout {
        std::vector<uint8_t> mHeader;  // header with its file index
        std::vector<uint8_t> mResident;
        std::vector<uint8_t> mTexturePart;  // compressed
        uint32_t mTextureFullSize = 0;
    };
    bool LayOutGroup(uint32_t group, GroupLayout& layout, std::string& error) const;

    std::vector<Pool> mPools;
    std::vector<Group> mGroups;
    std::vector<Composite> mComposites;
    bool mWriteFileIndex = true;
};

}  // namespace Tavo
