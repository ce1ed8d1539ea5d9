#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Tavo {

// A parameter of a descriptor statement: a single token or a parenthesised list.
class DataElement {
public:
    explicit DataElement(bool isList) : mIsList(isList) {}
    virtual ~DataElement() = default;
    // A deep copy of the same kind, owned by the caller.
    virtual std::unique_ptr<DataElement> Duplicate() const = 0;

    bool mIsList;
};

// A token as written (quotes and backslashes kept), or a resolved value. Written as name=value
// the element holds the name and owns the value.
class SingleDataElement : public DataElement {
public:
    SingleDataElement() : DataElement(false) {}
    explicit SingleDataElement(std::wstring text) : DataElement(false), mString(std::move(text)) {}
    std::unique_ptr<DataElement> Duplicate() const override;

    std::wstring mString;
    std::unique_ptr<DataElement> mValue;
};

// Children in written order, owned.
class ListDataElement : public DataElement {
public:
    ListDataElement() : DataElement(true) {}
    ListDataElement(const ListDataElement& other);
    ListDataElement& operator=(const ListDataElement& other);
    std::unique_ptr<DataElement> Duplicate() const override;

    std::vector<std::unique_ptr<DataElement>> mElementVector;
};

}  // namespace Tavo
