/*
 * Turns typed C++ values into the text form of a profile update: a type name in valType, the value
 * in val and an operation in op. The value setters leave op alone and setInsert and setIncrement
 * leave the value alone, so the two kinds can be chained in either order.
 */
#include "sdk/vokcentralservices/api/ServiceInterfaces.h"

#include <cmath>
#include <cstdio>

namespace vokcentralservices {

ProfileValueUpdate& ProfileValueUpdate::setInt(std::int32_t value)
{
    valType = "int";
    val = std::to_string(value);
    return *this;
}

ProfileValueUpdate& ProfileValueUpdate::setFloat(double value)
{
    valType = "float";
    // NaN and the infinities have no JSON number form; they become the text null, still typed as
    // float.
    if (!std::isfinite(value)) {
        val = "null";
        return *this;
    }
    char text[40];
    // Seventeen significant digits let the same double be read back: 0.1 gives
    // 0.10000000000000001.
    std::snprintf(text, sizeof text, "%.17g", value);
    val = text;
    return *this;
}

ProfileValueUpdate& ProfileValueUpdate::setBool(bool value)
{
    valType = "bool";
    val = value ? "true" : "false";
    return *this;
}

ProfileValueUpdate& ProfileValueUpdate::setString(const std::string& value)
{
    valType = "string";
    val = value;
    return *this;
}

ProfileValueUpdate& ProfileValueUpdate::setTimestamp(std::int64_t milliseconds)
{
    if (milliseconds % 1000 == 0) {
        valType = "int";
        val = std::to_string(milliseconds / 1000);
    } else {
        // 1500 becomes 1.5, while 5000 takes the whole-second branch and becomes 5. Both branches
        // leave another type name behind, so timestamp must be set last.
        setFloat(static_cast<double>(milliseconds) / 1000.0);
    }
    valType = "timestamp";
    return *this;
}

ProfileValueUpdate& ProfileValueUpdate::setInsert()
{
    op = "insert";
    return *this;
}

ProfileValueUpdate& ProfileValueUpdate::setIncrement()
{
    op = "increment";
    return *this;
}

ProfileValueUpdate& ProfileValueUpdate::assign(std::string name_, std::string colType_, std::string mapKey_,
                                               std::string valType_, std::string val_, std::string op_)
{
    name = std::move(name_);
    colType = std::move(colType_);
    mapKey = std::move(mapKey_);
    valType = std::move(valType_);
    val = std::move(val_);
    op = std::move(op_);
    return *this;
}

} // namespace vokcentralservices
