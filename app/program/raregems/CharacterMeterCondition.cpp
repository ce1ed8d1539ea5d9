#include "app/program/raregems/CharacterMeterCondition.h"

#include <cmath>
#include <string>

#include "game/features/liveops/targeting/TargetingData.h"
#include "game/features/liveops/targeting/TargetingValues.h"

namespace Tavo {

std::unique_ptr<CharacterDecisionLogic> MakeCharacterMeter(const StructuredData::Node* condition)
{
    if (condition == nullptr || !condition->IsObject())
        return nullptr;
    // The names the live operations' conditions use, whoever read them first.
    RegisterTargetingValueTypes();
    std::shared_ptr<IValueType> value = CreateValueTypeByName(condition->GetMemberString("type", ""));
    if (!value)
        return nullptr;
    // Parsing also takes the value's parameter from the condition (a colour, a server key).
    const std::unique_ptr<IDataType> growth = value->ParseValue(condition);
    const auto* target = dynamic_cast<const NumberDataType*>(growth.get());
    if (target == nullptr)
        return nullptr;
    return std::make_unique<CharacterDecisionLogic>(
        [value] {
            const std::unique_ptr<IDataType> now = value->GetCurrentValue();
            const auto* number = dynamic_cast<const NumberDataType*>(now.get());
            return number != nullptr ? static_cast<double>(number->GetValue()) : std::nan("");
        },
        static_cast<double>(target->GetValue()));
}

}  // namespace Tavo
