#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Data.h"
#include "engine/base/Ref.h"

namespace cocostudio {
class NodeData;
class WidgetCallBackHandlerProtocol;
namespace timeline {
class ActionTimeline;
}
} // namespace cocostudio

namespace Tavo {
class StructuredData;
}

namespace cocos2d {

class Node;

// Builds node trees and timelines from the engine layer's layout files (see LayoutSchema.h for
// the format). Files are read through FileUtils; a file is validated whole before anything is
// built, so a refused file creates no nodes. A refusal is logged and kept as the last error,
// naming the file and the node.
//
// A node with a custom class is built by the reader registered in the object factory under
// "<customClass>Reader"; without such a reader the node is built as its declared type.
class CSLoader {
public:
    using ccNodeLoadCallback = std::function<void(Ref*)>;

    static CSLoader* getInstance();

    // Null when the file cannot be read or is refused. The callback sees every node created,
    // parents before their children.
    static Node* createNode(const std::string& filename);
    static Node* createNode(const std::string& filename, const ccNodeLoadCallback& callback);
    static Node* createNodeWithContent(const Data& content, const std::string& filename,
                                       const ccNodeLoadCallback& callback = nullptr);
    // A timeline of the file's animation (an empty timeline when it has none); null when the
    // file cannot be read or its animation is refused.
    static cocostudio::timeline::ActionTimeline* createTimeline(const std::string& filename);
    static cocostudio::timeline::ActionTimeline* createTimeline(const Data& content, const std::string& filename);

    const std::string& getLastError() const { return _lastError; }
    // Layout documents parsed since the loader was made. The last few documents are kept by
    // their bytes: a view builds its tree and then its timeline from one file, and a screen
    // builds the same card or row several times over, each from the tree parsed once.
    size_t getDocumentsParsed() const { return _documentsParsed; }
    static constexpr size_t kKeptDocuments = 4;

    // How deep layouts may include layouts ("ProjectNode").
    static constexpr int kMaxIncludeDepth = 16;

    // Builds a node of a declared type with no properties applied (null for unknown types).
    static Node* createNodeOfType(const std::string& type);
    // Applies the properties of a layout node to a node; used by readers.
    static void applyProperties(Node* node, const cocostudio::NodeData& data);

private:
    CSLoader() = default;
    Node* load(const Data& content, const std::string& filename, const ccNodeLoadCallback& callback, int depth);
    Node* build(const cocostudio::NodeData& data, const ccNodeLoadCallback& callback,
                cocostudio::WidgetCallBackHandlerProtocol* handler, int depth);
    bool refuse(const std::string& error);
    // A parsed layout kept with its bytes: a file that changed is parsed again, and one file read
    // under two names is parsed once. The bytes themselves decide, so a downloaded layout made to
    // collide with another's hash is never handed the other's tree.
    struct KeptDocument {
        std::vector<uint8_t> bytes;
        std::shared_ptr<Tavo::StructuredData> tree;
    };
    // The document of `content`, one kept or parsed now; null (error set) when it does not parse.
    std::shared_ptr<Tavo::StructuredData> parse(const Data& content, std::string& error);

    std::vector<KeptDocument> _kept;  // the latest used last
    size_t _documentsParsed = 0;
    std::string _lastError;
    bool _failed = false;
    int _nodesBuilt = 0;
};

} // namespace cocos2d
