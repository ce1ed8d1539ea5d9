#include "game/net/requests/TournamentReplies.h"

#include "game/net/requests/ReplyValues.h"

namespace Tavo {

namespace {

constexpr int kTourReplySuccess = 0;

} // namespace

std::string TournamentReplies::IdText(const StructuredData::Node* node)
{
    if (node == nullptr)
        return std::string();
    if (node->IsString())
        return node->GetStringValue();
    if (node->IsInt64())
        return std::to_string(node->GetInt64Value());
    return std::string();
}

bool TournamentReplies::ReadCatalogue(const StructuredData& reply, int headerResult, TourCatalogueReply& out)
{
    out = TourCatalogueReply();
    if (headerResult != kTourReplySuccess || reply.IsEmpty())
        return false;
    out.expiry = ReadIntOrString(reply, "$.tournamentExpiry").value_or(out.expiry);
    out.endGracePeriod = ReadIntOrString32(reply, "$.tournamentEndGracePeriod").value_or(out.endGracePeriod);
    out.progressCallFrequency =
        ReadIntOrString32(reply, "$.tournamentProgressCallFrequency").value_or(out.progressCallFrequency);
    if (const auto* list = reply.GetArray("$.tournaments")) {
        for (const auto* e = list->ChildrenBegin(); e != list->ChildrenEnd(); e = e->Next()) {
            std::string id = e->IsObject() ? IdText(e->FindMember("id")) : std::string();
            if (!id.empty())
                out.tournamentIds.push_back(std::move(id));
        }
    }
    return true;
}

bool TournamentReplies::ReadProgress(const StructuredData& reply, int headerResult, const std::string& askingUserId,
                                     TourProgressReply& out)
{
    out = TourProgressReply();
    if (headerResult != kTourReplySuccess || reply.IsEmpty())
        return false;
    out.userId = IdText(reply.Find("$.user_id"));
    if (out.userId.empty())
        out.userId = askingUserId;
    if (const auto* list = reply.GetArray("$.tournaments")) {
        for (const auto* e = list->ChildrenBegin(); e != list->ChildrenEnd(); e = e->Next()) {
            if (!e->IsObject())
                continue;
            TourProgressRecord record;
            record.id = IdText(e->FindMember("id"));
            if (record.id.empty())
                continue;
            record.standing = ReadIntOrString32(e->FindMember("standing")).value_or(0);
            record.leaderboardSize = ReadIntOrString32(e->FindMember("leaderboardSize")).value_or(0);
            record.score = ReadIntOrString(e->FindMember("score")).value_or(0);
            const auto* claimed = e->FindMember("claimed");
            record.claimed = IsSwitchOn(claimed) || (claimed && claimed->IsString() && StringOr(claimed) == "true");
            record.status = StringOr(e->FindMember("status"));
            record.expectedDuration = ReadIntOrString(e->FindMember("expectedDuration")).value_or(0);
            out.records.push_back(std::move(record));
        }
    }
    return true;
}

const StructuredData::Node* TournamentReplies::LeaderboardEntries(const StructuredData& reply, int headerResult)
{
    if (headerResult != kTourReplySuccess)
        return nullptr;
    return reply.GetArray("$.leaderboard");
}

} // namespace Tavo
