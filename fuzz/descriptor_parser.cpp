// fuzz-deps: tavo_files
// Descriptor files of any bytes: statements are split, defined with "Define" and every
// parameter goes through each value conversion. A load must finish with success or one error
// message, whatever the nesting, quoting or size of the statements.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/files/DescParser.h"
#include "TavoAppFramework/files/PakInterface.h"

namespace {

// Loads the same in-memory text through two descriptor parsers, one with LoadDescriptor and one
// deferred, with HandleCommand taking the split statements. The entry point mounts the bytes as a
// one-member archive and installs it globally, since the parsers are given just a file name.
// Define statements store a value under a name; others have their arguments converted and the
// results dropped.
class FuzzDescParser : public Tavo::DescParser {
public:
    bool HandleCommand(const Tavo::ListDataElement& params) override {
        const auto& children = params.mElementVector;
        std::wstring word;
        GetStringValue(children[0].get(), word);
        // The count protects children[1] and children[2]. A shorter Define falls through to the
        // conversions and still returns true.
        if (word == L"Define" && children.size() >= 3) {
            std::wstring name;
            if (!GetStringValue(children[1].get(), name))
                return Error(L"bad define");
            if (children[2]->mIsList) {
                // The define gets an object of its own, apart from the statement's elements: a
                // newly resolved list here, a duplicate for a plain value.
                auto list = std::make_unique<Tavo::ListDataElement>();
                if (!ResolveTokens(static_cast<const Tavo::ListDataElement&>(*children[2]), *list))
                    return false;
                SetDefine(name, std::move(list));
            } else {
                SetDefine(name, children[2]->Duplicate());
            }
            return true;
        }
        // Index 0 is the command word. Outputs are fresh for each element, and a failed conversion
        // is ignored as a normal result.
        for (std::size_t i = 1; i < children.size(); ++i) {
            const Tavo::DataElement* e = children[i].get();
            std::wstring s;
            std::int32_t n = 0;
            Tavo::ListDataElement list;
            std::vector<std::wstring> strings;
            std::vector<std::int32_t> ints;
            std::vector<double> doubles;
            GetStringValue(e, s);
            GetIntValue(e, n);
            GetListValue(e, list);
            GetStringListValue(e, strings);
            GetIntListValue(e, ints);
            GetDoubleListValue(e, doubles);
            ElementToText(e, true);
        }
        // Stop returns false without calling Error; other words, unknown ones included, are
        // accepted.
        return word != L"Stop";
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Tavo::PakInterface pak;
    Tavo::SetPakInterface(&pak);
    Tavo::PakMember member;
    member.mName = "fuzz.txt";
    member.mSize = size;
    pak.MountArchive(std::vector<std::uint8_t>(data, data + size), {member});
    {
        // The inner scope destroys both parsers while the archive is still installed.
        FuzzDescParser parser;
        parser.LoadDescriptor("fuzz.txt");
        FuzzDescParser deferred;
        deferred.LoadDescriptorDeferred("fuzz.txt");
    }
    // pak is local, so the global pointer is cleared before it would dangle.
    Tavo::SetPakInterface(nullptr);
    return 0;
}
