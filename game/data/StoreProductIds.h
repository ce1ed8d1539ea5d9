#pragma once

// What every platform store product id is made of, shared by the product records of the store and
// the product menu groups the device keeps in its common data.

#include <string>

namespace Tavo {

// The reverse-domain prefix at the head of every platform store product id; an application
// setting.
std::string& StoreIdPrefixSetting();

// The leading decimal number of a text (0 when it does not start with one).
float StoreLeadingNumber(const char* text);

}  // namespace Tavo
