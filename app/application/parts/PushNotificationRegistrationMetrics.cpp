/*
 * Submits one UI behaviour event per successful registration, with an empty user id when no id
 * function was given.
 */
#include "app/application/parts/PushNotificationRegistrationMetrics.h"

#include "app/application/parts/AppGameSeams.h"

namespace Tavo {

void PushNotificationRegistrationMetrics::OnPushRegistered()
{
    if (mMetrics)
        mMetrics->SubmitUIBehavior(mUserId ? mUserId() : std::string(), "PushNotification", "RegisteredSucceeded", "",
                                   false);
}

} // namespace Tavo
