/*
 * Holds the one process-wide store of scene descriptions and picks the design size to load it for.
 * The size from GetDesignResolution goes into LoadUIData, after which scenes are reached through
 * GetUIData and Find. Loading installs a new store even when reading fails, so success is seen by
 * its root, not by a non-null store.
 */
#include "TavoAppFramework/widgets/UIData.h"

#include <cstdio>
#include <vector>

#include "TavoAppFramework/reflection/json/JsonReader.h"

namespace Tavo {

namespace {
std::unique_ptr<UIData>& CurrentUIDataSlot() {
    static std::unique_ptr<UIData> current;
    return current;
}
}  // namespace

void UIData::Load(const std::string& file, const std::string& filterPath) {
    fileName = file;
    // The filter must be set before parsing, as it decides what the parse keeps.
    document.SetLoadFilterPrefix(filterPath.c_str());
    JsonReader reader;
    if (!reader.ParseFile(file.c_str(), document, nullptr))
        return;
    const StructuredData::Node* top = document.GetRoot();
    // A file without the wanted member leaves the document empty (no root).
    if (top != nullptr)
        root = top;
}

bool UIData::LoadText(const std::string& text, const std::string& relativePath) {
    fileName.clear();
    std::vector<char> bytes(text.begin(), text.end());
    JsonReader reader;
    if (!reader.Parse(bytes.data(), bytes.data() + bytes.size(), document, nullptr))
        return false;
    const StructuredData::Node* top = document.GetRoot();
    // No filter is set here: the whole text is parsed and root points at the wanted member inside
    // it.
    const StructuredData::Node* wanted = top != nullptr ? top->FindPath(relativePath.c_str()) : nullptr;
    if (wanted == nullptr || !wanted->IsObject())
        return false;
    root = wanted;
    return true;
}

const StructuredData::Node* UIData::Find(const char* path) const {
    if (root == nullptr || path == nullptr)
        return nullptr;
    const StructuredData::Node* node = root->FindPath(path);
    if (node == nullptr || !node->IsContainer())
        return nullptr;
    return node;
}

void GetDesignResolution(int width, int /*height*/, int& designWidth, int& designHeight) {
    struct SizeStep {
        int minWidth;
        int w;
        int h;
    };
    // Widest first, because the loop takes the first step the width reaches: 1200 gives 1080 x
    // 1920, 700 gives 640 x 960, and 639 falls through to 320 x 480.
    static constexpr SizeStep kSteps[] = {
        {2048, 2048, 2732}, {1536, 1536, 2048}, {1080, 1080, 1920}, {768, 768, 1024}, {640, 640, 960},
    };
    for (const SizeStep& step : kSteps) {
        if (width >= step.minWidth) {
            designWidth = step.w;
            designHeight = step.h;
            return;
        }
    }
    designWidth = 320;
    designHeight = 480;
}

void LoadUIData(const std::string& file, int designWidth, int designHeight) {
    std::unique_ptr<UIData>& slot = CurrentUIDataSlot();
    // The old store is freed before the new one is read, so the two are not in memory together.
    slot.reset();
    slot = std::make_unique<UIData>();
    char filter[64];
    std::snprintf(filter, sizeof filter, "$.res_%d_%d", designWidth, designHeight);
    slot->Load(file, filter);
}

void LoadUIDataText(const std::string& text, int designWidth, int designHeight) {
    std::unique_ptr<UIData>& slot = CurrentUIDataSlot();
    slot.reset();
    slot = std::make_unique<UIData>();
    slot->LoadText(text, ".res_" + std::to_string(designWidth) + "_" + std::to_string(designHeight));
}

UIData* GetUIData() { return CurrentUIDataSlot().get(); }

void UnloadUIData() { CurrentUIDataSlot().reset(); }

}  // namespace Tavo
