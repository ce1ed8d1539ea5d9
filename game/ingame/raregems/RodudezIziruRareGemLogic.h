#pragma once

// The Rodudez Iziru on the board: three horses gallop from left to right across the bottom rows
// in step with the stampede of the rules, with a looping stampede sound; while it is equipped a
// flame gem's blast shows a horseshoe and sounds the steed's own explosion. The end of the round
// waits until the horses have left the board and the board is at rest.
//
// The stampede's length and delay are the rule set's rodudezIziruValue4 (steps to cross the board)
// and rodudezIziruValue3 (steps before it moves), read when the stampede starts.

#include <memory>
#include <vector>

#include "game/core/raregems/rodudeziziru/IRodudezIziruRGLogicHandler.h"
#include "game/ingame/raregems/BoardRareGemLogic.h"
#include "game/ingame/raregems/RareGemWidget.h"

namespace KruspCore {
class RodudezIziruRGLogic;
}

namespace Tavo {

class ChangeableImageContainer;
class GemBoard;
class UIImage;

// Pixels a horse moves a tick: the board width over the stampede's length, in whole pixels and at
// least 1 (0 for no length).
int HorseStep(int boardWidth, int length);

// One galloping horse: a cel of the horse picture grid, moving board width / length a tick.
class Horse : public Widget {
public:
    static constexpr int kCelTicks = 8;

    Horse(GemBoard* board, Image* image, int length, int firstCel, float x, float y);
    void Update() override;
    void Draw(Graphics* graphics) override;

    float GetX() const { return mPosX; }
    float GetY() const { return mPosY; }
    int GetCel() const { return mCel; }

private:
    GemBoard* mBoard;
    Image* mImage;
    int mTickCount = 0;
    int mCel;
    float mPosX;
    float mPosY;
    int mLength;
};

class RodudezIziruWidget : public RareGemWidget, public KruspCore::IRodudezIziruRGLogicHandler {
public:
    static constexpr const char* kResourceGroup = "EXP_RAREGEM_RIVERE";
    static constexpr const char* kScene = "rg_rivere";
    static constexpr const char* kHorses = ".steed.horses";
    static constexpr const char* kHorseshoe = ".steed.horseshoe";
    static constexpr const char* kSteed = ".steed";

    explicit RodudezIziruWidget(GemBoard* board);
    ~RodudezIziruWidget() override;

    void Update() override;
    void Draw(Graphics* graphics) override;
    void RenderPrestigeAnimation(Graphics* graphics) override { Draw(graphics); }
    void OnGameStarted() override;
    // The board's art is there: the scene is built now if it was not.
    void OnArtChanged() override;
    void OnStampedeStart(int first, int value) override;

    void ResetStampede();
    // No horse runs and the board is full and at rest.
    bool IsStampedeOver() const;
    // The horseshoe over a blasted gem, in the board's effects.
    void ShowHorseshoe(KruspCore::Gem* gem);

    const std::vector<std::unique_ptr<Horse>>& GetHorses() const { return mHorses; }
    int GetStampedeLength() const { return mStampedeLength; }
    int GetStampedeDelay() const { return mStampedeDelay; }
    bool IsConnected() const { return mLogic != nullptr; }

private:
    void Disconnect();
    // Builds the scene "rg_rivere" and hides its ".steed": the horses and the horseshoe effect
    // draw its pictures.
    void BuildSceneElements();

    bool mSceneBuilt = false;
    std::vector<std::unique_ptr<Horse>> mHorses;
    int mStampedeLength = 0;
    int mStampedeDelay = 0;
    KruspCore::RodudezIziruRGLogic* mLogic = nullptr;
    std::shared_ptr<ChangeableImageContainer> mHorseshoePicture;
    std::unique_ptr<UIImage> mHorseshoe;
};

// Answers as a plain round except where the steed shows itself (the interface's other queries
// keep the do-nothing answers, so it derives from the do-nothing logic).
class RodudezIziruRareGemLogic : public BoardRareGemLogic {
public:
    RodudezIziruRareGemLogic(IRareGemLogicHost* host, GemBoard* board);
    ~RodudezIziruRareGemLogic() override;

    bool GatesLastHurrah() override { return true; }
    bool IsLastHurrahComplete() override;
    RareGemWidget* GetWidget() override { return mWidget.get(); }
    // "play_rodudeziziru_explode" and the horseshoe in place of the plain blast.
    void OnFlameGemExploded(KruspCore::FlameGemExplodeEvent* event) override;
    void CreateWidget() override;
    void Update() override;

    RodudezIziruWidget* GetRodudezIziruWidget() const { return mWidget.get(); }

private:
    std::unique_ptr<RodudezIziruWidget> mWidget;
};

}  // namespace Tavo
