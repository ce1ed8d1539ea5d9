#pragma once

// Reflection of Tavo::CurvedVal: one serial property "Data", the curve text,
// read and written through the command methods "Data_CmdPropertyGet" and
// "Data_CmdPropertySet".

namespace Tavo {
class CurvedVal;
struct RtSerialCommand;
}

namespace Reflection {

class IRefManualSymbolBuilder;
class RClass;

// Member callback of the "CurvedVal" class.
void BuildCurvedValMembers(IRefManualSymbolBuilder* builder, RClass* cls);

// Writes the curve text under the command's key (an uncached string).
void CurvedValDataGet(Tavo::CurvedVal* curve, Tavo::RtSerialCommand* command);
// Sets the curve from the text stored under the command's member name (in an
// array, the next element); an absent value changes nothing.
void CurvedValDataSet(Tavo::CurvedVal* curve, Tavo::RtSerialCommand* command);

}  // namespace Reflection
