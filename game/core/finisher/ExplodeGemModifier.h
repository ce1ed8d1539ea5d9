#pragma once

#include <string>
#include <vector>

#include "game/core/finisher/IGemModifier.h"
#include "game/core/support/IDeletable.h"

namespace KruspCore {

class GemData;
class KruspLogic;

// Sets a gem off as what it is: the gem keeps its kind and a special gem fires its power when it
// detonates. Its configured entries play no part; it only keeps them until it is destroyed.
class ExplodeGemModifier : public IDeletable, public IGemModifier {
public:
    static constexpr const char* kName = "ExplodeGemModifier";

    explicit ExplodeGemModifier(KruspLogic* engine) : m_engine(engine) {}
    ExplodeGemModifier(const ExplodeGemModifier&) = delete;
    ExplodeGemModifier& operator=(const ExplodeGemModifier&) = delete;
    // Entries not yet handed on (the modifier was never prepared for deletion) are deleted here.
    ~ExplodeGemModifier() override;

    // Hands the entries, last first, to the engine's deletion.
    void PrepareForDeletion() override;
    void AddGemData(GemData* entry) override;
    // Clears the gem's states with a forced SetKind of its own kind, then sets it off.
    void Apply(Gem* gem) override;
    std::string GetName() const override { return kName; }

    const std::vector<GemData*>& GetEntries() const { return m_entries; }

private:
    KruspLogic* m_engine;
    std::vector<GemData*> m_entries;
};

}  // namespace KruspCore
