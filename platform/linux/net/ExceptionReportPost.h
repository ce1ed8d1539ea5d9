#pragma once

// Sends a form body to an address and waits for the answer: the sender of the
// uncaught-exception report, which runs on the crashing thread while nothing
// else of the program can be trusted. Only https, or plain http to this
// machine, is used: the report carries the program's stack.

#include <string>

namespace Tavo {

// True when the server answered with a 2xx status within `timeoutSeconds`.
bool PostFormBlocking(const std::string& url, const std::string& body, int timeoutSeconds);

// A GET of an https address whose answer is dropped, on a thread of its own
// (the caller never waits); it ignores caches and gives up after `timeoutSeconds`.
void GetAndForget(const std::string& url, int timeoutSeconds);

} // namespace Tavo
