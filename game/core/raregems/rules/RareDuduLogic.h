#pragma once

#include <map>
#include <memory>
#include <string>

namespace KruspCore {

class IRareGemLogicHandler;
class KruspLogic;
class RGLogic;

// The engine's registry of rare-gem rules objects, one per rare gem and keyed by its id, and the
// active gem of the current round. The built-in gems are made with the registry; every other id
// gets a data-driven rules object on request. The active gem is chosen at each new game from the
// name the screen supplies; without a screen (or with an unknown name) the round has none.
class RareDuduLogic final {
public:
    explicit RareDuduLogic(KruspLogic* logic);
    RareDuduLogic(const RareDuduLogic&) = delete;
    RareDuduLogic& operator=(const RareDuduLogic&) = delete;

    // Takes ownership; an id that already has an object keeps the first one, and the second is
    // returned to the caller (null when it was stored).
    virtual std::unique_ptr<RGLogic> Register(std::unique_ptr<RGLogic> rg);
    // The provider's answer, or the (empty) default name without a provider.
    virtual std::string GetActiveRareGemName() const;
    virtual ~RareDuduLogic();
    virtual bool ActiveHasPrestigeAnimation() const;
    // True without an active gem.
    virtual bool IsActiveFinishEnabled() const;
    virtual bool HasActiveRareGem() const;
    virtual int GetActiveTokenCoins(int count) const;
    virtual int GetActiveTokenShards(int count) const;
    virtual std::string GetActiveTokenType() const;
    virtual bool HasPrestigeAnimationByName(const std::string& id) const;
    // The object under id; a data-driven one is made and registered when there is none.
    virtual RGLogic* GetOrCreateDynamic(const std::string& id);
    // Every object's RegisterHandlers, in id order; then no gem is active.
    virtual void RegisterAllHandlers();
    // Null detaches the provider.
    virtual void SetNameProvider(IRareGemLogicHandler* provider);
    // Every object's ResetForNewGame, in id order; then no gem is active.
    virtual void ResetAllForNewGame();
    virtual void SelectActiveRareGem();
    // The active gem's OnStartGame, when one is active.
    virtual void StartActiveRareGem();
    // Null for the empty id and for an id without an object.
    virtual RGLogic* FindRareGem(const std::string& id) const;

    RGLogic* GetActive() const { return m_active; }
    KruspLogic* GetLogic() const { return m_logic; }
    const std::map<std::string, std::unique_ptr<RGLogic>>& GetAll() const { return m_dudu; }

private:
    // Makes the built-in rare gems, in their fixed order.
    void CreateBuiltIns();
    // Sets the active gem and tells every object (OnActiveRareGemChanged).
    void SetActive(RGLogic* active);

    KruspLogic* m_logic;
    IRareGemLogicHandler* m_nameProvider = nullptr;
    std::string m_defaultName;
    RGLogic* m_active = nullptr;
    std::map<std::string, std::unique_ptr<RGLogic>> m_dudu;
};

}  // namespace KruspCore
