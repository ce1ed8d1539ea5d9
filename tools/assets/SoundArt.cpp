#include "tools/assets/SoundArt.h"

#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "tools/assets/DefaultRareGemContent.h"

namespace Tavo::DefaultAssets {

namespace {

constexpr uint32_t kSoundRate = 22050;
constexpr double kTwoPi = 6.283185307179586;

// Sums sine partials at the given frequencies under an attack-decay envelope.
std::vector<int16_t> SoundArtTone(const std::vector<double>& frequencies, double seconds, double decay,
                                  double level = 0.5)
{
    const size_t count = static_cast<size_t>(seconds * kSoundRate);
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSoundRate;
        const double attack = std::min(1.0, t / 0.005);
        const double envelope = attack * std::exp(-t * decay);
        double value = 0.0;
        for (double f : frequencies)
            value += std::sin(kTwoPi * f * t);
        value *= level * envelope / static_cast<double>(frequencies.size());
        samples[i] = static_cast<int16_t>(std::lround(value * 32767.0));
    }
    return samples;
}

// A noise burst (a fixed-seed generator: the same bytes every build).
std::vector<int16_t> SoundArtNoise(double seconds, double decay, double level)
{
    const size_t count = static_cast<size_t>(seconds * kSoundRate);
    std::vector<int16_t> samples(count);
    uint32_t state = 0x12345678u;
    double low = 0.0;
    for (size_t i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        const double white = static_cast<double>(state >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
        low += (white - low) * 0.3;
        const double t = static_cast<double>(i) / kSoundRate;
        samples[i] = static_cast<int16_t>(std::lround(low * level * std::exp(-t * decay) * 32767.0));
    }
    return samples;
}

// A loop whose ends meet: whole cycles of each partial (multiples of 0.5 Hz) in two seconds,
// under `pulses` even swells in that time (0: a steady chord).
std::vector<int16_t> SoundArtMusicLoop(const std::vector<double>& chord, int pulses)
{
    const size_t count = 2 * kSoundRate;
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSoundRate;
        double value = 0.0;
        for (double f : chord)
            value += std::sin(kTwoPi * f * t);
        const double swell = pulses > 0 ? 0.6 + 0.4 * std::cos(kTwoPi * pulses * t / 2.0) : 1.0;
        samples[i] = static_cast<int16_t>(std::lround(value / chord.size() * 0.2 * swell * 32767.0));
    }
    return samples;
}

// The round's end: three rising chords, each struck and fading, then the last held a little longer
// (1.6 seconds in all, so the results follow soon after the time is up).
std::vector<int16_t> SoundArtEndTune()
{
    const std::vector<std::vector<double>> chords = {
        {261.63, 329.63, 392.0}, {293.66, 369.99, 440.0}, {392.0, 493.88, 587.33, 783.99}};
    const double lengths[] = {0.35, 0.35, 0.9};
    std::vector<int16_t> samples;
    for (size_t i = 0; i < chords.size(); ++i) {
        std::vector<int16_t> chord = SoundArtTone(chords[i], lengths[i], i + 1 < chords.size() ? 6.0 : 3.0, 0.4);
        samples.insert(samples.end(), chord.begin(), chord.end());
    }
    return samples;
}

} // namespace

SoundBankData MakeDefaultSoundBank()
{
    SoundBankData bank;
    auto sound = [&bank](const std::string& name, std::vector<int16_t> samples) {
        bank.sounds.push_back({name, kSoundRate, std::move(samples)});
    };
    auto event = [&bank](const std::string& name, BankEvent::Action action, const std::string& target,
                         float gain = 1.0f, BankEvent::Bus bus = BankEvent::Bus::Effects) {
        bank.events.push_back({name, action, bus, gain, target});
    };
    using A = BankEvent::Action;

    sound("click", SoundArtNoise(0.04, 90.0, 0.5));
    sound("rotate", SoundArtTone({660.0, 990.0}, 0.12, 30.0, 0.35));
    sound("shatter", SoundArtNoise(0.3, 14.0, 0.7));
    sound("explode", SoundArtNoise(0.7, 6.0, 0.9));
    sound("hit", SoundArtTone({220.0, 330.0}, 0.15, 25.0, 0.5));
    sound("coin", SoundArtTone({1318.5, 1975.5}, 0.25, 12.0, 0.4));
    sound("go", SoundArtTone({523.25, 659.25, 783.99}, 0.6, 4.0));
    sound("warning", SoundArtTone({880.0}, 0.2, 8.0, 0.45));
    sound("chime", SoundArtTone({783.99, 1046.5}, 0.5, 5.0, 0.45));
    sound("gemmade", SoundArtTone({587.33, 880.0, 1174.7}, 0.4, 7.0, 0.45));
    sound("open", SoundArtTone({523.25, 783.99}, 0.18, 16.0, 0.35));
    sound("close", SoundArtTone({392.0, 261.63}, 0.18, 16.0, 0.35));
    sound("flameloop", SoundArtTone({70.0, 105.0}, 1.0, 0.0, 0.25));
    // The menus' tune: a calm, steady chord; the round's: a brighter chord that pulses four times
    // in its two seconds.
    sound("music", SoundArtMusicLoop({110.0, 165.0, 220.0, 277.5}, 0));
    sound("round_music", SoundArtMusicLoop({146.5, 220.0, 293.5, 370.0}, 4));
    sound("end_tune", SoundArtEndTune());
    // A rising step per combo and speed level.
    for (int level = 2; level <= 9; ++level) {
        const double base = 440.0 * std::pow(2.0, (level - 2) / 12.0 * 2.0);
        sound("step" + std::to_string(level), SoundArtTone({base, base * 1.5}, 0.25, 10.0, 0.45));
        event("play_combo_" + std::to_string(level), A::Play, "step" + std::to_string(level));
        event("play_speed_" + std::to_string(level), A::Play, "step" + std::to_string(level), 0.8f);
    }

    event("play_select", A::Play, "click");
    event("Play_generic_tap", A::Play, "click");
    // The screens' popups and panels opening and closing, their switches and their tabs.
    event("Play_generic_open", A::Play, "open");
    event("Play_generic_close", A::Play, "close");
    event("play_click", A::Play, "click");
    event("Play_tabs_switch", A::Play, "click", 0.8f);
    event("play_start_rotate", A::Play, "rotate");
    event("play_gem_shatters", A::Play, "shatter");
    event("play_bomb_explode", A::Play, "explode");
    event("play_gem_hit", A::Play, "hit");
    event("play_coin_created", A::Play, "coin");
    event("play_coin_cashed", A::Play, "coin", 1.2f);
    event("play_go", A::Play, "go");
    event("play_warning1", A::Play, "warning");
    event("play_flamegem_created", A::Play, "gemmade");
    event("Play_Multiplier_activated", A::Play, "gemmade", 1.2f);
    event("play_blazingspeed", A::Play, "gemmade");
    event("play_voice_blazingspeed", A::Play, "gemmade");
    event("play_flamebonus", A::Play, "gemmade");
    // The rare-gem offer's animated picture, each time it goes round.
    event(kHarvestShineSound, A::Play, "chime", 1.5f);
    for (const char* voice : {"play_voice_thirtyseconds", "play_voice_oneminute", "play_voice_timeup",
                              "play_voice_anewhighscore"})
        event(voice, A::Play, "chime");
    event("play_flameloop", A::PlayLooped, "flameloop");
    event("stop_flameloop", A::Stop, "flameloop");
    event("play_music", A::PlayLooped, "music", 1.0f, BankEvent::Bus::Music);
    event("stop_music", A::Stop, "music", 1.0f, BankEvent::Bus::Music);
    // The music switch: its container plays the tune the switch selects (the menus' until one
    // is), the menu and game switches change a playing container's tune at once, a pause stops the
    // container and a resume starts it again with the tune selected meanwhile.
    event("play_music_switch_container", A::PlaySwitchContainer, "music", 1.0f, BankEvent::Bus::Music);
    event("stop_music_switch_container", A::StopSwitchContainer, "", 1.0f, BankEvent::Bus::Music);
    event("pause_music", A::StopSwitchContainer, "", 1.0f, BankEvent::Bus::Music);
    event("resume_music", A::PlaySwitchContainer, "music", 1.0f, BankEvent::Bus::Music);
    event("set_switch_music_menu", A::SelectSwitch, "music", 1.0f, BankEvent::Bus::Music);
    event("set_switch_music_game", A::SelectSwitch, "round_music", 1.0f, BankEvent::Bus::Music);
    // The end switch plays the end tune once in place of the round's loop; the round waits for it
    // to end. The bus commands mute and unmute the music.
    event("set_switch_music_end", A::PlaySwitchOnce, "end_tune", 1.0f, BankEvent::Bus::Music);
    event("Mute_Music_Bus", A::MuteBus, "", 1.0f, BankEvent::Bus::Music);
    event("Unmute_Music_Bus", A::UnmuteBus, "", 1.0f, BankEvent::Bus::Music);

    // The menus' buttons and popups: the shared click, open and close, a low buzz for a refused
    // press.
    sound("buzz", SoundArtTone({110.0, 116.5}, 0.2, 12.0, 0.4));
    for (const char* name : {"play_button_press", "Play_SFX_New_BoostButtonPress", "Play_DC_PlayButton",
                             "Play_DC_Buttonslide", "Play_DC_Challengeaccept", "SpinBoard_Tap_Spins_Icon",
                             "SpinBoard_Tap_DailySpin_DeluxeSpin", "SpinBoard_Tap_Exit"})
        event(name, A::Play, "click");
    event("Play_SFX_New_BoostInfoPopUpOpen", A::Play, "open");
    event("Play_SFX_New_BoostInfoPopUpClose", A::Play, "close");
    event("Play_DC_Catdismiss", A::Play, "close");
    event("play_boost_bad_click", A::Play, "buzz");
    event("play_bad", A::Play, "buzz");

    // Named moments, each its own struck chord (notes, length, how fast it fades).
    struct Chord {
        const char* sound;
        std::vector<double> notes;
        double seconds;
        double decay;
        std::vector<std::string> events;
    };
    const std::vector<Chord> chords = {
        {"boost_equip", {659.25, 987.77}, 0.2, 14.0, {"Play_SFX_New_EquipBoost", "Play_SFX_New_SwappingBoost"}},
        {"boost_unequip", {493.88, 329.63}, 0.2, 14.0, {"Play_SFX_New_UnequipBoost"}},
        {"boost_upgrade",
         {523.25, 659.25, 783.99, 1046.5},
         0.6,
         5.0,
         {"Play_SFX_New_UpgradingBoost", "Play_SFX_New_GateUpgrade", "Play_SFX_New_NewBoostUnlock"}},
        {"result_rise",
         {392.0, 587.33},
         0.3,
         8.0,
         {"Play_SFX_New_Postgame_BarRiser", "Play_SFX_New_Postgame_PositionRise", "Play_SFX_Tournament_Columns"}},
        {"result_plain", {440.0, 554.37, 659.25}, 0.5, 6.0, {"Play_SFX_New_Postgame_Normal"}},
        {"result_cheer",
         {523.25, 659.25, 783.99, 1046.5},
         0.9,
         3.0,
         {"Play_SFX_New_PostGame_Celebratory", "play_ds_win5", "play_pristige_full"}},
        {"result_rankup", {587.33, 739.99, 880.0, 1174.7}, 1.0, 2.5, {"Play_SFX_New_PostGame_CelebratoryRankUp"}},
        {"trail_coin", {1318.5, 1760.0}, 0.3, 10.0, {"Play_postgame_cointrail", "Play_postgame_goldbars"}},
        {"trail_gem",
         {1174.7, 1568.0, 2093.0},
         0.35,
         9.0,
         {"Play_postgame_diamondtrail", "Play_postgame_shardstrail", "Play_chest_gem_reveal"}},
        {"chest_reveal", {783.99, 987.77, 1174.7}, 0.5, 6.0, {"Play_chest_currency_reveal", "Play_chest_select_popup"}},
        {"star_1", {659.25, 830.61}, 0.4, 6.0, {"Play_DC_StarCat1"}},
        {"star_2", {739.99, 932.33}, 0.45, 5.5, {"Play_DC_StarCat2"}},
        {"star_3", {830.61, 1046.5, 1244.5}, 0.6, 4.5, {"Play_DC_StarCat3"}},
        {"coin_burst",
         {1568.0, 1975.5, 2349.3},
         0.4,
         8.0,
         {"Play_DC_StarCat_CoinSplosion", "play_zirorovor_coinaward"}},
        {"gem_made",
         {698.46, 1046.5},
         0.35,
         8.0,
         {"play_stargem_created", "play_hypergem_create", "play_doubleset", "play_multiplier_trigger"}},
        {"figure_appear",
         {440.0, 659.25, 880.0},
         0.6,
         4.0,
         {"Play_DynamicGem_Prize_Appear", "Play_Rozazi_appear", "Play_Rozazi_enter", "Play_Rozazi_show",
          "play_lc_appears", "play_phoenix_appears", "play_phoenix_baby", "play_zirorovor_intro",
          "play_zirorovor_offer_shown", "play_zuvevadod_appears", "Play_DynamicGem_Harvest_Offer"}},
        {"figure_leave",
         {659.25, 440.0},
         0.35,
         8.0,
         {"Play_Rozazi_exit", "play_lc_cancel", "play_zirorovor_attack_exit", "play_phoenix_wink"}},
        {"figure_move",
         {523.25, 587.33},
         0.2,
         14.0,
         {"Play_Rozazi_move", "Play_DynamicGem_Prize_Flip_Card", "play_zirorovor_attack_entrance",
          "play_lc_spinintro"}},
        {"figure_harvest",
         {587.33, 880.0, 1174.7, 1480.0},
         0.8,
         3.5,
         {"Play_DynamicGem_Harvest_Accept", "play_lc_harvest", "play_phoenix_harvest", "play_steed_harvest",
          "play_zirorovor_offer_harvested", "play_zuvevadod_harvest", "Play_DynamicGem_Prize_Reward_Normal",
          "Play_Rozazi_activate", "Play_Rozazi_LastHurrah",
          "Play_Rozazi_LastHurrah_" + std::string(kDefaultFinisherId)}},
        {"figure_grand", {523.25, 659.25, 783.99, 1046.5, 1318.5}, 1.2, 2.0, {"Play_DynamicGem_Prize_Reward_Grand"}},
        {"spin_up", {330.0, 495.0, 660.0}, 0.5, 3.0, {"play_lc_spinup"}},
        {"spin_down", {660.0, 495.0, 330.0}, 0.5, 3.0, {"play_lc_spindown"}},
        {"timebar", {880.0}, 0.1, 20.0, {"Play_DynamicGem_timebar"}},
        {"zap",
         {1760.0, 2217.5},
         0.15,
         18.0,
         {"play_electro_path", "play_lc_lasershot", "play_steed_flame", "play_phoenix_fireball"}},
        // The spin board: the cursor's tick from tile to tile, the stop on a tile, the reward and
        // the upgraded tile, the board cleared or turned over, and the frenzy meter rising and
        // falling.
        {"spin_cursor", {1046.5}, 0.06, 40.0, {"SpinBoard_Currsor_Movement"}},
        {"spin_stop", {523.25, 783.99, 1046.5}, 0.4, 7.0, {"SpinBoard_Board_Tap_Claim", "SpinBoard_Reward_Tap_Claim"}},
        {"spin_reward", {659.25, 830.61, 987.77}, 0.6, 4.5, {"SpinBoard_Reward_Popup", "SpinBoard_Purchase_Deluxe"}},
        {"spin_upgrade", {587.33, 739.99, 880.0, 1174.7}, 0.5, 5.0, {"SpinBoard_Reward_Tile_Upgrade"}},
        {"spin_board_turn",
         {392.0, 523.25, 659.25, 783.99},
         0.8,
         3.0,
         {"SpinBoard_Board_Clear", "SpinBoard_Board_Reset"}},
        {"frenzy_fill", {440.0, 554.37, 659.25}, 0.45, 4.0, {"SpinBoard_Frenzy_Bar_Fills"}},
        {"frenzy_empty", {659.25, 554.37, 440.0}, 0.45, 4.0, {"SpinBoard_Frenzy_Bar_Empties"}},
    };
    for (const Chord& chord : chords) {
        sound(chord.sound, SoundArtTone(chord.notes, chord.seconds, chord.decay, 0.4));
        for (const std::string& name : chord.events)
            event(name, A::Play, chord.sound);
    }
    // The praise calls, a rising pair each a step higher.
    const char* praise[] = {"play_voice_good",         "play_voice_excellent",     "play_voice_awesome",
                            "play_voice_spectacular",  "play_voice_extraordinary", "play_voice_unbelievable",
                            "play_voice_bonusseconds", "play_voice_rodudeziziru"};
    for (size_t i = 0; i < std::size(praise); ++i) {
        const double base = 392.0 * std::pow(2.0, static_cast<double>(i) / 12.0);
        const std::string name = "praise" + std::to_string(i);
        sound(name, SoundArtTone({base, base * 1.25, base * 1.5}, 0.55, 4.5, 0.45));
        event(praise[i], A::Play, name);
    }
    // Blows, blasts and breaks: noise bursts, short and sharp or long and deep.
    sound("thud", SoundArtNoise(0.15, 30.0, 0.6));
    for (const char* name : {"play_zirorovor_attack_punch", "play_zirorovor_attack_tailkick",
                             "play_zirorovor_attack_tailswing", "play_zirorovor_attack_uppercut", "Play_Rozazi_throw",
                             "play_phoenix_catch", "play_phoenix_impact", "Play_SFX_New_PostgameScoreboardWipe"})
        event(name, A::Play, "thud");
    for (const char* name :
         {"play_electro_explode", "play_hypergem_destroyed", "play_rodudeziziru_explode", "Play_DynamicGem_Explode"})
        event(name, A::Play, "explode");
    // The loops that run under a moment until it ends: the chest's hum, the stampede's rumble
    // and the prize gem's glow.
    sound("chest_hum", SoundArtMusicLoop({196.0, 293.5}, 2));
    sound("stampede", SoundArtMusicLoop({55.0, 82.5, 110.0}, 8));
    sound("prestige_glow", SoundArtMusicLoop({440.0, 660.0, 880.0}, 4));
    event("Play_chest_background_loop", A::PlayLooped, "chest_hum", 0.6f);
    event("Stop_chest_background_loop", A::Stop, "chest_hum");
    event("play_Steed_Stampede_loop", A::PlayLooped, "stampede", 0.7f);
    event("stop_Steed_Stampede_loop", A::Stop, "stampede");
    event("Play_DynamicGem_Prestige", A::PlayLooped, "prestige_glow", 0.6f);
    event("Stop_DynamicGem_Prestige", A::Stop, "prestige_glow");
    event("play_zirorovor_prestige", A::Play, "result_cheer");
    event("play_zirorovor_prestige_crowd", A::Play, "stampede", 0.5f);
    return bank;
}

SoundBankData MakeQuestSoundBank()
{
    SoundBankData bank;
    auto play = [&bank](const std::string& event, const std::string& sound, std::vector<int16_t> samples) {
        bank.sounds.push_back({sound, kSoundRate, std::move(samples)});
        bank.events.push_back({event, BankEvent::Action::Play, BankEvent::Bus::Effects, 1.0f, sound});
    };
    // The mascot's steps down the column, its two idle calls, a task's tap, progress and
    // completion, and the treasure's claim.
    play("Play_KruspQuest_CharacterMoveDown", "quest_step", SoundArtTone({392.0, 329.63}, 0.3, 9.0, 0.4));
    play("Play_KruspQuest_Idle_A", "quest_idle_a", SoundArtTone({523.25, 659.25}, 0.35, 7.0, 0.35));
    play("Play_KruspQuest_Idle_B", "quest_idle_b", SoundArtTone({587.33, 493.88}, 0.35, 7.0, 0.35));
    play("Play_KruspQuest_TapQuest", "quest_tap", SoundArtNoise(0.05, 80.0, 0.45));
    play("Play_KruspQuest_QuestProgress", "quest_progress", SoundArtTone({440.0, 554.37}, 0.3, 8.0, 0.35));
    play("Play_KruspQuest_QuestComplete", "quest_complete", SoundArtTone({523.25, 659.25, 783.99}, 0.5, 5.0, 0.4));
    play("Play_KruspQuest_TreasureClaim_General", "quest_treasure", SoundArtTone({783.99, 1046.5, 1318.5}, 0.7, 4.0, 0.45));
    return bank;
}

} // namespace Tavo::DefaultAssets
