#pragma once

#include <functional>
#include <string>

#include "engine/ui/Text.h"

namespace cocos2d {
namespace ui {

// An editable line of text. The platform keyboard feeds it through insertText and
// deleteBackward while it is attached; the text is kept as UTF-8 and limited by characters.
class TextField : public Widget {
public:
    enum class EventType { ATTACH_WITH_IME, DETACH_WITH_IME, INSERT_TEXT, DELETE_BACKWARD };
    using ccTextFieldCallback = std::function<void(Ref*, EventType)>;

    static TextField* create();
    static TextField* create(const std::string& placeholder, const std::string& fontName, float fontSize);
    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    void setPlaceHolder(const std::string& placeholder);
    const std::string& getPlaceHolder() const { return _placeholder; }
    void setFontName(const std::string& name);
    void setFontSize(float size);
    void setTextColor(const Color4B& color);
    void setMaxLengthEnabled(bool enabled);
    bool isMaxLengthEnabled() const { return _maxLengthEnabled; }
    void setMaxLength(int length);
    int getMaxLength() const { return _maxLength; }
    void setPasswordEnabled(bool enabled);
    bool isPasswordEnabled() const { return _password; }
    void addEventListener(const ccTextFieldCallback& callback) { _fieldCallback = callback; }

    // One field at a time takes the keyboard: attaching one detaches the field that had it.
    void attachWithIME();
    void didNotSelectSelf() { detachWithIME(); }
    void detachWithIME();
    bool isAttached() const { return _attached; }
    // The field the keyboard types into now (null when none is attached).
    static TextField* getAttachedField();
    // Keyboard input; ignored while detached. Bytes that are not valid UTF-8 are dropped.
    void insertText(const std::string& text);
    void deleteBackward();

    ~TextField() override;

protected:
    TextField() = default;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void releaseUpEvent() override;
    void onSizeChanged() override;
    void refreshLabel();
    void report(EventType type);

    Label* _label = nullptr;
    std::string _text;
    std::string _placeholder;
    bool _maxLengthEnabled = false;
    int _maxLength = 0;
    bool _password = false;
    bool _attached = false;
    ccTextFieldCallback _fieldCallback;
};

} // namespace ui
} // namespace cocos2d
