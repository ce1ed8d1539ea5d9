#pragma once

#include <optional>
#include <string>

namespace Tavo {

// Seals personal values the app keeps at rest in files a reader may see in the clear (the
// registry): AES-256-GCM under a key of 32 random bytes held in a keychain item of the app's
// private keychain folder, made at the first seal. The sealed text and its key live apart, and
// an edited or cut sealed text, or one sealed under another key, does not open.
//
// Sealed text: "k1:" and the hexadecimal of the 12-byte nonce, the cipher text and the 16-byte tag.
class KeychainSealer {
public:
    // `folder` is the app's private keychain folder; `item` names the key's keychain item.
    KeychainSealer(std::string folder, std::string item);

    // The sealed text; empty when no key can be had or made.
    std::string Seal(const std::string& plain);
    // The plain text; nothing when the text is not one sealed under this item's key (a missing
    // key included: opening never makes one).
    std::optional<std::string> Open(const std::string& sealed);

private:
    std::optional<std::string> Key(bool make);

    std::string mFolder;
    std::string mItem;
};

}  // namespace Tavo
