/*
 * Holds editable text, shows it through a label, and tracks which field owns the keyboard. Changes
 * to the text go through setString, which drops malformed bytes, applies the length limit and has
 * refreshLabel choose between text, asterisks and placeholder. A file-level pointer names the
 * attached field, and attachWithIME and detachWithIME keep it in step with each field's _attached
 * flag. Typed input is accepted only while attached, and listeners hear of a change after the
 * state is updated.
 */
#include "engine/ui/TextField.h"

#include <vector>

namespace cocos2d {
namespace ui {

namespace {
// The valid UTF-8 sequences of the text, one string per character.
std::vector<std::string> TextFieldCharacters(const std::string& text)
{
    std::vector<std::string> characters;
    size_t i = 0;
    while (i < text.size()) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the length, and 0 marks a byte that cannot start a
        // sequence. For example 0xC3 shifted right by 5 is 6, so the sequence has two bytes, and a
        // following 0xA9 passes the continuation test below.
        size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        // Checked before the continuation bytes are read, so a sequence cut off at the end never
        // indexes past the text.
        bool valid = length > 0 && i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k)
            valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (valid) characters.push_back(text.substr(i, length));
        // After a bad sequence only one byte is skipped, so a valid character right behind it is
        // still found.
        i += valid ? length : 1;
    }
    return characters;
}
} // namespace

TextField* TextField::create()
{
    return InitAndAutorelease(new TextField());
}

TextField* TextField::create(const std::string& placeholder, const std::string& fontName, float fontSize)
{
    TextField* field = create();
    if (!field) return nullptr;
    field->setFontName(fontName);
    field->setFontSize(fontSize);
    field->setPlaceHolder(placeholder);
    return field;
}

bool TextField::init()
{
    if (!Widget::init()) return false;
    _label = Label::create();
    addProtectedChild(_label, -1);
    setTouchEnabled(true);
    return true;
}

Widget* TextField::createCloneInstance()
{
    return TextField::create();
}

void TextField::copySpecialProperties(Widget* model)
{
    auto* field = dynamic_cast<TextField*>(model);
    if (!field) return;
    setFontName(field->_label->getFontName());
    setFontSize(field->_label->getFontSize());
    setTextColor(field->_label->getTextColor());
    setPlaceHolder(field->_placeholder);
    setMaxLength(field->_maxLength);
    // The limit is in place before the text is copied, so setString applies it to the copied text.
    setMaxLengthEnabled(field->_maxLengthEnabled);
    setPasswordEnabled(field->_password);
    setString(field->_text);
    _fieldCallback = field->_fieldCallback;
}

void TextField::setString(const std::string& text)
{
    // The characters are copied out before _text is cleared, because the length setters pass _text
    // itself as the argument.
    std::vector<std::string> characters = TextFieldCharacters(text);
    if (_maxLengthEnabled && _maxLength >= 0 && characters.size() > static_cast<size_t>(_maxLength))
        characters.resize(static_cast<size_t>(_maxLength));
    _text.clear();
    for (const std::string& c : characters) _text += c;
    refreshLabel();
}

void TextField::setPlaceHolder(const std::string& placeholder)
{
    _placeholder = placeholder;
    refreshLabel();
}

void TextField::setFontName(const std::string& name)
{
    _label->setFontName(name);
}

void TextField::setFontSize(float size)
{
    _label->setFontSize(size);
}

void TextField::setTextColor(const Color4B& color)
{
    _label->setTextColor(color);
}

void TextField::setMaxLengthEnabled(bool enabled)
{
    _maxLengthEnabled = enabled;
    // Running the current text through setString again trims it at once; characters cut here do
    // not come back when the limit is lifted.
    setString(_text);
}

void TextField::setMaxLength(int length)
{
    // A negative length becomes 0, which leaves no text while the limit is enabled.
    _maxLength = length < 0 ? 0 : length;
    setString(_text);
}

void TextField::setPasswordEnabled(bool enabled)
{
    _password = enabled;
    refreshLabel();
}

void TextField::refreshLabel()
{
    if (_text.empty()) {
        _label->setString(_placeholder);
    } else if (_password) {
        // One asterisk per character, not per byte, so a two-byte letter shows as one.
        _label->setString(std::string(TextFieldCharacters(_text).size(), '*'));
    } else {
        _label->setString(_text);
    }
    onSizeChanged();
}

void TextField::onSizeChanged()
{
    Widget::onSizeChanged();
    if (_label) _label->setPosition(_contentSize.width / 2, _contentSize.height / 2);
}

void TextField::report(EventType type)
{
    if (!_fieldCallback) return;
    // Calls a copy, so a listener may replace the field's callback while it is running.
    auto callback = _fieldCallback;
    callback(this, type);
}

void TextField::releaseUpEvent()
{
    // The base class handles the release first; the field then takes the keyboard.
    Widget::releaseUpEvent();
    attachWithIME();
}

namespace {
TextField* gKeyboardField = nullptr;
}  // namespace

TextField::~TextField()
{
    // Clears the shared pointer so that it does not outlive the field; no detach event is
    // reported.
    if (gKeyboardField == this) gKeyboardField = nullptr;
}

TextField* TextField::getAttachedField()
{
    return gKeyboardField;
}

void TextField::attachWithIME()
{
    if (_attached) return;
    // The previous owner lets go first, so its detach event comes before this field's attach
    // event.
    if (gKeyboardField && gKeyboardField != this) gKeyboardField->detachWithIME();
    _attached = true;
    gKeyboardField = this;
    report(EventType::ATTACH_WITH_IME);
}

void TextField::detachWithIME()
{
    if (!_attached) return;
    // The flag is cleared before reporting, so a listener that calls detachWithIME again returns
    // at once.
    _attached = false;
    if (gKeyboardField == this) gKeyboardField = nullptr;
    report(EventType::DETACH_WITH_IME);
}

void TextField::insertText(const std::string& text)
{
    if (!_attached || text.empty()) return;
    std::string before = _text;
    setString(_text + text);
    // Input that is dropped whole, such as typing into a full field, raises no event.
    if (_text != before) report(EventType::INSERT_TEXT);
}

void TextField::deleteBackward()
{
    if (!_attached || _text.empty()) return;
    std::vector<std::string> characters = TextFieldCharacters(_text);
    // There is a character to remove, since setString stores only valid sequences and _text is not
    // empty here.
    characters.pop_back();
    std::string shorter;
    for (const std::string& c : characters) shorter += c;
    setString(shorter);
    report(EventType::DELETE_BACKWARD);
}

} // namespace ui
} // namespace cocos2d
