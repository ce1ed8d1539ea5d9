// The board's side of the round's rare gem: which board-side logic it gets, what the logic may
// ask of the board, and the board's questions that the logic answers.

#include <cmath>

#include "game/core/api/KruspLogic.h"
#include "game/core/gems/Gem.h"
#include "game/core/raregems/boardside/IRareGemLogicHost.h"
#include "game/core/raregems/catalogue/RareGemIds.h"
#include "game/core/raregems/rules/RGLogic.h"
#include "game/core/raregems/rules/RareDuduLogic.h"
#include "game/ingame/base/BoardArt.h"
#include "game/ingame/board/GameBoard.h"
#include "game/ingame/raregems/RareGemWidget.h"

namespace Tavo {

namespace {

// What a board-side logic reaches of the board: its sound, its own flame-gem explosion and its
// gem pictures.
class BoardRareGemHost : public IRareGemLogicHost {
public:
    explicit BoardRareGemHost(GameBoard& board, const BoardArt* const& art) : mBoard(board), mArt(art) {}
    void PostSoundEvent(const std::string& eventName) override { mBoard.PostSoundEvent(eventName); }
    void CreateFlameGemExplosion(KruspCore::Gem* gem) override {
        if (gem != nullptr) mBoard.CreateFlameGemExplosion(gem);
    }
    Image* GetGemImage(int color) override { return mArt != nullptr ? mArt->Strip(color) : nullptr; }

private:
    GameBoard& mBoard;
    const BoardArt* const& mArt;
};

}  // namespace

void GameBoard::SetUpRareGem() {
    if (!mRareGemHost) mRareGemHost = std::make_unique<BoardRareGemHost>(*this, mArt);
    // The previous round's widget leaves its rules object before the next one is made.
    mRareGemLogic.reset();
    mRareGemLogic = mRareGemFactory.Create(mServices.player->GetActiveRareGem(), mRareGemHost.get(), mRareGemConfigs);
    mRareGemLogic->CreateWidget();
}

void GameBoard::SetRareGemArt(IBoardImageSource* art) {
    mRareGemArt = art;
    if (RareGemWidget* widget = GetRareGemWidget()) widget->OnArtChanged();
}

bool GameBoard::LoadStreamedGroup(const std::string& group)
{
    if (group.empty())
        return false;
    mServices.requestResourceGroup(group);
    while (!mServices.isResourceGroupLoaded(group))
        if (!mServices.stepResourceGroupLoad(group))
            return false;
    return true;
}

std::string GameBoard::GetActiveRareGemName() { return mServices.player->GetActiveRareGem(); }

IRareGemPrestigeAnimationRenderer* GameBoard::GetPrestigeRenderer() {
    const KruspCore::RareDuduLogic* rare = mLogic.GetRareDuduLogic();
    const KruspCore::RGLogic* active = rare != nullptr ? rare->GetActive() : nullptr;
    if (active == nullptr) return &mNullPrestige;
    using namespace KruspCore::RareGemIds;
    const std::string id = active->GetId();
    const bool shows = id == kVozevor || id == kDazuzuzAzuri || id == kRodudezIziru || id == kZirorOvor ||
                       active->HasPrestigeAnimation();
    RareGemWidget* widget = GetRareGemWidget();
    if (!shows || widget == nullptr) return &mNullPrestige;
    return widget;
}

bool GameBoard::IsRareGemHoldingLogic() const {
    return IsTimeUpBannerShowing() && mRareGemLogic != nullptr && mRareGemLogic->BlocksLogicUpdate();
}

float GameBoard::GetGemCellX(const KruspCore::Gem* gem) const { return gem != nullptr ? gem->GetX() * mCellWidth : 0.0f; }

float GameBoard::GetGemCellY(const KruspCore::Gem* gem) const { return gem != nullptr ? gem->GetY() * mCellHeight : 0.0f; }

}  // namespace Tavo
