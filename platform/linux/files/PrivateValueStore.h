#pragma once

#include <map>
#include <string>
#include <vector>

#include "TavoAppFramework/app/IRegistryStore.h"

namespace Tavo {

// Named typed values in one file per store, private to the user and replaced
// atomically on every change (a value set as it already is writes nothing; the
// write goes through the background writer where the program has one): the
// registry and the user defaults of the Linux shell. Store names become file names in `folder`; a name holding
// anything but letters, digits, '.', '-' or '_' is refused.
//
// File format, one value a line: a kind letter (s text, n number, b flag,
// d data), a space, the name in hexadecimal, a space, the value (texts as
// hexadecimal 16-bit units, data as hexadecimal bytes, numbers and flags in
// decimal). A file with a line that does not parse is kept aside as damaged and read from its
// last good copy ("<file>.lastgood"); Parse itself skips such lines.
class PrivateValueStore : public IRegistryStore {
public:
    explicit PrivateValueStore(std::string folder) : mFolder(std::move(folder)) {}

    bool Open(const std::string& identifier) override;
    bool Get(const std::string& name, RegistryValue& value) override;
    bool Set(const std::string& name, const RegistryValue* value) override;
    std::vector<std::string> GetNames() override;

    const std::string& GetPath() const { return mPath; }

    // The file's text for the values, and back (for the file and the fuzzer).
    static std::string Serialise(const std::map<std::string, RegistryValue>& values);
    static std::map<std::string, RegistryValue> Parse(const std::string& text);
    // Whether every line of the text is a value line and the last one ends: what Serialise
    // writes. Any other file counts as damaged.
    static bool IsWholeStoreText(const std::string& text);
    static bool IsSafeStoreName(const std::string& name);

private:
    std::string mFolder;
    std::string mPath;
    std::map<std::string, RegistryValue> mValues;
    // The file's text as last read or saved: a change that leaves it so writes nothing.
    std::string mSavedText;
    bool mOpen = false;
    // A damaged file that could not be moved aside is never written over.
    bool mWriteBlocked = false;
};

// Process-wide text preferences ("user defaults") in the given store.
void SetUserDefaultString(PrivateValueStore& store, const std::string& key, const std::string& value);
std::string GetUserDefaultString(PrivateValueStore& store, const std::string& key);

} // namespace Tavo
