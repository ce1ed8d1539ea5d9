#include "TavoAppFramework/app/NetworkReachability.h"

#include <atomic>

#include "TavoAppFramework/core/StringUtils.h"

namespace Tavo {

namespace {
std::atomic<IPopupPresenter*> gPopupPresenter{nullptr};
std::atomic<INetworkProbe*> gNetworkProbe{nullptr};
}

void SetNetworkProbe(INetworkProbe* probe) { gNetworkProbe = probe; }
INetworkProbe* GetNetworkProbe() { return gNetworkProbe.load(); }

void SetPopupPresenter(IPopupPresenter* presenter) { gPopupPresenter = presenter; }
IPopupPresenter* GetPopupPresenter() { return gPopupPresenter.load(); }

int ShowNoNetworkConnectionPopup(const std::wstring& message)
{
    ReachabilityPopupInfo info;
    info.title = WideToNarrowString(std::wstring(L"NO NETWORK CONNECTION"));
    info.message = WideToNarrowString(message);
    info.positiveLabel = "OK";
    info.positiveName = "OKAY";
    if (IPopupPresenter* presenter = GetPopupPresenter())
        presenter->ShowView("GenericPopup", info);
    return 0;
}

bool RequireNetworkOrShowPopup(INetworkReachabilityMonitor* monitor, const std::wstring& message)
{
    if (!monitor || monitor->IsNetworkAvailable())
        return true;
    ShowNoNetworkConnectionPopup(message);
    return false;
}

} // namespace Tavo
