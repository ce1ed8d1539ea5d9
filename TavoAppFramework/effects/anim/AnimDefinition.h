#pragma once

// The loaded form of a vector-sprite animation file: sprites are timelines of frames, each
// frame the complete, precomputed stage of objects (images or nested sprites) with their
// placement, colour and cut. One definition is shared by an animation and its clones.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/graphics/Color.h"
#include "TavoAppFramework/graphics/Rect.h"
#include "TavoAppFramework/graphics/TavoMatrix.h"

namespace Tavo {

class Image;
struct VASpriteDef;

struct VACommand {
    std::string command;
    std::string parameter;
};

struct VAObjectInst {
    const std::string* name = nullptr;
    std::int32_t id = 0;
    bool isSprite = false;
    bool additive = false;
    std::int32_t resource = 0;
    std::int32_t preRollFrames = 0;
    std::int32_t spriteFrame = 0;
    float timeScale = 1.0f;
    TavoMatrix3 transform;
    bool hasSrcRect = false;
    TRect<int> srcRect;
    Color color{255, 255, 255, 255};
};

struct VAFrame {
    std::vector<VAObjectInst> objects;  // ascending object id
    bool stop = false;
    std::vector<VACommand> commands;
};

struct VAObjectDef {
    const std::string* name = nullptr;
    VASpriteDef* sprite = nullptr;  // none for an image object
};

struct VASpriteDef {
    const std::string* name = nullptr;
    std::string description;
    std::vector<VAFrame> frames;  // never empty after loading
    std::int32_t workAreaStart = 0;
    std::int32_t workAreaLen = 0;
    std::map<std::string, std::int32_t> labels;  // upper-case text -> frame
    std::vector<VAObjectDef> objectDefs;         // indexed by object id
    float frameRate = 0;

    // -1 when absent; the label is looked up upper-cased.
    std::int32_t GetLabelFrame(const std::string& label) const;
    // first = the label's frame, last = one before the next label's frame (or the last
    // frame); last is -1 when the label is absent.
    void GetLabelFrameRange(const std::string& label, std::int32_t& first, std::int32_t& last) const;
};

struct VexAnimDef {
    std::unique_ptr<VASpriteDef> mainSprite;
    std::deque<VASpriteDef> sprites;  // stable addresses: objects point at entries
    std::deque<std::string> stringPool;
    std::int32_t shareCount = 0;

    const std::string* Intern(const std::string& text) {
        stringPool.push_back(text);
        return &stringPool.back();
    }
};

struct VAImage {
    std::vector<Image*> images;  // not owned: the shared-image cache keeps them
    std::int32_t nominalWidth = -1;
    std::int32_t nominalHeight = -1;
    std::int32_t columns = 1;
    std::int32_t rows = 1;
    std::string name;
    std::int32_t drawMode = 0;
    TavoMatrix3 transform;
};

// Limits of the loader: a file beyond them is refused instead of making the loader allocate
// whatever a count or an id in it says.
struct AnimFileLimits {
    static constexpr std::int32_t kMaxObjectId = 65535;
    static constexpr std::int32_t kMaxCount = 32767;
    // A nested sprite's time scale: 1/256 lets a child run 256 times faster than its parent,
    // far past what any animation needs, while a smaller one makes a child run millions of
    // frames per update.
    static constexpr float kMinTimeScale = 1.0f / 256.0f;
    // What a loaded definition may cost in memory (frames keep whole copies of their stage,
    // sprites a record per object id). The game's animations take well under a megabyte.
    static constexpr std::size_t kMaxLoadedBytes = std::size_t{32} << 20;
};

using AnimRemapRules = std::vector<std::pair<std::string, std::string>>;

// The name after the first matching rule (case ignored), or the name itself.
std::string AnimRemapName(const AnimRemapRules& rules, const std::string& name);

// The parts of a decorated image name: "(add)" or "add$" tags, "[c,r]" cell grids and a
// comma-separated file list.
struct AnimImageName {
    std::string cleaned;
    std::int32_t drawMode = 0;
    std::int32_t columns = 1;
    std::int32_t rows = 1;
    std::vector<std::string> files;
};
AnimImageName ParseAnimImageName(const std::string& remappedName);

// Case-insensitive wildcard patterns "*", "*X*", "*X", "X*"; plain "X" must match exactly.
bool WildcardMatch(const std::string& name, const std::string& pattern);

} // namespace Tavo
