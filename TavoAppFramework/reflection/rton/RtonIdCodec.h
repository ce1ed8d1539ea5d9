#pragma once

// The RTON payload of a live RtId (after 0x83 in files, 0xBA in the indexed
// form of RtonDocument): a kind byte, then names and the object's key.
// Writing looks the object up in the object database; reading finds the
// object that holds the key in the named table. Payloads that must not be
// resolved are copied through RtonIdRecord instead.

#include "TavoAppFramework/reflection/rton/RtonIdRecord.h"

namespace Tavo {

class RtId;
class RtonStream;

// Named id: kind 3 with the table name, then the object name (an empty text
// for index 0). Numeric id: kind 2 with the table's id name and the object's
// key, or kind 0 when its table or object no longer exists. Null id: kind 0.
void WriteRtIdPayload(RtonStream& stream, const RtId& id);

// Kind 0 gives the null id. Kinds 1 and 2 give the live object with that key
// in the default table (which never exists) or the named table, else the null
// id. Kind 3 gives the named id of the two names, or the null id for the
// default table ("."). Looking up a table name that no one uses leaves no
// trace in the process-wide string table. An unknown kind consumes only the
// kind byte and leaves the id unchanged; a payload cut short consumes nothing.
RtonIdRecord::ReadResult ReadRtIdPayload(RtonStream& stream, RtId& id);

}  // namespace Tavo
