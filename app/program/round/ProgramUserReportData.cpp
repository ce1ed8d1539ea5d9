/*
 * Reads and changes the user report and inventory held by the player data, through free functions
 * that keep no state of their own. The report writes its request fields and its post body into a
 * StructuredData built afresh on each call. Inventory comes the other way, from a server's node
 * into the player data. No function here calls Save itself, so a caller that needs a change on the
 * device saves after the call.
 */
#include "game/data/InventorySyncManager.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/RareGemInventory.h"
#include "game/data/UserReport.h"
#include "game/features/boosts/InventoryReport.h"
#include "app/program/round/ProgramUserReport.h"

namespace Tavo {

void ForEachProgramReportField(PlayerDataCache& player, bool anonymous, const std::string& identity,
                               const std::function<void(const std::string& name, const std::string& value)>& add)
{
    StructuredData fields;
    fields.BeginObject();
    player.GetUserReport().WriteRequestFields(fields, anonymous, identity);
    fields.EndObject();
    const StructuredData::Node* root = fields.GetRoot();
    if (!root)
        return;
    for (const auto* field = root->ChildrenBegin(); field != root->ChildrenEnd(); field = field->Next()) {
        if (!field->GetName())
            continue;
        // Request parameters are text: an integer 250 goes out as "250" and a set flag as "true".
        // A field that passes none of the three tests is left out silently, so a new kind of field
        // needs its own branch.
        if (field->IsString())
            add(field->GetName(), field->GetStringValue());
        else if (field->IsInt64())
            add(field->GetName(), std::to_string(field->GetInt64Value()));
        else if (field->IsBool())
            add(field->GetName(), field->GetBoolValue() ? "true" : "false");
    }
}

std::string ProgramReportIdentity(PlayerDataCache& player, bool loggedIn, const std::string& platformId,
                                  const std::string& syntheticId)
{
    // The user id is read anew on each call, so the identity follows a change of the current
    // player.
    return UserReport::ChecksumIdentity(loggedIn, player.GetCurrentUserId(), platformId, syntheticId);
}

StructuredData ProgramReportPostData(PlayerDataCache& player)
{
    StructuredData body;
    body.BeginObject();
    player.GetUserReport().WritePostData(body);
    body.EndObject();
    return body;
}

std::string ProgramReportTransactionId(PlayerDataCache& player)
{
    return player.GetUserReport().GetTransactionId();
}

void AcceptProgramReport(PlayerDataCache& player)
{
    player.GetUserReport().OnReportAccepted();
}

void DropRefusedProgramReport(PlayerDataCache& player) { player.GetUserReport().OnReportRefused(); }

void SetProgramReportHighScore(PlayerDataCache& player, int64_t score)
{
    player.GetUserReport().SetHighScore(score);
}

std::string NewProgramTransactionId()
{
    return UserReport::NewTransactionId();
}

void ApplyProgramServerInventory(PlayerDataCache& player, const StructuredData::Node* inventory)
{
    InventorySyncManager::ApplyServerTotals(player, inventory);
}

void ApplyConfigServerInventory(PlayerDataCache& player, const StructuredData::Node* inventory, double appClock)
{
    ApplyProgramServerInventory(player, inventory);
    // Without an inventory object there are no holdings to tell, so the tracking event is not
    // sent.
    if (inventory == nullptr || !inventory->IsObject())
        return;
    // A separate inventory is loaded from the same node, so the event carries the server's figures
    // rather than the player's inventory.
    RareGemInventory server;
    server.Load(inventory);
    ReportInventory(server, player.GetCurrentUserId(), appClock);
}

} // namespace Tavo
