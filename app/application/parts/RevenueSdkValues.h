#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

// Values the revenue SDK reports its settings in: one interface, one class per
// kind; a query that does not match the kind gives the neutral value.
namespace zubsdk {

class Value {
public:
    class Type {
    public:
        virtual ~Type() = default;
        virtual int32_t GetType() const = 0;
        virtual double AsDouble() const { return 0.0; }
        virtual int64_t AsLongLong() const { return 0; }
        virtual bool AsBoolean() const { return false; }
        virtual std::string AsString() const { return std::string(); }
        virtual int32_t Reserved() const { return 0; }
    };
    class Double;
    class LongLong;
    class Boolean;
    class String;
    class Undefined;

    Value();  // undefined
    explicit Value(std::shared_ptr<Type> type) : mType(std::move(type)) {}
    const Type& Get() const { return *mType; }

private:
    std::shared_ptr<Type> mType;
};

class Value::Double : public Value::Type {
public:
    explicit Double(double v) : mValue(v) {}
    int32_t GetType() const override { return 0; }
    double AsDouble() const override { return mValue; }
private:
    double mValue;
};

class Value::LongLong : public Value::Type {
public:
    explicit LongLong(int64_t v) : mValue(v) {}
    int32_t GetType() const override { return 1; }
    int64_t AsLongLong() const override { return mValue; }
private:
    int64_t mValue;
};

class Value::Boolean : public Value::Type {
public:
    explicit Boolean(bool v) : mValue(v) {}
    int32_t GetType() const override { return 2; }
    bool AsBoolean() const override { return mValue; }
private:
    bool mValue;
};

class Value::String : public Value::Type {
public:
    explicit String(std::string v) : mValue(std::move(v)) {}
    int32_t GetType() const override { return 3; }
    std::string AsString() const override { return mValue; }
private:
    std::string mValue;
};

class Value::Undefined : public Value::Type {
public:
    int32_t GetType() const override { return 5; }
};

} // namespace zubsdk

namespace Tavo {

// The SDK's own typed value: a type code (0 double, 1 long long, 2 boolean,
// 3 string) and the payload of that kind.
struct ZubSdkRawValue {
    int32_t type = 5;
    double number = 0.0;
    int64_t integer = 0;
    bool boolean = false;
    std::string text;
};

// Converts the SDK's map; entries of any other type code are left out.
std::map<std::string, zubsdk::Value> ConvertZubSdkValues(const std::map<std::string, ZubSdkRawValue>& raw);

// A privacy flag from the SDK's values of a kind: kind 0 reads
// "internalTargetedAds", kind 1 "usageSharing"; missing entries, other kinds
// and values that are not booleans give false.
bool GetPrivacyFlagFromValues(int32_t kind, const std::map<std::string, zubsdk::Value>& values);

// The date of birth assumed for a player who gave none, from the age group the
// consent flow settled: 12 years before `now` for an under-age player, 16 for a
// teen, 25 for an adult. An age group not known gives 0, no date: the player's
// age stays unknown (and the ads child-directed) until the player gives it, and
// no adult's age is made up for a player who may be a child. The calendar year
// is changed in UTC and converted back in UTC, so the result does not depend on
// the device's zone.
int64_t EstimateDateOfBirth(int64_t nowSeconds, bool ageKnown, bool underAge, bool teen);

} // namespace Tavo
