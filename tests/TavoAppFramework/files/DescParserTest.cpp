/*
 * Exercises the descriptor parser from raw text to typed values. Loading splits the text into
 * statements and passes them to HandleCommand, which the recording subclass uses to log them and
 * to store defines. The value getters then look those defines up, so a test loads its Define
 * statements before asking for values. Other tests cover syntax errors, limits on nesting and
 * size, and loading from mounted files either directly or deferred.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ParserTestFiles.h"
#include "TavoAppFramework/files/parsers/DescParser.h"

namespace {

// Records each statement as "<line>: <text of its elements>"; the command "Define" name value
// fills the defines, "Fail" stops the load.
class RecordingDescParser : public Tavo::DescParser {
public:
    std::vector<std::wstring> statements;

    bool HandleCommand(const Tavo::ListDataElement& params) override {
        std::wstring text = ElementToText(&params, false);
        // Logged before the command is examined, so a failing statement shows up in the record
        // too.
        statements.push_back(std::to_wstring(GetCurrentLineNum()) + L": " + text);
        // The cast relies on the first element being a plain word. The parser rejects a statement
        // that starts with a list as "Missing Command" before it gets here, and empty statements
        // are not passed on.
        auto* word = static_cast<Tavo::SingleDataElement*>(params.mElementVector[0].get());
        if (word->mString == L"Fail")
            return Error(L"failed here");
        if (word->mString == L"Define" && params.mElementVector.size() == 3) {
            auto* name = static_cast<Tavo::SingleDataElement*>(params.mElementVector[1].get());
            const Tavo::DataElement* value = params.mElementVector[2].get();
            // A list is resolved when it is defined, so names inside it must already have a define
            // or be literals. An unknown name makes the load fail at this statement, with the
            // error text set by ResolveTokens.
            if (value->mIsList) {
                auto list = std::make_unique<Tavo::ListDataElement>();
                if (!ResolveTokens(static_cast<const Tavo::ListDataElement&>(*value), *list))
                    return false;
                SetDefine(name->mString, std::move(list));
            } else {
                // The statement is const and stays with the caller, so the define gets its own
                // copy. Quotes are kept in it and come off when the value is read.
                SetDefine(name->mString, value->Duplicate());
            }
        }
        return true;
    }
    using DescParser::ResolveTokens;
};

// The statements are those handed over before the load ended, whether or not it succeeded; the
// error is empty on success.
struct StatementCase {
    const wchar_t* text;
    bool ok;
    std::vector<std::wstring> statements;
    const wchar_t* error;
};

TEST(DescParser, StatementsAndElements) {
    // The recorded line number is where a statement begins, so one that runs over two lines is
    // reported at the first. The last statement needs no semicolon. Quotes and backslashes keep
    // separators inside a word, and a comma between elements separates them as a space does. A
    // list may follow a space or an equals sign, but not a word directly: a(b) is an error.
    const StatementCase cases[] = {
        {L"# only a comment\r\n\r\n   \n\t# another\n", true, {}, L""},
        {L"Cmd a;  # note\nCmd b;", true, {L"1: Cmd a", L"2: Cmd b"}, L""},
        {L"Cmd a\n  b;", true, {L"1: Cmd a b"}, L""},
        {L"\n\nCmd open at end", true, {L"3: Cmd open at end"}, L""},
        {L"Cmd 'a;b';", true, {L"1: Cmd 'a;b'"}, L""},
        {L"Cmd 'a", false, {}, L"Unterminated Single Quotes"},
        {L"Cmd \"a", false, {}, L"Unterminated Double Quotes"},
        {L"Cmd (a (b c);", false, {}, L"Unterminated List"},
        {L"Cmd a);", false, {}, L"Unexpected List End"},
        {L"Cmd a(b);", false, {}, L"Unexpected List Start"},
        {L"Cmd a (b);", true, {L"1: Cmd a (b)"}, L""},
        {L"(a) b;", false, {}, L"Missing Command"},
        {L"Cmd (a b) (c d);", true, {L"1: Cmd (a, b) (c, d)"}, L""},
        {L"Cmd x=5, y=(1 2);", true, {L"1: Cmd x=5 y=(1, 2)"}, L""},
        {L"Cmd ab'c d';", true, {L"1: Cmd ab'c d'"}, L""},
        {L"Cmd a\\ b;", true, {L"1: Cmd a\\ b"}, L""},
        {L"Cmd 'it\\'s' \"q;\";", true, {L"1: Cmd 'it\\'s' \"q;\""}, L""},
        {L"A;Fail;B;", false, {L"1: A", L"1: Fail"}, L"failed here"},
        {L";;;", true, {}, L""},
        {L"Cmd ((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((x))))))))))"
         L"))))))))))))))))))))))))))))))))))))))))))))))))))))))));",
         false, {}, L"List Nested Too Deeply"},
    };
    for (const StatementCase& c : cases) {
        // A fresh parser for each case keeps statements and error text from carrying over.
        RecordingDescParser p;
        EXPECT_EQ(p.LoadDescriptorText(c.text), c.ok) << c.text;
        EXPECT_EQ(p.statements, c.statements) << c.text;
        EXPECT_EQ(p.GetErrorText(), c.error) << c.text;
        // The line position is cleared once loading ends, after failures as well as successes.
        EXPECT_EQ(p.GetCurrentLineNum(), 0);
        EXPECT_TRUE(p.GetCurrentLine().empty());
    }
}

TEST(DescParser, UnquotingAndStringValues) {
    struct Case {
        const wchar_t* token;
        const wchar_t* value;
    };
    // Inside quotes, backslash escapes are translated and a doubled quote in don''t becomes one. A
    // token without quotes is returned as it is, and one whose quote is not closed gives an empty
    // string while still counting as a success.
    const Case cases[] = {
        {L"'x\\ty'", L"x\ty"}, {L"'don''t'", L"don't"}, {L"''", L""},
        {L"'a\\nb'", L"a\nb"}, {L"plain", L"plain"},   {L"\"say \\\"hi\\\"\"", L"say \"hi\""},
        {L"'''a'", L"''a"},     {L"'x", L""},
    };
    RecordingDescParser p;
    for (const Case& c : cases) {
        Tavo::SingleDataElement e(c.token);
        // The junk start value proves that the output is overwritten even when the result is
        // empty.
        std::wstring out = L"junk";
        EXPECT_TRUE(p.GetStringValue(&e, out)) << c.token;
        EXPECT_EQ(out, c.value) << c.token;
    }
    // This builds the equivalent of x=5. An element that carries a value has no single string, and
    // neither does a list, so both are refused.
    Tavo::SingleDataElement withValue(L"x");
    withValue.mValue = std::make_unique<Tavo::SingleDataElement>(L"5");
    std::wstring out;
    EXPECT_FALSE(p.GetStringValue(&withValue, out));
    Tavo::ListDataElement list;
    EXPECT_FALSE(p.GetStringValue(&list, out));
}

TEST(DescParser, DefinesResolveCaseInsensitively) {
    RecordingDescParser p;
    ASSERT_TRUE(p.LoadDescriptorText(L"Define Foo 'bar'; Define Nums (1 2 -3); "
                                     L"Define Mixed (Foo 'q' (Nums));"));
    Tavo::SingleDataElement foo(L"FOO");
    std::wstring text;
    EXPECT_TRUE(p.GetStringValue(&foo, text));
    EXPECT_EQ(text, L"bar");

    std::vector<std::int32_t> ints;
    Tavo::SingleDataElement nums(L"nums");
    // One define serves both number getters, since its elements are kept as text and converted on
    // request.
    EXPECT_TRUE(p.GetIntListValue(&nums, ints));
    EXPECT_EQ(ints, (std::vector<std::int32_t>{1, 2, -3}));
    std::vector<double> doubles;
    EXPECT_TRUE(p.GetDoubleListValue(&nums, doubles));
    EXPECT_EQ(doubles, (std::vector<double>{1, 2, -3}));
    std::int32_t one = 0;
    Tavo::SingleDataElement lit(L"42");
    EXPECT_TRUE(p.GetIntValue(&lit, one));
    EXPECT_EQ(one, 42);
    EXPECT_FALSE(p.GetIntValue(&nums, one));  // a list define is no string

    Tavo::SingleDataElement mixed(L"Mixed");
    Tavo::ListDataElement resolved;
    ASSERT_TRUE(p.GetListValue(&mixed, resolved));
    // Foo is replaced by its stored value, quotes included, while the literal 'q' loses its
    // quotes. Nums is inserted as a list inside the parentheses already around it, not spliced
    // into them, hence the double brackets.
    EXPECT_EQ(Tavo::DescParser::ElementToText(&resolved, false), L"'bar' q ((1, 2, -3))");
    std::vector<std::wstring> strings;
    EXPECT_FALSE(p.GetStringListValue(&mixed, strings));  // holds a list
    // The two strings ahead of the nested list are not handed out either: a failed call leaves no
    // partial result here.
    EXPECT_TRUE(strings.empty());

    // Undefined names.
    Tavo::SingleDataElement undefined(L"foo2");
    Tavo::ListDataElement none;
    EXPECT_FALSE(p.GetListValue(&undefined, none));
    EXPECT_TRUE(p.GetErrorText().empty());  // no message from GetListValue
    // Unlike GetListValue, this getter records a message, so the check for empty error text has to
    // come before it.
    EXPECT_FALSE(p.GetStringListValue(&undefined, strings));
    EXPECT_EQ(p.GetErrorText(), L"Unable to Dereference \"foo2\"");

    RecordingDescParser q;
    EXPECT_FALSE(q.LoadDescriptorText(L"Define L (1 2 foo);"));
    EXPECT_EQ(q.GetErrorText(), L"Unable to Dereference \"foo\"");
}

TEST(DescParser, RepeatedDefinesCannotGrowWithoutBound) {
    std::wstring text = L"Define A (1 2 3 4 5 6 7 8 9 10);";
    std::wstring prev = L"A";
    // Each define names the previous one ten times and is expanded when stored: A holds 10
    // numbers, D0 100, D1 1000, and D7 would hold 1,000,000,000. The source text stays under 400
    // characters and the nesting is shallow, so only a limit on the element count can stop it.
    for (int i = 0; i < 8; ++i) {
        std::wstring name = L"D" + std::to_wstring(i);
        text += L"Define " + name + L" (";
        for (int k = 0; k < 10; ++k)
            text += prev + L" ";
        text += L");";
        prev = name;
    }
    RecordingDescParser p;
    EXPECT_FALSE(p.LoadDescriptorText(text));
    EXPECT_EQ(p.GetErrorText(), L"Too Many Elements");
}

TEST(DescParser, FilesDeferredLoadsAndEncodingErrors) {
    TavoTest::MountedTestFiles files;
    files.Add("ok.txt", std::string("First 1;\n# c\nSecond 'two\nlines';\n"));
    // The literal is split after the byte order mark because the C of Cmd is a hex digit and would
    // be read as part of the last escape. The bytes C0 80 are an overlong form that UTF-8 forbids.
    std::string bad = "\xEF\xBB\xBF" "Cmd a;\nCmd \xC0\x80;\n";
    files.Add("bad.txt", bad);

    RecordingDescParser p;
    EXPECT_TRUE(p.LoadDescriptor("ok.txt"));
    EXPECT_EQ(p.statements, (std::vector<std::wstring>{L"1: First 1", L"3: Second 'two\nlines'"}));
    EXPECT_TRUE(p.EndOfFile());

    RecordingDescParser d;
    EXPECT_TRUE(d.LoadDescriptorDeferred("ok.txt"));
    EXPECT_EQ(d.statements, p.statements);

    RecordingDescParser b;
    EXPECT_FALSE(b.LoadDescriptor("bad.txt"));
    EXPECT_EQ(b.GetErrorText(), L"Invalid Character");
    // A direct load runs statements as it reads, so the good first line has already taken effect
    // when the bad bytes are met. Its text also shows that the byte order mark is not taken as
    // part of the command.
    EXPECT_EQ(b.statements, (std::vector<std::wstring>{L"1: Cmd a"}));

    RecordingDescParser deferredBad;
    EXPECT_FALSE(deferredBad.LoadDescriptorDeferred("bad.txt"));
    EXPECT_TRUE(deferredBad.statements.empty());  // nothing runs before the file is read

    RecordingDescParser missing;
    EXPECT_FALSE(missing.LoadDescriptor("nope.txt"));
    EXPECT_EQ(missing.GetErrorText(), L"Unable to open file: nope.txt");
}

}  // namespace
