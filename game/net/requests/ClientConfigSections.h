#pragma once

// Readers of the sections of the client configuration reply.
//
// Every reader takes the whole reply (a finished StructuredData tree), reads
// only its own section and hands the values to the receiver. A missing section
// leaves its receiver alone unless a reader says otherwise; values of an
// unexpected type count as absent. No reader fails: the reply comes from the
// network and anything in it must be survivable.

#include <cstdint>
#include <string>
#include <vector>

#include "game/net/requests/ClientConfigReceiver.h"

namespace Tavo {

class ClientConfigSections {
public:
    // A medal text of this many pairs or more is cut there: ids are small
    // and a hostile reply must not grow the list without bound.
    static constexpr int32_t kMedalSlots = 19;
    static constexpr int32_t kMaxMedalId = 4096;

    static void ReadThrottles(const StructuredData& reply, IClientConfigReceiver& to);
    static void RestorePlayerFromServer(const StructuredData& reply, IClientConfigReceiver& to);
    static void ReadContentVersions(const StructuredData& reply, IClientConfigReceiver& to, int64_t deviceClock);
    static void ReadSyncDelay(const StructuredData& reply, IClientConfigReceiver& to);
    static void ReadFeeds(const StructuredData& reply, IClientConfigReceiver& to);
    // "$.serverMessages": its objects with a non-empty ".name" replace the server messages; a
    // reply without the array leaves them as they are.
    static void ReadServerMessages(const StructuredData& reply, IClientConfigReceiver& to);
    static void ReadFeaturedDudu(const StructuredData& reply, IClientConfigReceiver& to);
    // The two menu readers also copy the entries named "normal" into an array
    // of the menus document, which must be an open object.
    static void ReadBoostMenu(const StructuredData& reply, StructuredData& menus, IClientConfigReceiver& to);
    static void ReadRareGemMenu(const StructuredData& reply, StructuredData& menus, IClientConfigReceiver& to);
    static void ReadMessagesStore(const StructuredData& reply, IClientConfigReceiver& to, bool messageCenterSwitch);
    static void ReadDailyChallengeProhibitedReason(const StructuredData& reply, IClientConfigReceiver& to);
    static void ReadAdFrequency(const StructuredData& reply, IClientConfigReceiver& to);
    static void ReadCrossPromotion(const StructuredData& reply, IClientConfigReceiver& to);
    static void ReadTargetedMosselParams(const StructuredData& reply, IClientConfigReceiver& to);
    static void ReadMosselParameters(const StructuredData& reply, IClientConfigReceiver& to);
    static void ReadLegalTrackers(const StructuredData& reply, IClientConfigReceiver& to);
    static void ReadVorlakiParameters(const StructuredData& reply, IClientConfigReceiver& to);
    // Player block.
    static void ReadWalletAndXP(const StructuredData& reply, IClientConfigReceiver& to);
    static void ReadInventory(const StructuredData& reply, IClientConfigReceiver& to);
    static void ReadDailySpin(const StructuredData& reply, IClientConfigReceiver& to);
    static void ReadFreeCoinsAdCap(const StructuredData& reply, IClientConfigReceiver& to);
    static void ReadCoinBonus(const StructuredData& reply, IClientConfigReceiver& to);

    // "$.clientId" by the integer-or-string rule, -1 when absent.
    static int32_t ReadClientId(const StructuredData& reply);

    // Applies a medal text ("id:count,id:count") to a medal list. Entry number
    // id (from 1) is replaced when the list is long enough, otherwise the pair
    // is appended; ids below 1 (or absurdly large) are skipped. A non-empty
    // text then pads the list to kMedalSlots entries.
    static void ApplyMedalText(const std::string& text, std::vector<MedalCount>& medals);

    // The names of the four wallet members, in currency-type order.
    static const char* CurrencyKey(int type);

    static constexpr const char* kDefaultCoinBonusMessage =
        "Here are 50,000 Coins to get you started. Thanks for playing and enjoy the game!";
};

} // namespace Tavo
