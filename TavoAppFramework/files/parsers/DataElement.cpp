#include "TavoAppFramework/files/parsers/DataElement.h"

namespace Tavo {

std::unique_ptr<DataElement> SingleDataElement::Duplicate() const {
    auto copy = std::make_unique<SingleDataElement>(mString);
    if (mValue)
        copy->mValue = mValue->Duplicate();
    return copy;
}

ListDataElement::ListDataElement(const ListDataElement& other) : DataElement(true) {
    *this = other;
}

ListDataElement& ListDataElement::operator=(const ListDataElement& other) {
    if (this == &other)
        return *this;
    std::vector<std::unique_ptr<DataElement>> copies;
    copies.reserve(other.mElementVector.size());
    for (const auto& child : other.mElementVector)
        copies.push_back(child->Duplicate());
    mElementVector = std::move(copies);
    return *this;
}

std::unique_ptr<DataElement> ListDataElement::Duplicate() const {
    return std::make_unique<ListDataElement>(*this);
}

}  // namespace Tavo
