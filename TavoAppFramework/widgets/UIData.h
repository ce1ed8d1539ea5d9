#pragma once

// The UI data store: the scene descriptions of one design size, read from the
// UI data file ("export.uidata") at start, and the choice of design size.

#include <memory>
#include <string>

#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace Tavo {

// A structured-data document with its root and the name of the file it came from.
class DataStore {
public:
    DataStore() = default;
    DataStore(const DataStore&) = delete;
    DataStore& operator=(const DataStore&) = delete;
    virtual ~DataStore() = default;

    const StructuredData::Node* GetRoot() const { return root; }
    const std::string& GetFileName() const { return fileName; }

    StructuredData document;
    const StructuredData::Node* root = nullptr;  // into `document`; null until a load succeeds
    std::string fileName;
};

// The scene descriptions of the current design size. The top level of the file
// holds one object per design size ("res_640_960", ...); only the member the
// filter names is kept and becomes the root.
class UIData : public DataStore {
public:
    // Reads the file restricted to `filterPath` ("$.res_640_960"). On failure
    // `root` keeps its value (null for a fresh store).
    void Load(const std::string& file, const std::string& filterPath);
    // The same from text in memory (tools, tests); `relativePath` names the
    // design size member (".res_640_960").
    bool LoadText(const std::string& text, const std::string& relativePath);
    // The object or array at a relative path below the root (".Scene",
    // ".Scene.Panel"); null for any other node, a missing one or no root.
    const StructuredData::Node* Find(const char* path) const;
};

// Maps a screen width to one of the six design sizes the UI is laid out for;
// the second argument is not read.
void GetDesignResolution(int width, int height, int& designWidth, int& designHeight);

// Replaces the process-wide UI data store with one loaded from `file`, keeping
// only the scenes of the given design size. Success shows as a non-null root.
// Every node pointer into the old store dies with it.
void LoadUIData(const std::string& file, int designWidth, int designHeight);

// LoadUIData from text in memory.
void LoadUIDataText(const std::string& text, int designWidth, int designHeight);

// The current UI data store, or null before the first LoadUIData.
UIData* GetUIData();
// Frees the current store (application shutdown, tests).
void UnloadUIData();

}  // namespace Tavo
