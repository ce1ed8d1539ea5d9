#pragma once
// The central services' web pages over the browser engine: each page the views ask for is an
// engine page of the OS layer, reached through the services' page interface. The views may call
// their pages from any thread; each call goes to the engine through `post`, which must run its
// work on the thread that pumps the engine (see Tavo::EngineWebPage). Where the engine cannot
// start, the page fails every load with the reason, so the view closes it.
#include "platform/linux/web/EngineWebPage.h"
#include "sdk/vokcentralservices/web/WebPageHost.h"

namespace vokcentralservices {

WebPageHostFactory enginePages(Tavo::EngineWebPage::Post post, int width, int height);

} // namespace vokcentralservices
