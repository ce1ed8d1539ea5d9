#pragma once

// The program's end-of-round finishers: one tracker for the process-wide rules engine, filled
// from the finisher and gem-character documents the game server sends (cached by their requests),
// handed to every round's board, drawn with the program's own shapes (no finisher art is
// downloaded here).
//
// An offer shows the offer popup over the board: its panel is the generated layout, drawn by the
// engine after the board, its banner and countdown the program's own shapes. A currency price is
// paid from the wallet, a store price through the store's purchase road. A finisher's
// ".decision" reads the round's figures and the player's (high score, balances, games played),
// which the application hands over as decision sources.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TavoAppFramework/core/Seam.h"
#include "TavoAppFramework/graphics/Rect.h"
#include "game/features/content/ResourceGroupTrackers.h"

#include "game/ingame/finisher/FinisherDecision.h"
#include "game/net/requests/CachedConfigTasks.h"

namespace Tavo {

class CharacterManager;
class FinisherContentRecords;
class FinisherPopupWidget;
class FinisherTracker;
class FinisherUIInterface;
class GameBoard;
class Graphics;
class IFinisherStore;
class StructuredData;

class ProgramFinishers final : public IFinisherConfigHost {
public:
    // Made on first use, on the process-wide engine; lives as long as the program.
    static ProgramFinishers& Get();
    ~ProgramFinishers() override;

    void SetDocumentsFolder(std::string folder) { mDocuments = std::move(folder); }
    std::string DocumentsFolder() const override { return mDocuments; }
    // The server's "finisher" switch, as the last client configuration sent it (a switch never
    // sent is off): without it no finisher configuration is fetched and no round offers one.
    void SetFinisherSwitch(std::function<bool()> isOn) { mFinisherSwitch = std::move(isOn); }
    bool IsFinisherSwitchOn() const override { return mFinisherSwitch(); }
    // Refused while a finisher runs, so that a round follows one configuration (the next request
    // brings the document again).
    void LoadFinisherConfig(const StructuredData& document, int kind) override;
    // A finisher document arrived: the content trackers check the finishers again and the
    // content downloader hears of the ones the player needs.
    void DeletePendingContentGroups() override;
    // The finishers, then the gem characters, as the content trackers follow them (by art name,
    // with the weight as priority).
    std::vector<ContentItemDescriptor> GetDownloadableItems();
    // The content group of a configured finisher or character (by id); "" when none has that id.
    std::string GetContentGroupOf(const std::string& id);

    // The finishers' animation content (not owned; null: no finisher's content is there, so none
    // is offered). Read again whenever a configuration arrives.
    void SetContentRecords(FinisherContentRecords* records);

    // The player's figures the decisions read; the engine's own figures need none.
    void SetDecisionSources(Finisher::DecisionSources sources);
    // Whether the round's boosts were used (a decision value); set by the round's screen.
    void SetBoostsUsed(bool used) { mBoostsUsed = used; }
    // The finisher the player took in the round on the board ("" for none): its id, which names
    // its picture on the results card.
    const std::string& GetRoundFinisher() const { return mRoundFinisher; }

    // What a replay names of a configured finisher (channel 0) or gem character (channel 1): its
    // configuration's checksum and its content's name and checksum (both empty when the
    // configuration names no content). None when the id is not configured; content that is
    // named but not on the device leaves contentFound false.
    struct ReplayEntry {
        std::string configChecksum;
        std::string assetName;
        std::string assetChecksum;
        bool contentFound = true;
    };
    std::optional<ReplayEntry> DescribeForReplay(int32_t channel, const std::string& id);

    FinisherTracker& GetTracker();
    // The gem character of the rounds: the rare gem the round plays links it.
    CharacterManager& GetCharacters();
    // A new round's board: where the finishers draw.
    void OnBoardCreated(GameBoard& board);
    // The round's screen is going: the offers still up go with it, declined.
    void OnRoundClosed();
    // Once a board step: the offer popups' own steps, and their ends.
    void Update();

    // The offer popups over the round (their window pixels are the design's), one per offered
    // finisher, drawn after the board; their panels and buttons are an engine layer drawn after
    // the round. A single offer's shared panel lies in the middle of the window; with several,
    // each finisher's own panel lies where its layout places it.
    bool IsPopupShown() const { return !mOffers.empty(); }
    // The first offer the player has not answered yet (null when none is up).
    const FinisherPopupWidget* GetShownOffer() const;
    // `hidden`: the screen's pixels something opaque drawn after the offers paints over (empty
    // for none), which the primary offer's dimming leaves out.
    // Each offer's dimming and backdrop, which its panel (the engine's pass) lies over.
    void DrawPopup(Graphics* g, const Rect& hidden = Rect());
    // Each offer's countdown, drawn over its panel.
    void DrawPopupCountdowns(Graphics* g);
    // The engine's pass that holds the popup's panel.
    static constexpr int kPopupRenderPass = 2;

private:
    ProgramFinishers();
    std::unique_ptr<FinisherPopupWidget> MakeOffer(FinisherUIInterface& ui);
    void ClosePopups();
    static void CloseOffer(FinisherPopupWidget& popup);
    // Where an offer's panel lies: its top in window pixels (0 without a layout).
    static int PanelTop(const FinisherPopupWidget& popup);

    void RefreshContentRecords();

    std::string mDocuments;
    Seam<bool()> mFinisherSwitch{"ProgramFinishers::finisherSwitch"};
    FinisherContentRecords* mContentRecords = nullptr;
    Finisher::DecisionSources mSources;
    bool mBoostsUsed = false;
    std::string mRoundFinisher;
    std::unique_ptr<IFinisherStore> mStore;
    // The round's offers, in the order they were shown (the primary one first).
    std::vector<std::unique_ptr<FinisherPopupWidget>> mOffers;
    // The round's board while its screen is up (not owned): the offer darkens and releases it.
    GameBoard* mBoard = nullptr;
    // Whether the gem character's act ran at the last step (its start is logged).
    bool mCharacterActed = false;
    // Finishers bought in the store whose reward arrived after their offer had gone, by id: each
    // makes one later offer of that finisher free. Kept for the run of the program.
    std::map<std::string, int32_t> mCredits;
};

}  // namespace Tavo
