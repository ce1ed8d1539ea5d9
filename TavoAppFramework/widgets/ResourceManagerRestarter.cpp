#include "TavoAppFramework/widgets/ResourceManagerRestarter.h"

namespace Tavo {

void ResourceManagerRestarter::Start(ResourceManagerRestarterClient* client) {
    if (mStep != -1)
        return;
    mClient = client;
    mStep = 0;
    mCountdown = kShowTicks;
}

bool ResourceManagerRestarter::Step() {
    if (mStep == -1)
        return false;
    using StepFn = bool (ResourceManagerRestarter::*)();
    static constexpr StepFn kSteps[] = {&ResourceManagerRestarter::ShowLoadingStep,
                                        &ResourceManagerRestarter::RestartStep,
                                        &ResourceManagerRestarter::HideLoadingStep};
    if (mStep >= static_cast<int>(sizeof kSteps / sizeof kSteps[0])) {
        mStep = -1;
        mClient = nullptr;
        return false;
    }
    if ((this->*kSteps[mStep])())
        ++mStep;
    return true;
}

bool ResourceManagerRestarter::ShowLoadingStep() {
    if (mHost != nullptr)
        mHost->ShowLoadingScreen("KZW_Icon_iOS7_100.png");
    --mCountdown;
    return mCountdown < 0;
}

bool ResourceManagerRestarter::RestartStep() {
    if (mClient != nullptr)
        mClient->OnBeforeRestart();
    if (mHost != nullptr)
        mHost->ReloadResources();
    if (mClient != nullptr)
        mClient->OnAfterRestart();
    return true;
}

bool ResourceManagerRestarter::HideLoadingStep() {
    if (mHost != nullptr)
        mHost->HideLoadingScreen();
    return true;
}

} // namespace Tavo
