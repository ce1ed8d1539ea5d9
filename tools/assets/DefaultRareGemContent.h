#pragma once

// The program's downloadable content shipped in the default resources. Its configured rare gem: a gem defined by data alone, shipped in the default resources
// as the content a configured gem brings (its configuration group and its art groups, named as
// the rare-gem resource groups look them up), offered by the local game server's catalogue and
// linked with the server's gem character. Its configuration drops blue flame gems and pays bonus
// points for them; its character acts at the end of a round with the gem.

namespace Tavo::DefaultAssets {

constexpr const char* kConfiguredRareGem = "duzoria";
// A configured gem the local game server serves as downloadable content: the bundle names its
// groups, but their files are only on the server (see ServedGroupFolder).
constexpr const char* kServedRareGem = "vorelin";
// The square behind the star gem of its art (0xAARRGGBB): a colour no shipped picture has.
constexpr unsigned kServedRareGemArtColour = 0xFFE0208Cu;
// The square behind the gem of a configured gem's offer picture (its "_HARVEST_" groups'
// art): a colour no other shipped picture has, so that a screenshot finds the offer's picture.
constexpr unsigned kRareGemOfferArtColour = 0xFF17D4B3u;
// The sound the offer's animated picture names each time its timeline goes round.
constexpr const char* kHarvestShineSound = "Play_harvest_gem_shine";
// The gem character its configuration links (the local server's gem-character document has it).
constexpr const char* kConfiguredRareGemCharacter = "character-duzoria";
// The asset ids of the local server's default finisher and of that character: their animation
// content is shipped beside the gem's.
constexpr const char* kDefaultFinisherAsset = "finisher_default";
// The local server's default finisher's id, which names its picture on the results card.
constexpr const char* kDefaultFinisherId = "finisher-default";
// A second finisher's content shipped beside it, for a round that offers two finishers at once:
// each offer is then its finisher's own panel (the default's in the window's upper half, this
// one's in its lower half).
constexpr const char* kSecondFinisherAsset = "finisher_ember";
constexpr const char* kConfiguredRareGemCharacterAsset = "character_duzoria";
// A finisher the local game server serves as downloadable content: the bundle names its groups,
// their files are only on the server. The picture of its art group (a gem on a square of a
// colour no shipped picture has) is the head its character wears in a round.
constexpr const char* kServedFinisherAsset = "finisher_lumen";
constexpr unsigned kServedFinisherArtColour = 0xFF28C8D2u;
// The frame these finishers' content puts round the board while their indicator is on: a band
// along the board's top edge (and, one board height lower, its bottom edge) with a glint running
// along it, once across in kFinisherBoardFrameFrames frames and again. Both in colours
// (0xAARRGGBB) no other shipped picture has; drawn for a board kFinisherBoardFrameWidth wide, the
// band kFinisherBoardFrameHeight high centred on the edge.
constexpr const char* kFinisherBoardFrameAnim = "VEXANIM_FINISHER_BOARD_FRAME";
constexpr unsigned kFinisherBoardFrameColour = 0xFFF06EC8u;
constexpr unsigned kFinisherBoardFrameGlintColour = 0xFF5028B4u;
constexpr int kFinisherBoardFrameWidth = 640;
constexpr int kFinisherBoardFrameHeight = 12;
constexpr int kFinisherBoardFrameGlintWidth = 80;
constexpr int kFinisherBoardFrameFrames = 30;
// The preview these finishers' content plays while the clock runs out: a square of a colour
// (0xAARRGGBB) no other shipped picture has, kFinisherPreviewSize pixels wide at the design
// width, centred on the preview's place, for kFinisherPreviewFrames frames.
constexpr const char* kFinisherPreviewAnim = "VEXANIM_FINISHER_PREVIEW";
constexpr unsigned kFinisherPreviewColour = 0xFFA0F0C8u;
constexpr int kFinisherPreviewSize = 160;
constexpr int kFinisherPreviewFrames = 60;

// The shipped token gems, one of each token type: their configurations put tokens on dudu instead
// of dropping special dudu (a coin token pays coins at the round's end, a time token adds seconds
// to the clock, a gift token turns its gem into a special gem). Each token's spinning picture is
// a disc of its own colour (0xAARRGGBB), which no other shipped picture has, so that a screenshot
// finds the token on the board.
constexpr const char* kCoinTokenRareGem = "aurimel";
constexpr const char* kTimeTokenRareGem = "horalin";
constexpr const char* kGiftTokenRareGem = "donavel";
constexpr unsigned kCoinTokenColour = 0xFFF0C814u;
constexpr unsigned kTimeTokenColour = 0xFF14C8F0u;
constexpr unsigned kGiftTokenColour = 0xFFF01478u;
// The burst every token gem plays where one of its tokens explodes.
constexpr const char* kTokenExplosionAnim = "VEXANIM_TOKEN_EXPLOSION";
constexpr unsigned kTokenExplosionColour = 0xFF80FF40u;
// The burst the configured gems play where one of their own flame dudu goes off, in a colour of
// its own.
constexpr const char* kDynamicGemExplosionAnim = "VEXANIM_DYNAMIC_GEM_EXPLOSION";
constexpr unsigned kDynamicGemExplosionColour = 0xFF40F0D0u;
// What each token is worth: coins for a coin token, seconds for a time token, points of the
// collected value for a gift token.
constexpr int kCoinTokenValue = 40;
constexpr int kTimeTokenValue = 3;
constexpr int kGiftTokenValue = 1;

// The main menu's backdrop (0xAARRGGBB, the top of a faint vertical gradient) in the shipped
// resources, and in the next release's main bundle, which the local game server can serve as a
// major update: a screenshot of the menu tells which bundle the program opened.
constexpr unsigned kMainMenuBackdropColour = 0xFF101424u;
constexpr unsigned kNextReleaseMenuBackdropColour = 0xFF145A2Cu;

}  // namespace Tavo::DefaultAssets
