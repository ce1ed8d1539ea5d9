// fuzz-deps: krusp_liveops
// Arbitrary bytes as the message center's server data: the object's "tabs" member is read as
// the tab list and the whole object as a message list, parsed, merged, expired, marked and
// cleared. Nothing may crash, hang or run away.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/features/liveops/messagecenter/MessageCenterConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    std::vector<char> text(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
    text.push_back('\0');
    Tavo::StructuredData reply;
    if (!Tavo::JsonReader().Parse(text.data(), text.data() + size, reply, nullptr)) return 0;
    const Tavo::StructuredData::Node* root = reply.GetRoot();
    if (root == nullptr) return 0;
    Tavo::MessageCenterHostServices host;
    host.now = [] { return 1.7e9; };
    Tavo::MessageCenterConfig config(host);
    config.ParseTabs(root->IsObject() ? root->FindMember("tabs") : root);
    config.ParseMessages(reply);
    config.MergeMessages(reply);
    for (int32_t tab = -1; tab <= config.GetTabCount(); ++tab) {
        config.RemoveExpiredMessages(tab);
        for (int32_t row = -1; row <= config.GetMessageCount(tab); ++row)
            if (Tavo::IMessageCenterMsg* message = config.GetMessage(tab, row)) message->GetText();
        Tavo::StructuredData params;
        params.BeginObject();
        config.BuildClearRequest(params, tab);
        params.EndObject();
        config.MarkTabSeen(tab);
        config.MarkTabRead(tab);
    }
    config.ParseMessages(reply);
    config.ResetForSignOut();
    return 0;
}
