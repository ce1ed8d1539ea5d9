// The rare gems whose rules are built into the engine, made in their fixed order. Each is
// registered under the id its Init stores. A built-in gem not listed here has no rules object
// yet: a round that names it runs without a rare gem.

#include <memory>

#include "game/core/raregems/dazuzuzazuri/DazuzuzAzuriRGLogic.h"
#include "game/core/raregems/rodudeziziru/RodudezIziruRGLogic.h"
#include "game/core/raregems/rules/RGLogic.h"
#include "game/core/raregems/rules/RareDuduLogic.h"
#include "game/core/raregems/vozevor/VozevorRGLogic.h"
#include "game/core/raregems/zirorovor/ZirorOvorRGLogic.h"
#include "game/core/raregems/zuvevadod/ZuvevadodRGLogic.h"

namespace KruspCore {

void RareDuduLogic::CreateBuiltIns() {
    // Fixed order: zuvevadod, vozevor, dazuzuzAzuri, rodudezIziru, zirorOvor, zirorOvor2,
    // zirorOvor3.
    Register(std::make_unique<ZuvevadodRGLogic>(m_logic));
    Register(std::make_unique<VozevorRGLogic>(m_logic));
    Register(std::make_unique<DazuzuzAzuriRGLogic>(m_logic));
    Register(std::make_unique<RodudezIziruRGLogic>(m_logic));
    Register(std::make_unique<ZirorOvorFirstRGLogic>(m_logic));
    Register(std::make_unique<ZirorOvorSecondRGLogic>(m_logic));
    Register(std::make_unique<ZirorOvorThirdRGLogic>(m_logic));
}

}  // namespace KruspCore
