#pragma once

#include <memory>
#include <vector>

namespace KruspCore {

class ColorChangerEventPool;
class Gem;
class KruspLogic;

// The engine's colour changer: when a flame gem of the active rare gem's colour is matched, hit or
// goes off, and that gem is configured as a colour changer, the dudu of its colour-change pattern
// round the flame gem whose colour is one of its target colours take its destination colour
// (through a ColorChangerEvent, which holds the board while it runs).
//
// The engine's three per-gem passes call OnGemMatched (match started), OnGemShattered (hit
// started) and OnGemDestroyed (detonation started), before the other special-gem logics.
class ColorChangeRGLogic {
public:
    explicit ColorChangeRGLogic(KruspLogic* logic);
    ColorChangeRGLogic(const ColorChangeRGLogic&) = delete;
    ColorChangeRGLogic& operator=(const ColorChangeRGLogic&) = delete;
    virtual ~ColorChangeRGLogic();

    virtual void ClearDudu();
    // A flame gem whose colour is the colour of an active colour-changing rare gem.
    virtual bool IsColorChangeTrigger(const Gem* gem) const;
    virtual void TriggerColorChange(Gem* gem);
    virtual void OnGemMatched(Gem* gem);
    virtual void OnGemShattered(Gem* gem);
    virtual void OnGemDestroyed(Gem* gem);

    ColorChangerEventPool* GetEventPool() const { return m_pool.get(); }

private:
    KruspLogic* m_logic;
    std::vector<Gem*> m_dudu;
    std::unique_ptr<ColorChangerEventPool> m_pool;
};

}  // namespace KruspCore
