#pragma once

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace KruspCore {

// The rule set of a round: every tunable number of the rules core with its built-in default.
//
// The engine holds three of these (the default rule set, the tournament rule set and the one inside
// the daily-challenge record) and points at one of them as the current rule set; every sub-logic
// reads its settings from the current one. The mode readers write their own instance and select
// it. Nothing resets a rule set to its defaults after construction: values written by a boost
// action or a mode reader stay until they are written again.
//
// Time values are logic ticks (one per engine update, 100 per second of play); configuration keys
// given in seconds are multiplied by 100 when read (see ConfigKeys.h).
class Config {
public:
    // Fills every field with its built-in default; the colours in play are all seven colours in
    // the order of their names.
    Config();

    // A replay recorded under another version is refused. 11: time stamps are replay moments
    // and token, coin and multiplier placements carry one (10 stamped the clock's time). 12: a
    // finisher's or gem character's act lasts until its closing frames have played, so what
    // follows an act comes later than under 11.
    int logicVersion = 12;
    int gameDuration = 6000;        // round length in ticks
    int swapDuration = 24;          // ticks of a swap animation
    int swapBackDuration = 36;      // ticks of a refused swap moving back
    int reservedDuration1 = 30;     // not read
    int starGemBlastPoints = 250;   // per gem destroyed by a star blast
    int starGemFirstRingTick = 80;  // tick of the first star ring
    int starGemRingInterval = 10;   // ticks between star rings
    float starGemCreateTime = 30.0f;
    int scrambleDuration = 40;
    int unscrambleDuration = 20;        // ticks the unscramble moves the dudu
    int unscrambleSettleDuration = 40;  // ticks the dudu settle after moving back
    int dazuzuzAzuriChargeThreshold = 6;
    int dazuzuzAzuriValue1 = 400;  // lower bound of the span of ticks to the next appearance
    int dazuzuzAzuriValue2 = 800;  // upper bound of that span
    int dazuzuzAzuriValue3 = 200;
    int dazuzuzAzuriValue4 = 350;
    int dazuzuzAzuriBasePoints = 5000;
    int dazuzuzAzuriHurrahValue1 = 250;
    int dazuzuzAzuriHurrahValue2 = 168;
    int dazuzuzAzuriHurrahValue3 = 10;
    int dazuzuzAzuriExplodePoints = 250;
    int dazuzuzAzuriExplodeValue1 = 72;
    int dazuzuzAzuriExplodeValue2 = 12;
    float dazuzuzAzuriCreateTime = 30.0f;
    int multiplierGemLogicPointValue = 1000;
    int multiplierGemValue1 = 5;  // not read
    int multiplierGemValue2 = 4;
    int multiplierGemLogicStartThreshold = 12;
    int multiplierGemLogicMaxThreshold = 20;
    int multiplierGemLogicMinThreshold = 5;
    int multiplierGemLogicThresholdDelta = 5;
    int multiplierGemLogicDeltaRate = 400;
    int multiplierGemLogicThresholdReset = 8;
    int multiplierGemLogicMaxMultipliers = 7;
    int forcedMaxMultipliers = 99;  // limit once a random conversion makes multiplier dudu
    int zuvevadodCount = 3;
    float matchDissolveTime = 25.0f;  // duration of a match event
    int lastHurrahStartDelay = 175;
    int lastHurrahInterval = 25;
    int hypercubeThreshold = 5;
    int hypercubeExplodeValue1 = 250;
    int hypercubeExplodeValue2 = 67;
    int hypercubeExplodeValue3 = 25;
    float hypercubeCreateTime = 30.0f;
    int flameGemCount = 4;
    int flameGemDetonationDelay = 15;
    float flameGemPushStrength = 1.0f;
    float flameGemBlastRadius = 1.5f;
    int flameGemValue = 100;
    int flameGemBlastPoints = 100;
    float flameGemCreateTime = 30.0f;
    std::vector<int> complimentThresholds{3, 6, 12, 20, 30, 45};
    int coinTokenThreshold = 1000;
    int coinTokenColor = 3;  // coins appear only on yellow dudu
    float coinDropRate = 0.5f;
    int coinTokenValue1 = 25;
    int coinTokenValue = 100;
    int coinTokenValue2 = 1250;
    int coinTokenValue3 = 1000;
    float vozevorValue1 = 3.0f;
    int vozevorValue2 = 14;
    int vozevorValue3 = 20;
    float vozevorValue4 = 0.0f;
    int vozevorValue5 = 10;
    int vozevorValue6 = 250;
    int speedBonusChainLength = 3;      // counted moves that start a chain
    float speedBonusValue1 = 300.0f;    // window while no chain runs
    float speedBonusValue2 = 137.5f;    // window at chain start
    float speedBonusValue3 = 12.5f;     // window growth per level
    int speedBonusValue4 = 200;         // speed points at chain start
    int speedBonusValue5 = 100;         // speed points per level
    int speedBonusValue6 = 1;           // level at chain start
    int speedBonusValue7 = 1;           // level step per quick move
    int speedBonusValue8 = 10;          // level cap of the growth
    int speedBonusLimit = std::numeric_limits<int32_t>::max();  // gap reported before any move
    int scoreKeeperValue = 250;         // cascade points per earlier match of the same move
    // Base points of a match, indexed by the number of dudu in it.
    std::vector<int> kruspScoreKeeperMatchPoints{0, 0, 0, 250, 500, 2500, 4500, 6500, 8500};
    float landingSpeedThreshold = 0.015625f;  // a landing at least this fast is a hard one
    float gravity = std::bit_cast<float>(uint32_t{0x3B451EB8});  // per tick, times the speed factor
    float baseSpeedFactor = 1.2f;
    float minSpeedFactor = 1.2f;
    int rodudezIziruValue1 = 1100;
    int rodudezIziruValue2 = 800;
    int rodudezIziruValue3 = 100;
    int rodudezIziruValue4 = 130;
    int rodudezIziruValue5 = 360;
    int blazingSpeedValue1 = 50;   // smallest gap the meter counts
    int blazingSpeedValue2 = 100;  // gap for a full target
    int blazingSpeedValue3 = 180;  // gap for an empty target
    float blazingSpeedRate = 0.007f;  // meter decay per tick
    float blazingSpeedGrowthPercent = 0.075f;
    float blazingSpeedGrowthCap = 0.1f;
    int blazingSpeedLength = 800;  // ticks of one blazing-speed period
    float blazingSpeedSpeedBonus = 0.65f;  // added to the base speed factor at a full meter
    int blazingSpeedValue4 = 9;    // the meter moves only at speed levels above this
    bool eternalBlazingSpeed = false;
    int autoHintDelay = 500;  // ticks without a move before a hint
    std::vector<int> colors;  // colours that spawn
    std::vector<float> colorMultipliers = std::vector<float>(8, 1.0f);  // score factor by colour
    std::string boardSeed;    // 64-letter board pattern laid at a new game when not empty
    float rareGemTokenChance = 0.5f;
    int rareGemTokenValue1 = 25;
    int rareGemTokenValue2 = 500;   // not read
    int rareGemTokenValue3 = 1250;  // not read
    int rareGemTokenValue4 = 1000;
    // Written by the action that starts a conversion of non-cascading dudu; the defaults here only
    // matter to a rule set read before that action has run.
    int convertCountdown = 0;
    int convertThreshold = 0;
    float convertValue = 0.0f;
    bool convertFlag = false;
};

}  // namespace KruspCore
