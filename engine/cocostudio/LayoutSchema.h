#pragma once

#include <string>

#include "engine/base/JsonHelpers.h"

namespace cocostudio {

// The rules of the engine layer's layout files (JSON):
//
//   { "version": 1, "root": <node>, "animation": <animation, optional> }
//
// A node has "type" and "name" (both required), optionally "customClass", "size" [w, h],
// "position" [x, y], "positionZ", "anchor" [x, y], "scale" [sx, sy], "rotation", "visible", "z"
// (local z order), "tag", "color" [r, g, b], "opacity", "renderPass", "layout" (layout rules
// relative to the parent), "components" (an array of {"type": "ComExtensionData",
// "customProperty": <text>}: data for this placement that the node's class reads) and
// "children" (an array of nodes), plus the properties of its type
// (see the tables in LayoutSchema.cpp). The animation has "duration" (frames), "speed",
// "animations" [{"name", "start", "end"}], "timelines" [{"node", "property", "frames":
// [{"frame", "value", "tween"}]}] and "events" [{"frame", "name"}].
//
// Validation refuses unknown types and properties, values of the wrong kind or out of range,
// and missing required fields; the message names the file and the node (its path of names).
namespace LayoutSchema {

constexpr int kVersion = 1;
constexpr int kMaxDepth = 64;
constexpr int kMaxNodes = 20000;
// The one component kind a layout can attach (see ComExtensionData.h).
constexpr const char* kExtensionDataComponent = "ComExtensionData";

bool IsKnownType(const std::string& type);
// Checks the node tree below root ("root" member of the document). `error` gets
// "<file>: node '<path>': <problem>".
bool ValidateDocument(const cocos2d::EngineJson::JsonNode* document, const std::string& fileName, std::string& error);
// Checks only the "animation" member (absent is fine).
bool ValidateAnimation(const cocos2d::EngineJson::JsonNode* document, const std::string& fileName, std::string& error);

} // namespace LayoutSchema
} // namespace cocostudio
