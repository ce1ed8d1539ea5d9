#pragma once

namespace KruspCore {

class Gem;

// A feedback record that board effects and boost scripts hand to a boost's
// feedback listeners (the view animates it, then the change is applied through
// a recorded replay entry).
//
// Kinds: 0 gem-kind change, 1 colour change, 2 rare-gem token, 3 cell
// properties, 4 show and 5 hide the blazing-speed feedback, 6 score feedback,
// 7 board effect, 8 multiplier feedback.
class ActionQueue {
public:
    int kind = 0;
    Gem* gem = nullptr;
    // The gem's column and row whenever the record names a gem.
    int column = 0;
    int row = 0;
    int firstValue = 0;
    int secondValue = 0;
};

} // namespace KruspCore
