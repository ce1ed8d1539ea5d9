#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Tavo {

struct PakFileHandle;

// The character source under the framework's text parsers: hands out one wide character at a
// time from a file opened through the pak layer, or from a string the caller gives.
//
// Files are read as single-byte text unless they start with a byte-order mark: FF FE or FE FF
// select UTF-16 (the mark decides the byte order), EF BB BF selects UTF-8; the mark itself is
// dropped by the decoder. So UTF-8 text without a mark reads byte by byte. SetEncodingType
// forces a decoder and turns detection off for the life of the parser.
//
// A push-back stack serves characters before any further file data; SetStringSource fills it
// with a whole string, which is how text given in memory is parsed.
class EncodingParser {
public:
    enum EncodingType : int {
        Ascii = 0,     // one byte per character, 0-255 unchanged
        Utf8 = 1,
        Utf16Bom = 2,  // little-endian unless the first unit is a swapped byte-order mark
        Utf16Le = 3,
        Utf16Be = 4,
    };
    enum GetCharResult : int {
        Ok = 0,
        DecodeError = 1,  // malformed data; the bytes of the failed attempt are consumed
        End = 2,
        NoTarget = 3,
    };
    // Opens bundle-resident files before the pak layer is asked (null when bundles are not in
    // use, the default). Returns null when the path is not in a loaded bundle.
    using MemoryFileOpener = PakFileHandle* (*)(const char* path);

    EncodingParser();
    EncodingParser(const EncodingParser&) = delete;
    EncodingParser& operator=(const EncodingParser&) = delete;
    virtual ~EncodingParser();

    // Types outside 0..4 change nothing.
    virtual void SetEncodingType(int type);
    virtual bool OpenFile(const std::string& path);
    // Reads bytes already in memory as OpenFile reads a file, with the same encoding detection
    // (the text of a file another reader fetched). The bytes must stay until CloseFile.
    bool OpenMemory(const uint8_t* data, uint64_t size);
    // False when no file is open.
    virtual bool CloseFile();
    // False while pushed-back characters remain; true without a file.
    virtual bool EndOfFile();
    // Replaces the push-back stack by the characters of text (returned in order).
    virtual void SetStringSource(const std::wstring& text);
    virtual GetCharResult GetChar(wchar_t* out);
    // The next GetChar returns ch.
    virtual bool PutChar(wchar_t ch);
    // The next GetChar calls return text in order, before anything pushed earlier.
    virtual bool PutString(const std::wstring& text);

    int GetEncodingType() const { return mEncoding; }

private:
    // Picks the decoder from the open file's byte-order mark, unless one was forced.
    void DetectEncoding();
    // Each decoder delivers one character or fails; on failure *error tells a malformed
    // sequence (true) from the end of the data (false).
    bool DecodeAscii(wchar_t& out, bool& error);
    bool DecodeUtf8(wchar_t& out, bool& error);
    bool DecodeUtf16(wchar_t& out, bool& error);
    bool ReadByte(unsigned& byte);
    bool ReadUnit(unsigned& unit, bool bigEndian);

    PakFileHandle* mFile = nullptr;
    std::vector<wchar_t> mStack;
    int mEncoding = Utf8;
    bool mEncodingForced = false;
    bool mAtFirstChar = false;
    bool mSwapBytes = false;
};

}  // namespace Tavo
