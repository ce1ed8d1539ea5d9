#pragma once

#include <memory>
#include <vector>

namespace KruspCore {

class DazuzuzAzuriCreateEvent;
class DazuzuzAzuriCreateEventPool;
class DazuzuzAzuriDelayDataPool;
class DazuzuzAzuriExplodeEvent;
class DazuzuzAzuriExplodeEventPool;
class DazuzuzAzuriHurrahExplodeEventPool;
class Gem;
class IDazuzuzAzuriLogicHandler;
class KruspLogic;
class Match;
class MatchSet;

// The special gem of kind 5, the dazuzuz azuri: it carries the wildcard colour, so it completes a
// match with dudu of any colour, and when it goes off it blasts both diagonals through its cell.
// Every round has this logic, whatever rare gem is equipped: dazuzuz azuris also come from
// recorded special-gem entries and random gem-type changes. It owns the four pools of its events
// and ring records, counts the dazuzuz azuris made and exploded in a round, and re-arms the
// Dazuzuz Azuri rare gem's spawner whenever one explodes.
//
// The engine tells it of every gem whose state starts in a tick, under the names of the gem's
// three stages: OnGemMatched when the gem's match starts, OnGemShattered when its hit starts and
// OnGemDestroyed when its detonation starts. Each does nothing for a gem of another kind.
class DazuzuzAzuriLogic {
public:
    // The engine's rare-gem id of the Dazuzuz Azuri.
    static constexpr const char* kRareGemId = "dazuzuzAzuri";

    // Makes the pools and adds them to the engine's pool manager, the ring-record pool last: an
    // explosion reset at a new game hands its rings back, which must reach the ring pool before
    // that pool is reset in turn.
    explicit DazuzuzAzuriLogic(KruspLogic* logic);
    DazuzuzAzuriLogic(const DazuzuzAzuriLogic&) = delete;
    DazuzuzAzuriLogic& operator=(const DazuzuzAzuriLogic&) = delete;
    virtual ~DazuzuzAzuriLogic();

    virtual void NotifyPrismCreated(DazuzuzAzuriCreateEvent* event);
    virtual void NotifyPrismExploded(DazuzuzAzuriExplodeEvent* event);
    // Starts the explosion of a dazuzuz azuri: counted (and its move id recorded when above 0), its
    // own points cleared, the explode event handed to the engine as a running event, the handlers
    // told, and the Dazuzuz Azuri rare gem's spawner re-armed.
    virtual void ExplodePrism(Gem* gem);
    virtual void AddHandler(IDazuzuzAzuriLogicHandler* handler);
    // Removes the first registration; nothing when absent.
    virtual void RemoveHandler(IDazuzuzAzuriLogicHandler* handler);
    // Whether a dazuzuz azuri credited to that move id exploded this round; false for any id not
    // recorded.
    virtual bool IsPrismExploded(int id) const;
    virtual int GetCreatedCount() const { return m_createdCount; }
    virtual int GetExplodedCount() const { return m_explodedCount; }
    // A new round: both counts 0 and the exploded ids forgotten. The last match colour stays.
    virtual void Reset();
    // Its match started: a dazuzuz azuri starts going off.
    virtual void OnGemMatched(Gem* gem);
    // Its hit started: one already going off is destroyed, any other starts going off.
    virtual void OnGemShattered(Gem* gem);
    // Its detonation started: it explodes.
    virtual void OnGemDestroyed(Gem* gem);
    // Keeps the colour of a match of the tick; the engine hands every match in order, so the
    // colour of the last one stays (the board tints the explosion with it).
    virtual void RecordMatchColor(const Match* match);
    // Turns the gem into a dazuzuz azuri (kind 5 with force set, colour 8), counts it, hands its
    // create event to the engine and tells the handlers. source: the match set it was made from, or
    // null (the dudu of its first match are drawn into the new gem). Nothing for a null gem.
    virtual void CreatePrism(Gem* gem, MatchSet* source, bool force);

    int GetLastMatchColor() const { return m_lastMatchColor; }
    DazuzuzAzuriExplodeEventPool* GetExplodePool() const { return m_explodePool.get(); }
    DazuzuzAzuriCreateEventPool* GetCreatePool() const { return m_createPool.get(); }
    DazuzuzAzuriDelayDataPool* GetDelayDataPool() const { return m_delayDataPool.get(); }
    DazuzuzAzuriHurrahExplodeEventPool* GetHurrahPool() const { return m_hurrahPool.get(); }

private:
    KruspLogic* m_logic;
    int m_createdCount = 0;
    int m_explodedCount = 0;
    std::vector<bool> m_explodedIds;
    std::vector<IDazuzuzAzuriLogicHandler*> m_handlers;
    std::unique_ptr<DazuzuzAzuriDelayDataPool> m_delayDataPool;
    std::unique_ptr<DazuzuzAzuriCreateEventPool> m_createPool;
    std::unique_ptr<DazuzuzAzuriExplodeEventPool> m_explodePool;
    std::unique_ptr<DazuzuzAzuriHurrahExplodeEventPool> m_hurrahPool;
    int m_lastMatchColor = 7;
};

}  // namespace KruspCore
