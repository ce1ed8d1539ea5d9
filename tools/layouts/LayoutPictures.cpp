/*
 * Walks a layout's node tree, then its timeline tracks, and appends a record for each non-empty
 * picture name to one vector. Names set on nodes therefore come first, parents before children,
 * and keyframe names follow. Both passes share one property list and one frame-or-file rule, and
 * repeated names are kept.
 */
#include "tools/layouts/LayoutPictures.h"

#include <array>

namespace ScreenLayouts {

namespace {

// The count must match the names: a larger one leaves null entries, which cannot be compared with
// a std::string.
constexpr std::array<const char*, 10> kPictureProperties = {"image",    "normal", "pressed",     "disabled",
                                                           "bar",      "ball",   "progressBar", "background",
                                                           "cross",    "backgroundImage"};

bool IsPictureProperty(const std::string& key)
{
    for (const char* name : kPictureProperties)
        if (key == name) return true;
    return false;
}

// The loader reads a picture as a sprite frame only where the node says "frame".
bool NamesFrames(const LayoutNode& node)
{
    // The first "textureType" decides; a value that is not a string counts as a file.
    for (const auto& [key, value] : node.props)
        if (key == "textureType") return std::holds_alternative<std::string>(value) && std::get<std::string>(value) == "frame";
    return false;
}

void Collect(const LayoutNode& node, std::vector<NamedPicture>& out)
{
    // One flag covers all the node's picture properties, so a button's "normal" and "pressed" are
    // both frames or both files.
    const bool frame = NamesFrames(node);
    for (const auto& [key, value] : node.props)
        if (IsPictureProperty(key) && std::holds_alternative<std::string>(value) && !std::get<std::string>(value).empty())
            out.push_back({node.name, std::get<std::string>(value), frame});
    if (!node.extensionData.empty()) out.push_back({node.name, node.extensionData, true});
    // A particle effect is a file of the bundle too.
    if (node.type == "Particle" && !TextOf(node, "file").empty())
        out.push_back({node.name, TextOf(node, "file"), false});
    for (const LayoutNode& child : node.children) Collect(child, out);
}

// Depth first, so where names repeat the earliest node wins; null when none matches.
const LayoutNode* Find(const LayoutNode& node, const std::string& name)
{
    if (node.name == name) return &node;
    for (const LayoutNode& child : node.children)
        if (const LayoutNode* found = Find(child, name)) return found;
    return nullptr;
}

} // namespace

std::vector<NamedPicture> PicturesNamedBy(const Layout& layout)
{
    std::vector<NamedPicture> out;
    Collect(layout.root, out);
    for (const Track& track : layout.tracks) {
        if (!IsPictureProperty(track.property)) continue;
        const LayoutNode* node = Find(layout.root, track.node);
        // A track whose node is not in the tree still reports its pictures, as files.
        const bool frame = node && NamesFrames(*node);
        for (const Keyframe& key : track.frames)
            if (std::holds_alternative<std::string>(key.value) && !std::get<std::string>(key.value).empty())
                out.push_back({track.node, std::get<std::string>(key.value), frame});
    }
    return out;
}

std::string PictureListLine(const Layout& layout, const NamedPicture& picture)
{
    return layout.file + "\t" + picture.node + "\t" + (picture.frame ? "frame" : "file") + "\t" + picture.picture + "\n";
}

} // namespace ScreenLayouts
