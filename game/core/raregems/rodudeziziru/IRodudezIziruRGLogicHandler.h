#pragma once

namespace KruspCore {

// Follows the Rodudez Iziru's stampede (the board-side widget implements it).
class IRodudezIziruRGLogicHandler {
public:
    virtual ~IRodudezIziruRGLogicHandler() = default;

    // The stampede has started; called with 0 and the rule set's stampede value.
    virtual void OnStampedeStart(int first, int value) = 0;
};

}  // namespace KruspCore
