#pragma once

namespace KruspCore {

class DazuzuzAzuriCreateEvent;
class DazuzuzAzuriExplodeEvent;

// Told when a dazuzuz azuri forms and when one goes off (the board widget aims its effects with
// the events).
class IDazuzuzAzuriLogicHandler {
public:
    virtual ~IDazuzuzAzuriLogicHandler() = default;
    virtual void OnDazuzuzAzuriCreated(DazuzuzAzuriCreateEvent* event) = 0;
    virtual void OnDazuzuzAzuriExploded(DazuzuzAzuriExplodeEvent* event) = 0;
};

}  // namespace KruspCore
