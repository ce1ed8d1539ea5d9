#pragma once

namespace KruspCore {

// What the board side of the Ziror Ovor calls back: the intro and every attack end through
// EndAttack, an attack's impact lands through ApplyAttack, each punch of the prestige attack
// through ApplyPrestigeFrame.
class IZirorOvorRGLogic {
public:
    virtual ~IZirorOvorRGLogic() = default;

    virtual int GetBoardPatternIndex() const = 0;
    virtual float GetMeterProgress() const = 0;
    virtual void EndAttack() = 0;
    virtual int GetAttackCount() const = 0;
    virtual int GetRubyCount() const = 0;
    virtual void ApplyAttack() = 0;
    virtual void ApplyPrestigeFrame(int frameIndex) = 0;
};

}  // namespace KruspCore
