/*
 * Fills the board-side logic factory with creator functions for six kinds of rare gem. A creator
 * builds its logic when it is called, not during registration, and binds it to the host it is
 * given and to the board. The two dynamic kinds also receive the gem's configuration and a way to
 * look up descriptors, while the other four ignore the name and configuration arguments.
 */
#include "game/ingame/raregems/BoardRareGemLogics.h"

#include "game/core/raregems/boardside/RareGemLogicFactory.h"
#include "game/ingame/board/GameBoard.h"
#include "game/ingame/raregems/DazuzuzAzuriRareGemLogic.h"
#include "game/ingame/raregems/RodudezIziruRareGemLogic.h"
#include "game/ingame/raregems/VozeVorRareGemLogic.h"
#include "game/ingame/raregems/ZirorOvorRareGemLogic.h"
#include "game/ingame/raregems/dynamic/DynamicRareGemLogics.h"

namespace Tavo {

void RegisterBoardRareGemLogics(RareGemLogicFactory& factory, GameBoard& board) {
    // The creators capture this plain pointer by value, so the board has to stay alive for as long
    // as the factory may call them.
    GameBoard* at = &board;
    factory.SetCreator(RareGemLogicKind::VozeVor, [at](IRareGemLogicHost* host, const std::string&, const RareGemConfig*) {
        return std::make_unique<VozeVorRareGemLogic>(host, at);
    });
    factory.SetCreator(RareGemLogicKind::RodudezIziru,
                       [at](IRareGemLogicHost* host, const std::string&, const RareGemConfig*) {
                           return std::make_unique<RodudezIziruRareGemLogic>(host, at);
                       });
    factory.SetCreator(RareGemLogicKind::ZirorOvor,
                       [at](IRareGemLogicHost* host, const std::string&, const RareGemConfig*) {
                           return std::make_unique<ZirorOvorRareGemLogic>(host, at);
                       });
    factory.SetCreator(RareGemLogicKind::DazuzuzAzuri,
                       [at](IRareGemLogicHost* host, const std::string&, const RareGemConfig*) {
                           return std::make_unique<DazuzuzAzuriRareGemLogic>(host, at);
                       });
    // Both dynamic creators keep their own copy of this lookup, which asks the board at the moment
    // it is called.
    const RareGemDescriptorLookup descriptors = [at](const std::string& id) { return at->FindRareGemDescriptor(id); };
    factory.SetCreator(RareGemLogicKind::Dynamic,
                       [at, descriptors](IRareGemLogicHost* host, const std::string&, const RareGemConfig* config) {
                           return std::make_unique<DynamicRareGemLogic>(host, at, config, descriptors);
                       });
    factory.SetCreator(RareGemLogicKind::TokenDynamic,
                       [at, descriptors](IRareGemLogicHost* host, const std::string&, const RareGemConfig* config) {
                           return std::make_unique<TokenDynamicRareGemLogic>(host, at, config, descriptors);
                       });
}

}  // namespace Tavo
