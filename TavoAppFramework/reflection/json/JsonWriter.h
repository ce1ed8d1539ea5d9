#pragma once

#include <iosfwd>
#include <string>

#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace Tavo {

class Buffer;

// Writes a StructuredData node (usually the root) as JSON text, in one of two
// fixed styles:
//   compact: no white space at all, no line end;
//   styled:  " : " between name and value, one member per line, three-space
//            indentation, and a line feed after every line including the last.
//
// Numbers: integers in decimal; doubles as printf "%g" (six significant
// digits, so 10.0 is written 10 and reads back as an integer). Infinities are
// written as 1e+999 / -1e+999 and NaN as null, so the text stays JSON.
// Strings: '"' and '\' are escaped, control characters as \b \t \n \f \r or
// \u00XX, every UTF-8 sequence as \uXXXX (code points above U+FFFF as a
// surrogate pair). Bytes that are not valid UTF-8 are copied unchanged so that
// reading the text back gives the same bytes.
// Member names are written as they are, except that '"', '\' and control
// characters are escaped; every object member gets a name ("" when it has
// none) and array elements never get one, so the text is always well formed.
class JsonWriter {
public:
    using Node = StructuredData::Node;

    JsonWriter();                    // compact
    explicit JsonWriter(bool styled);  // styled when true

    bool IsStyled() const { return m_styled; }

    // Replaces out's content by the node's text followed by the line end.
    void WriteToString(std::string& out, const Node* node) const;
    // Writes the node's text and the line end to the stream; the stream's own
    // formatting settings apply to doubles.
    void Write(std::ostream& stream, const Node* node) const;
    // Replaces the buffer's content by the node's text and the line end (no NUL).
    void WriteToBuffer(Buffer& buffer, const Node* node) const;

    // Appends text as a quoted, escaped JSON string.
    static void WriteQuotedString(std::string& out, const char* text);
    static void WriteQuotedString(std::ostream& stream, const char* text);

private:
    template <class Sink>
    void WriteValue(Sink& sink, const Node* node) const;

    bool m_styled = false;
    std::string m_memberSeparator;
    std::string m_lineEnd;
    std::string m_indentUnit;
};

}  // namespace Tavo
