#pragma once

// The Voz'e Vor on the board. Its rules fire lasers at the end of the round; here four lightning
// bolts grow from the board's edges to its centre, a cat head comes out of a portal there, bobs
// up and down while its eye fires a laser at each target cell, and at last flies home, spins back
// and vanishes. The last hurrah waits for the whole show.
//
// Presentation states of the widget: 0 idle, 1 bolts grow, 2 head and portal appear while the
// bolts shrink, 3 pause, 4 lasers, 5 wait, 6 head flies home, 7 head vanishes while the portal
// plays, 8 finished.
//
// The head is built from the scene's pictures; where the art has none of them the show still runs
// to its end: the lasers start at the board's centre, and state 2 ends once the bolts are gone in
// place of when the head has grown. The portal runs on its own clock of kPortalTicks when the
// scene brings no particle effect for it, so state 7 always ends.

#include <array>
#include <memory>
#include <vector>

#include "game/core/raregems/vozevor/IVozevorRGLogicHandler.h"
#include "game/ingame/effects/KruspFX.h"
#include "game/ingame/raregems/BoardRareGemLogic.h"
#include "game/ingame/raregems/RareGemWidget.h"

namespace KruspCore {
class VozevorRGLogic;
}

namespace Tavo {

class GemBoard;

// The cat head: grows spinning out of the portal, wanders, flashes as it fires, flies home.
class CatHead {
public:
    enum Mode : int { kSpin = 1, kSpinBack = 2, kGrow = 4, kShrink = 8, kWander = 16 };
    static constexpr const char* kMain = ".cateye.head.main";
    static constexpr const char* kPulse = ".cateye.head.pulse";
    static constexpr const char* kGlow = ".cateye.head.glow";
    static constexpr const char* kSparkle = ".cateye.head.sparkle";
    static constexpr const char* kHead = ".cateye.head";
    static constexpr float kSpinStep = 0.20943952f;  // pi / 15 a tick

    // Null when the board has no Voz'e Vor widget or the art misses one of the five pictures.
    static std::unique_ptr<CatHead> Create(GemBoard* board);
    void Update();
    void Draw(Graphics* graphics) const;
    // Chooses the next point to bob to and heads there in 60 ticks.
    void ChooseWanderTarget();

    int delay = 0;
    int wanderTimer = 0;
    int flash = 0;
    float speed = 0.0f;
    float angle = 0.0f;
    float scale = 0.0f;
    float positionX = 0.0f, positionY = 0.0f;
    float directionX = 0.0f, directionY = 0.0f;
    float eyeX = 0.0f, eyeY = 0.0f;
    float pulseOffsetX = 0.0f, pulseOffsetY = 0.0f;
    float glowOffsetX = 0.0f, glowOffsetY = 0.0f;
    float homeX = 0.0f, homeY = 0.0f;
    int mode = 0;

private:
    GemBoard* mBoard = nullptr;
    Image* mMain = nullptr;
    Image* mPulse = nullptr;
    Image* mGlow = nullptr;
};

class VozevorWidget : public RareGemWidget, public KruspCore::IVozevorRGLogicHandler {
public:
    static constexpr const char* kResourceGroup = "EXP_RAREGEM_VOZEVOR";
    static constexpr const char* kScene = "rg_vozevor";
    static constexpr const char* kCatEye = ".cateye";
    static constexpr const char* kLaser = ".cateye.laser";
    static constexpr const char* kPortalEffect = ".cateye.introFX";
    // A bolt's picture runs along its height; it is stretched over the bolt's band, 8 pixels wide.
    static constexpr const char* kBolt = ".cateye.bolt";
    static constexpr int kPortalTicks = 60;

    struct Laser {
        int lifetime = 0;
        float stretch = 1.0f;
        float angle = 0.0f;
        float centreX = 0.0f;
        float centreY = 0.0f;
        float length = 0.0f;  // the distance from the eye to the target, for drawing without art
    };
    // An edge bolt of the board's lightning: from (x1, y1) to (x2, y2), flickering a step a tick.
    struct Bolt {
        float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
        int step = 0;
    };
    // The particle portal at the board's centre: the scene's particle element played from its
    // start at each restart until its effect's last frame; without one, a picture that fades over
    // kPortalTicks.
    struct Portal {
        float x = 0.0f, y = 0.0f;
        int frame = kPortalTicks;
        std::unique_ptr<KruspFXCatPortal> particles;
        void Restart()
        {
            frame = 0;
            if (particles)
                particles->Reset();
        }
        void Update() {
            if (frame < kPortalTicks) ++frame;
            if (particles && !particles->IsDone())
                particles->Update();
        }
        bool IsDone() const { return particles ? particles->IsDone() : frame >= kPortalTicks; }
    };

    explicit VozevorWidget(GemBoard* board);
    ~VozevorWidget() override;

    void Update() override;
    void Draw(Graphics* graphics) override;
    void RenderPrestigeAnimation(Graphics* graphics) override { Draw(graphics); }
    void OnGameStarted() override;
    // The board's art is there: the scene is built now if it was not.
    void OnArtChanged() override;

    void OnVozevorIntro() override;
    void OnVozevorFinished() override;
    void OnLaserShot(int row, int column, int hitDelay, int countdown) override;

    void ResetPresentation();
    bool IsBusy() const { return mState != 0 && mState != 8; }

    int GetState() const { return mState; }
    int GetTimer() const { return mTimer; }
    int GetBoltStage() const { return mBoltStage; }
    const std::vector<Laser>& GetLasers() const { return mLasers; }
    const std::array<std::unique_ptr<Bolt>, 4>& GetBolts() const { return mBolts; }
    const CatHead* GetHead() const { return mHead.get(); }
    const Portal* GetPortal() const { return mPortal.get(); }
    bool IsConnected() const { return mLogic != nullptr; }
    // The laser's rotation for a unit direction from the eye to its target.
    static float LaserAngle(float unitX, float unitY);

private:
    void UpdatePresentation();
    void UpdateEdgeBolts(float progress);
    // Builds the scene "rg_vozevor" and hides its ".cateye": the widget draws its pictures.
    void BuildSceneElements();
    void DrawEffects(Graphics* graphics);
    void DrawLasers(Graphics* graphics);
    void StepBolts();
    void DestroyBolts();
    void CreatePortal();
    void Disconnect();
    float BoardCentreX() const;
    float BoardCentreY() const;

    bool mSceneBuilt = false;
    int mState = 0;
    int mTimer = 0;
    int mBoltStage = 1;
    std::unique_ptr<Portal> mPortal;
    std::unique_ptr<CatHead> mHead;
    std::array<std::unique_ptr<Bolt>, 4> mBolts;
    std::vector<Laser> mLasers;
    KruspCore::VozevorRGLogic* mLogic = nullptr;
};

class VozeVorRareGemLogic : public BoardRareGemLogic {
public:
    VozeVorRareGemLogic(IRareGemLogicHost* host, GemBoard* board);
    ~VozeVorRareGemLogic() override;

    bool OverridesMultiplierDisplay() override;
    // Holds the last hurrah until the show is over (or has not begun).
    bool GatesLastHurrah() override { return true; }
    bool IsLastHurrahComplete() override;
    RareGemWidget* GetWidget() override { return mWidget.get(); }
    int GetMultiplierOffset() override;
    void OnFlameGemExploded(KruspCore::FlameGemExplodeEvent* event) override;
    void CreateWidget() override;
    bool BlocksLogicUpdate() override;
    void Update() override;

    VozevorWidget* GetVozevorWidget() const { return mWidget.get(); }

private:
    std::unique_ptr<VozevorWidget> mWidget;
};

}  // namespace Tavo
