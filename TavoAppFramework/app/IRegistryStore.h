#pragma once

// Persisted named values of one application (the registry). The app driver
// forms the store's name from the application's registry key and keeps the
// values here; the Linux shell keeps them in a file private to the user.

#include <cstdint>
#include <string>
#include <vector>

namespace Tavo {

// One stored value. Texts are kept as 16-bit units: narrow texts store one
// unit per byte, wide texts one unit per character cut to 16 bits.
struct RegistryValue {
    enum class Kind { String, Number, Flag, Data };
    Kind kind = Kind::Number;
    std::u16string text;
    int64_t number = 0;
    bool flag = false;
    std::vector<uint8_t> data;
};

class IRegistryStore {
public:
    virtual ~IRegistryStore() = default;

    // Opens (or creates) the store named `identifier` ("com.maker.game").
    // False when it can't be used.
    virtual bool Open(const std::string& identifier) = 0;
    virtual bool Get(const std::string& name, RegistryValue& value) = 0;
    // Stores (or, with null, removes) the value and makes it durable.
    virtual bool Set(const std::string& name, const RegistryValue* value) = 0;
    virtual std::vector<std::string> GetNames() = 0;
};

} // namespace Tavo
