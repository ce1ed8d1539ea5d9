// The load-out's slot choice, against the local server's default data and tutorial flows: a new
// player who has played six rounds through their lessons owns three boosts, each in a slot, and
// the seventh round's load-out walks through the Detonator's unlock once the diamonds' lesson is
// done. The Detonator's USE, with the slots full, shakes the slots above the dimmed screen while
// the hint says to tap one; a tap on the middle slot swaps its boost for the Detonator, with the
// swap's sound, and after a restart the load-out still shows the Detonator there. The opened card
// offers USE only for a boost not in a slot and REMOVE only for one in a slot, and shows the
// upgrade's price beside UPGRADE, clear of it. While a card is open, and while the slots wait,
// HOME and PLAY stand dimmed: a tap at PLAY or at RARE GEM + then only closes the card (or ends
// the choice) and starts neither a round nor the rare-gem inventory.
#include <filesystem>
#include <string>

#include "BankSounds.h"
#include "ProgramFlowFixture.h"
#include "TimelineShots.h"

namespace {
namespace boostslots {

using TavoProgramTest::ReadScreenTexts;
using TavoProgramTest::Screenshot;
using TavoProgramTest::ShowsText;

// Window points (640 x 960, y down): the Detonator's card, the fourth of the grid's first row;
// the opened card's USE and CLOSE; the middle slot.
constexpr const char* kTapDetonator = "tap 536 540\n";
constexpr const char* kTapUse = "tap 210 540\n";
constexpr const char* kTapClose = "tap 320 705\n";
constexpr const char* kTapMiddleSlot = "tap 320 260\n";
// PLAY and RARE GEM +, the second of which opens the rare-gem inventory from the load-out.
constexpr const char* kTapPlay = "tap 470 885\n";
constexpr const char* kTapRareGem = "tap 60 80\n";
// HOME and PLAY: their rectangles.
constexpr int kHomeLeft = 70, kHomeRight = 270, kPlayLeft = 350, kPlayRight = 590, kHudTop = 845, kHudBottom = 925;
// The diamonds' lesson, which the load-out shows first once its rounds are played: its two NEXTs.
constexpr const char* kDiamondsLesson = "tap 320 450\nframes 40\ntap 320 594\n";
// The slots' centres across the window and the rows of their icons.
constexpr int kSlotX[] = {150, 320, 490};
constexpr int kIconTop = 195, kIconBottom = 295;
// The opened card's UPGRADE, and the rest of its row to the card's right edge.
constexpr int kUpgradeLeft = 120, kUpgradeRight = 300, kUpgradeTop = 595, kUpgradeBottom = 665, kCardRight = 540;
constexpr const char* kSwapSound = "Play_SFX_New_SwappingBoost";

// The price the player cannot pay is drawn red.
bool Red(uint32_t c) { return (c >> 16 & 0xFF) > 180 && (c >> 8 & 0xFF) < 90 && (c & 0xFF) < 90; }
// A slot's plate, lit (dimmed under a scrim its blue would fall below 120).
bool SlotPlate(uint32_t c) { return (c & 0xFF) > 170 && (c >> 16 & 0xFF) > 80 && (c >> 16 & 0xFF) < 140; }
// The Detonator's bomb: near black.
bool Black(uint32_t c) { return (c >> 16 & 0xFF) < 40 && (c >> 8 & 0xFF) < 40 && (c & 0xFF) < 40; }
// HOME's red and PLAY's green, lit (under a scrim they fall below 80).
bool LitRed(uint32_t c) { return (c >> 16 & 0xFF) > 150 && (c >> 8 & 0xFF) < 80 && (c & 0xFF) < 80; }
bool LitGreen(uint32_t c) { return (c >> 8 & 0xFF) > 130 && (c >> 16 & 0xFF) < 90 && (c & 0xFF) < 110; }

class BoostSlotChoiceFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    BoostSlotChoiceFlowTest() : ProgramFlowTest("boostslots") {}

    // From the main menu into the load-out (the rare-gem offer's NO THANKS on the way), its intro
    // played.
    static std::string ToLoadOut()
    {
        return "tap 320 660\nwait HarvestView\nframes 20\ntap 440 690\nwait BoostLoadOutView\nframes 90\n";
    }
    // Script steps that write the screen's texts and picture as `name`.
    std::string Look(const std::string& name) const
    {
        return "texts " + At(name + ".txt") + "\nshot " + At(name + ".png") + "\n";
    }
    TavoProgramTest::ScreenTexts Texts(const std::string& name) const { return ReadScreenTexts(At(name + ".txt")); }
    Screenshot Picture(const std::string& name) const
    {
        Screenshot picture;
        EXPECT_TRUE(TavoProgramTest::ReadScreenshot(At(name + ".png"), picture)) << name;
        return picture;
    }
    // The pixels of the slot's icon that differ between two pictures.
    static int IconChanged(const Screenshot& a, const Screenshot& b, int slot)
    {
        return TavoProgramTest::ChangedPixels(a, b, kSlotX[slot] - 50, kIconTop, kSlotX[slot] + 50, kIconBottom);
    }
    static int IconPixels(const Screenshot& picture, int slot, bool (*test)(uint32_t))
    {
        return TavoProgramTest::CountPixels(picture, kSlotX[slot] - 50, kIconTop, kSlotX[slot] + 50, kIconBottom, test);
    }
    static int LitHome(const Screenshot& picture)
    {
        return TavoProgramTest::CountPixels(picture, kHomeLeft, kHudTop, kHomeRight, kHudBottom, LitRed);
    }
    static int LitPlay(const Screenshot& picture)
    {
        return TavoProgramTest::CountPixels(picture, kPlayLeft, kHudTop, kPlayRight, kHudBottom, LitGreen);
    }
    static int SlotPlatePixels(const Screenshot& picture, int slot)
    {
        return TavoProgramTest::CountPixels(picture, kSlotX[slot] - 75, 160, kSlotX[slot] + 75, 360, SlotPlate);
    }
    std::string Log() const
    {
        const std::string log = TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt");
        return log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    }
};

TEST_F(BoostSlotChoiceFlowTest, WithTheSlotsFullUseShakesThemAndATapOnOneSwapsItsBoost)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The seventh load-out: the diamonds' lesson, the Detonator's, its unlock and opened card,
    // closed; the load-out as it is; the Detonator's card again, PLAY over it; the card again,
    // RARE GEM + over it; the card again, its USE, PLAY over the shaking slots; the card and its
    // USE once more; the middle slot; the slot's card.
    const std::string open = kTapDetonator + std::string("frames 40\n");
    const std::string first =
        TavoProgramTest::NewPlayersSixLessonRounds() + ToLoadOut() + kDiamondsLesson +
        "waitlog flow Boost_4_Unlock shows step 1\nframes 30\n" + kTapDetonator + TavoProgramTest::kDismissBoostUnlock +
        kTapClose + "frames 40\n" + Look("before") + open + Look("opened") + kTapPlay +
        "frames 60\nwait BoostLoadOutView\n" + Look("playcovered") + open + kTapRareGem +
        "frames 60\nwait BoostLoadOutView\n" + Look("gemcovered") + open + kTapUse + "frames 30\n" + Look("choice") +
        kTapPlay + "frames 60\nwait BoostLoadOutView\n" + Look("choiceended") + open + kTapUse + "frames 30\n" +
        kTapMiddleSlot + "frames 60\n" + Look("swapped") + kTapMiddleSlot + "frames 40\n" + Look("slotcard");
    ASSERT_EQ(Run({"", first, "--seed 7 --sound-log '" + At("sound.txt") + "'", true, true}), "") << Log();

    // The Detonator's card, not in a slot: USE, no REMOVE; its price (red: the player cannot pay
    // it) right of UPGRADE, none of it at the button's edge.
    const TavoProgramTest::ScreenTexts opened = Texts("opened");
    EXPECT_TRUE(ShowsText(opened, "Text_Boost_Name", "DETONATOR")) << TavoProgramTest::FileText(At("opened.txt"));
    EXPECT_TRUE(ShowsText(opened, "Text_Use", "USE"));
    EXPECT_FALSE(ShowsText(opened, "Text_Remove", "REMOVE"));
    EXPECT_TRUE(ShowsText(opened, "Text_Currency_Upgrade", "4,000"));
    const Screenshot card = Picture("opened");
    // (A price half under the button would show its upper half between UPGRADE and USE.)
    EXPECT_EQ(TavoProgramTest::CountPixels(card, kUpgradeLeft - 20, kUpgradeTop - 30, kUpgradeRight, kUpgradeTop, Red),
              0)
        << "the price over UPGRADE's edge";
    EXPECT_GT(TavoProgramTest::CountPixels(card, kUpgradeRight, kUpgradeTop, kCardRight, kUpgradeBottom, Red), 100)
        << "no price beside UPGRADE";

    // USE with the slots full: the hint says what to do, the slots stand lit above the dimmed
    // screen, and the card waiting for its slot offers neither USE nor REMOVE.
    const TavoProgramTest::ScreenTexts choice = Texts("choice");
    EXPECT_TRUE(
        ShowsText(choice, "Text_Contextual", "All three slots are full: tap a slot to swap its boost for this one."))
        << TavoProgramTest::FileText(At("choice.txt"));
    EXPECT_FALSE(ShowsText(choice, "Text_Use", "USE"));
    EXPECT_FALSE(ShowsText(choice, "Text_Remove", "REMOVE"));
    const Screenshot before = Picture("before"), shaking = Picture("choice"), swapped = Picture("swapped");
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_GT(SlotPlatePixels(shaking, slot), 8000) << "slot " << slot << " dimmed while it is to be chosen";
    EXPECT_LT(TavoProgramTest::CountPixels(shaking, 20, 800, 620, 960, SlotPlate), 100);

    // HOME and PLAY lit on the load-out, dimmed under the opened card and under the shaking slots.
    EXPECT_GT(LitHome(before), 5000);
    EXPECT_GT(LitPlay(before), 8000);
    for (const char* dimmed : {"opened", "choice"}) {
        const Screenshot picture = Picture(dimmed);
        EXPECT_LT(LitHome(picture), 50) << "HOME lit in " << dimmed;
        EXPECT_LT(LitPlay(picture), 50) << "PLAY lit in " << dimmed;
    }
    // A tap at PLAY or at RARE GEM + over the opened card closed the card and nothing else: the
    // load-out in front (each look waited for it), no rare-gem inventory, no round since the
    // lessons' last; a tap at PLAY over the shaking slots ended the choice.
    for (const char* covered : {"playcovered", "gemcovered", "choiceended"}) {
        const TavoProgramTest::ScreenTexts texts = Texts(covered);
        EXPECT_TRUE(ShowsText(texts, "Text_Play", "PLAY"))
            << TavoProgramTest::FileText(At(std::string(covered) + ".txt"));
        EXPECT_FALSE(ShowsText(texts, "Text_Boost_Name", "DETONATOR")) << covered << ": the card still open";
        const auto popups = texts.equal_range("@popup");
        for (auto popup = popups.first; popup != popups.second; ++popup)
            EXPECT_EQ(popup->second.find("Inventory"), std::string::npos) << covered << ": " << popup->second;
        EXPECT_FALSE(
            ShowsText(texts, "Text_Contextual", "All three slots are full: tap a slot to swap its boost for this one."))
            << covered;
    }
    const std::string log = TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt");
    const size_t lessonsDone = log.find("flow Boost_4_Unlock shows step 1");
    ASSERT_NE(lessonsDone, std::string::npos);
    EXPECT_EQ(log.find("round boosts: ", lessonsDone), std::string::npos) << "a round started from the load-out";

    // The tap on the middle slot swapped its boost for the Detonator (its bomb), with the swap's
    // sound; the other slots stay as they were.
    EXPECT_EQ(IconPixels(before, 1, Black), 0);
    EXPECT_GT(IconPixels(swapped, 1, Black), 150);
    EXPECT_GT(IconChanged(before, swapped, 1), 1500);
    EXPECT_LT(IconChanged(before, swapped, 0), 50);
    EXPECT_LT(IconChanged(before, swapped, 2), 50);
    const std::string sounds = TavoProgramTest::FileText(mDir / "sound.txt");
    const size_t swapSound = sounds.find(std::string(kSwapSound) + "\n");
    ASSERT_NE(swapSound, std::string::npos) << sounds.substr(sounds.size() > 2000 ? sounds.size() - 2000 : 0);
    EXPECT_EQ(sounds.find(kSwapSound, swapSound + 1), std::string::npos) << "swapped more than once";
    EXPECT_LT(sounds.rfind("play_boost_bad_click\n", swapSound), swapSound) << "USE on the full slots said nothing";
    EXPECT_TRUE(TavoProgramTest::DefaultBankPlays(kSwapSound));
    // The slot's card opens the Detonator in its slot: REMOVE, no USE.
    const TavoProgramTest::ScreenTexts slotCard = Texts("slotcard");
    EXPECT_TRUE(ShowsText(slotCard, "Text_Boost_Name", "DETONATOR")) << TavoProgramTest::FileText(At("slotcard.txt"));
    EXPECT_TRUE(ShowsText(slotCard, "Text_Remove", "REMOVE"));
    EXPECT_FALSE(ShowsText(slotCard, "Text_Use", "USE"));

    // After a restart the load-out shows the slots as the swap left them.
    ASSERT_EQ(Run({"", "wait MainMenu\nidle\nframes 60\n" + ToLoadOut() + Look("again"), "--seed 8", true, true}), "")
        << Log();
    const Screenshot again = Picture("again");
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_LT(IconChanged(swapped, again, slot), 50) << "slot " << slot;
    EXPECT_GT(IconPixels(again, 1, Black), 150);
}

}  // namespace boostslots
}  // namespace
