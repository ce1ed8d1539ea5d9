// fuzz-deps: krusp_screens
// Server replies for the toasters: the first byte picks the configuration or the toaster list;
// the rest is JSON. Either is taken or refused without fault, and the queues keep their order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/screens/common/ToasterManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    static bool configured = false;
    Tavo::ToasterManager* manager = Tavo::ToasterManager::GetInstance();
    if (!configured) {
        configured = true;
        const char config[] = R"({"toasterConfig":{"toasterTypes":[{"type":"taskCompleted","priority":1}],
            "toasterGroups":[{"featureGroup":"GE","priority":1,"maxCount":3},{"featureGroup":"VKQ","priority":0,"maxCount":2}]}})";
        std::vector<char> bytes(config, config + sizeof config);
        Tavo::StructuredData tree;
        Tavo::JsonReader reader;
        if (reader.Parse(bytes.data(), bytes.data() + sizeof config - 1, tree, nullptr)) manager->ReadToasterConfig(&tree);
    }
    std::vector<char> bytes(reinterpret_cast<const char*>(data) + 1, reinterpret_cast<const char*>(data) + size);
    bytes.push_back('\0');
    Tavo::StructuredData tree;
    Tavo::JsonReader reader;
    if (!reader.Parse(bytes.data(), bytes.data() + bytes.size() - 1, tree, nullptr)) return 0;
    if (data[0] & 1) manager->ReadToasterConfig(&tree);
    else manager->AddToasters(&tree);
    // Popped toasters come out in precedence order within each call's queue walk.
    Tavo::ToasterPtr previous;
    while (Tavo::ToasterPtr next = manager->PopNextToaster()) {
        if (previous && previous->GetGroup().priority == next->GetGroup().priority && manager->Less(previous, next))
            std::abort();
        previous = next;
    }
    return 0;
}
