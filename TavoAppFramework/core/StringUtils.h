#pragma once

// Text helpers shared by the whole framework: case conversion, narrow/wide and
// UTF-8 conversion, trimming, splitting and joining, wildcard matching,
// percent-encoding and XML character references.
//
// Narrow strings are byte strings; wide strings hold one code point per unit.
// Character classes are those of the C locale: only ASCII letters change case,
// bytes 0x80-0xFF are never letters, digits or white space. Nothing here throws
// or reports errors: every function returns a (possibly empty) string.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Tavo {

// ---- case conversion (ASCII letters only) ----------------------------------

std::string UppercaseString(const std::string& text);
std::string LowercaseString(const std::string& text);
std::wstring UppercaseWideString(const std::wstring& text);
// Same results as the functions above; kept for the callers that use them.
std::string UppercaseStringInPlace(const std::string& text);
std::string LowercaseStringInPlace(const std::string& text);
std::wstring UppercaseWideStringInPlace(const std::wstring& text);

// ---- width conversions ------------------------------------------------------

// Each byte zero-extended to one unit (reads the bytes as Latin-1).
std::wstring NarrowToWideString(const std::string& text);
std::wstring NarrowToWideStringCopy(const std::string& text);
std::wstring NarrowToWideStringAlt(const std::string& text);
// Low 8 bits of every unit, nothing else converted.
std::string WideToNarrowString(const std::wstring& text);
std::string WideToNarrowStringCopy(const std::wstring& text);
// As WideToNarrowString; *lossless (when given) tells whether every unit fit
// into a byte (units compared unsigned, so negative units are lossy).
std::string WideToNarrowStringChecked(const std::wstring& text, bool* lossless = nullptr);

// Conversions whose argument already has the target width: plain copies, so
// generic code can convert without knowing the width it holds.
std::string WideToNarrowString(const std::string& text);
std::wstring NarrowToWideString(const std::wstring& text);
std::wstring NarrowToWideStringAlt(const std::wstring& text);

// Decodes the bytes up to the first NUL; stops at the first invalid or
// incomplete sequence and drops the rest.
std::wstring Utf8ToWideString(const std::string& utf8);
std::wstring Utf8ToWideString(const char* utf8);
// Units read as unsigned 32-bit; surrogates are encoded as they are, values
// above 0x10FFFF (and negative units) are skipped.
std::string WideToUtf8String(const std::wstring& text);
std::string WideToUtf8String(const wchar_t* text);

// Decodes one UTF-8 sequence (1 to 5 bytes) at cursor, looking at no more than
// `available` bytes. Returns the number of bytes consumed and advances the
// cursor, or returns 0 (cursor untouched) when there is no valid sequence:
// bad lead or continuation byte, sequence cut short, overlong form, surrogate,
// U+FFFE or U+FFFF. Values above 0x10FFFF from long forms are accepted.
int DecodeUtf8Char(const char*& cursor, std::size_t available, std::uint32_t& codePoint);
int DecodeUtf8Char(const std::uint8_t*& cursor, std::size_t available, std::uint32_t& codePoint);
// The same decoder with a success flag.
bool DecodeUtf8CodePoint(const char*& cursor, std::size_t limit, std::uint32_t& codePoint);
bool DecodeUtf8CodePoint(const std::uint8_t*& cursor, std::size_t limit, std::uint32_t& codePoint);

// ---- lists and matching -----------------------------------------------------

// Copy without leading and trailing white space (space, \t, \n, \v, \f, \r).
std::string TrimString(const std::string& text);
void TrimStrings(std::vector<std::string>& list);
// Cuts at every delimiter the way a line reader does: empty fields between two
// delimiters stay, a final delimiter adds no empty field, "" gives none.
std::vector<std::string> SplitString(const std::string& text, char delimiter);
std::string JoinStrings(const std::vector<std::string>& list, const std::string& separator);
// One element per pointer up to the first null pointer (a null array is empty).
std::vector<std::string> StringVectorFromArray(const char* const* array);
// The elements of `second` that also occur in `first`, in the order of
// `second`, repeats kept.
std::vector<std::string> IntersectStrings(const std::vector<std::string>& first,
                                          const std::vector<std::string>& second);
// '*' matches a run of characters, '?' exactly one, the rest literally; the
// whole text must be consumed unless allowEarlyEnd. A '*' followed by more
// pattern needs at least one character ("a*b" does not match "ab").
bool WildcardMatch(const char* pattern, const char* text, bool allowEarlyEnd);
bool WildcardMatch(const std::string& pattern, const std::string& text, bool allowEarlyEnd);

// ---- encoding and decoding --------------------------------------------------

// Percent-encodes every byte except ASCII letters, digits and ! ' ( ) * ~,
// with lowercase hexadecimal digits ("a b-c" -> "a%20b%2dc").
std::string URLEncode(const std::string& text);
// Replaces the references &lt; &gt; &amp; &quot; &apos; &nbsp; (a plain
// space), &cr; (a line feed), &#NNN; and &#xHH;. Any other reference that is
// closed by ';' becomes a lone '&'; an '&' without a later ';' is kept.
std::wstring DecodeXmlEntities(const std::wstring& text);

} // namespace Tavo
