#pragma once

#include <string>

#include "game/core/raregems/rules/RGLogic.h"

namespace KruspCore {

// The rules object of a data-driven rare gem: everything it does comes from the configuration the
// board side loads into it. It is made after the engine has registered the built-in gems'
// handlers, so it registers its own.
class DynamicRGLogic : public RGLogic {
public:
    DynamicRGLogic(KruspLogic* logic, const std::string& id);
};

}  // namespace KruspCore
