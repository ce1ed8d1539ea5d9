// fuzz-deps: tavo_reflection
// Arbitrary bytes into the structured-data binary reader. Whatever it accepts
// must be safe to walk and query, and must survive being written and read back.

#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Touches every node through the same walks the rest of the program uses.
void Walk(const Tavo::StructuredData& tree)
{
    std::string text;
    for (size_t i = 0; i < tree.GetNodeCount(); ++i) {
        const Tavo::StructuredData::Node* node = tree.GetNode(i);
        if (node->GetName() != nullptr)
            text += node->GetName();
        node->AppendValueText(text);
        if (node->IsArray() && node->GetChildCount() > 0)
            Check(node->GetElement(node->GetChildCount() - 1) != nullptr);
        if (node->IsObject() && node->GetName() != nullptr)
            (void)node->FindMember(node->GetName());
        text.clear();
    }
    (void)tree.Find("$.a[0]['b.c']");
    (void)tree.GetString("$[1].name", nullptr);
    tree.AppendUrlQuery(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Tavo::Buffer in;
    in.SetDataBytes(data, size);
    Tavo::StructuredData tree;
    if (!tree.ReadBinary(in)) {
        Check(tree.IsEmpty());
        return 0;
    }
    Walk(tree);

    Tavo::StructuredData copy(tree);
    Tavo::Buffer out;
    copy.WriteBinary(out);

    Tavo::StructuredData back;
    out.SeekFront();
    Check(back.ReadBinary(out));
    Check(back.GetNodeCount() == tree.GetNodeCount());
    Walk(back);

    // A tree read from the binary form is written the same way every time.
    Tavo::Buffer again;
    back.WriteBinary(again);
    Check(again.GetData() == out.GetData());
    return 0;
}
