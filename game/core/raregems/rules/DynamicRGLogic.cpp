/*
 * Sets up a data-driven gem's rules; Init must store the engine before RegisterHandlers can use
 * it.
 */
#include "game/core/raregems/rules/DynamicRGLogic.h"

namespace KruspCore {

DynamicRGLogic::DynamicRGLogic(KruspLogic* logic, const std::string& id) {
    Init(logic, id);
    m_isDynamic = true;
    m_hasPrestigeAnimation = true;
    m_finishEnabled = false;
    RegisterHandlers();
}

}  // namespace KruspCore
