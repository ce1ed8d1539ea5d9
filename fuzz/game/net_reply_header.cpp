// fuzz-deps: krusp_net
// Replies of the game server of any bytes: the JSON reader and the common reply-header reader
// must turn them into a result code (and the reply fields the network layer reads into values)
// without fault, whatever the types and sizes of "result", "error_code" and "current_version".
#include <cstddef>
#include <cstdint>
#include <vector>

#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/net/AccountDeletionTask.h"
#include "game/net/ReplyHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    Tavo::StructuredData reply;
    Tavo::JsonReader reader;
    reader.Parse(text.data(), text.data() + size, reply, nullptr);
    if (!reply.IsFinished()) {
        return 0;
    }
    bool authenticationNeeded = false;
    int expiries = 0;
    std::string name = "FuzzTask";
    Tavo::GenericVexlinResponseHandler handler(&reply, &name, 2, &authenticationNeeded, [&] { ++expiries; }, 77);
    int result = handler.GetResponse();
    if (result < Tavo::RESPONSE_SUCCESS || result > Tavo::RESPONSE_NO_RESULT) {
        __builtin_trap();
    }
    if ((result == Tavo::RESPONSE_SESSION_EXPIRED) != (expiries == 1)) {
        __builtin_trap();
    }
    (void)Tavo::VXReadResponseHeader(reply, name);
    (void)Tavo::VXDeleteMyAccount::ReadDeletionTimestamp(reply);
    return 0;
}
