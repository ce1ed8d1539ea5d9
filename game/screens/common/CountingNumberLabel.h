#pragma once

#include <cstdint>
#include <string>

namespace cocos2d::ui {
class Text;
}

namespace Tavo {

// A 64-bit amount shown in a text element that, when asked, counts from the previous target to the
// new one over a fixed time. Its user (the currency panel keeps one per currency) keeps calling
// Update while value differs from target.
struct CountingNumberLabel {
    void SetTarget(int64_t amount, bool animate);
    void SetValue(int64_t amount);
    void Update(float dt);
    bool IsCounting() const { return value != target; }

    // Not owned; may be null (the numbers still count).
    cocos2d::ui::Text* text = nullptr;
    int64_t value = 0;
    int64_t target = 0;
    int64_t start = 0;
    float duration = 1.0f;
    float elapsed = 0.0f;
    std::string suffix;
};

}  // namespace Tavo
