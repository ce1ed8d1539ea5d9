#pragma once

#include <cstdint>

#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace Tavo {

class AppFileIO;

// Reads JSON text into a StructuredData tree.
//
// A recursive-descent reader over a token stream; line comments ("//") and
// block comments ("/* */") are allowed between tokens. Strings are decoded in
// place inside the text, so the text must be writable and is changed by
// reading. With a tree in the building state the decoded strings are copied
// into its pool; with a tree in the loading state (ParseFile) nodes point
// straight at them.
//
// Failures are reported by the result and, when an errors tree is given, by
// one error record appended to an array "jsonParseErrors" there:
//   { "message": text, "token": { "type", "line", "column" }, "extra": offset }
// ("extra" only for errors inside a string token: the offset of the position
// concerned from the opening quote). A successful parse leaves the errors tree
// as it was.
//
// Objects and arrays may nest at most kMaxDepth levels; deeper text is refused
// with kTooDeepMessage so hostile input cannot exhaust the stack.
class JsonReader {
public:
    static constexpr int kMaxDepth = 512;
    static constexpr const char* kTooDeepMessage =
        "Too deeply nested: objects and arrays nest more than 512 levels.";

    // Token types; the numbers are written into error records.
    enum TokenType : int {
        kTokenEndOfStream = 0,
        kTokenObjectBegin = 1,
        kTokenObjectEnd = 2,
        kTokenArrayBegin = 3,
        kTokenArrayEnd = 4,
        kTokenString = 5,
        kTokenNumber = 6,
        kTokenTrue = 7,
        kTokenFalse = 8,
        kTokenNull = 9,
        kTokenArraySeparator = 10,
        kTokenMemberSeparator = 11,
        kTokenComment = 12,
        kTokenError = 13,
    };

    JsonReader() = default;

    // Parses one JSON value from [start, end) into output. Text after the
    // value is ignored. The text is modified. On failure the output keeps the
    // nodes read before the error, with every container begun also closed.
    bool Parse(char* start, char* end, StructuredData& output, StructuredData* errors);

    // Reads a file into the output tree's pool and parses it there (the load
    // filter set on the output applies). A path ending in ".Z" is read as a
    // length-prefixed compressed file, any other through the whole-file read
    // (resource packs first). With an errors tree, a failure of the read or of
    // the parse adds "filePath" (the path) and a null "fileReadError"; success
    // leaves it as it was.
    bool ParseFile(AppFileIO& files, const char* path, StructuredData& output, StructuredData* errors);
    // The same through the installed file source; with none installed every
    // read fails.
    bool ParseFile(const char* path, StructuredData& output, StructuredData* errors);

    // The application's file helpers that ParseFile(path, ...) reads through.
    // The application base installs its own at start-up (null uninstalls);
    // the object must outlive its installation.
    static void SetFileSource(AppFileIO* files);
    static AppFileIO* GetFileSource();

    // True when the first token that is not a comment begins an object or an
    // array. Writes nothing.
    bool IsObjectOrArrayText(const char* start, const char* end);

private:
    // Tokens carry their start's line and the first byte of that line; the
    // column is counted from there when an error needs it.
    struct Token {
        int type;
        char* start;
        char* end;
        int32_t line;
        const char* lineStart;
        bool escaped;      // a string holding a backslash or a NUL: decoded byte by byte
        bool integer;      // a number of an optional '-' and digits few enough to stay exact
        uint64_t magnitude;  // its value without the sign
    };

    void Reset(char* start, char* end);
    char NextChar();
    void BreakLine(const char* at);
    void SkipWhiteSpace();
    void BeginToken(Token& token);
    void ReadToken(Token& token);
    void ReadTokenSkippingComments(Token& token);
    void ReadStringRest(Token& token);
    void ReadNumberRest(Token& token, char first);
    bool Match(const char* pattern, int length);

    bool ReadValue(const char* name);
    bool ReadContainer(const Token& token, const char* name);
    bool ReadObject();
    bool ReadArray();
    bool DecodeString(const Token& token, const char*& decoded);
    bool DecodeNumber(const Token& token, const char* name);
    bool DecodeDouble(const Token& token, const char* name);
    bool DecodeUnicodeCodePoint(const Token& token, char*& current, char* end, uint32_t& codePoint);
    bool DecodeUnicodeEscapeSequence(const Token& token, char*& current, char* end, uint32_t& value);
    void AddError(const char* message, const Token& token, const char* extraAt = nullptr);
    void Recover(int stopType);

    StructuredData* m_output = nullptr;
    StructuredData* m_errors = nullptr;
    char* m_start = nullptr;
    char* m_end = nullptr;
    char* m_cursor = nullptr;
    int32_t m_line = 1;
    const char* m_lineStart = nullptr;  // the byte after the last line break read
    int m_depth = 0;
};

}  // namespace Tavo
