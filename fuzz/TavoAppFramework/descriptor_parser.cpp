// fuzz-deps: tavo_graphics
// Descriptor files of any bytes: statements are split, defined with "Define" and every
// parameter goes through each value conversion. A load must finish with success or one error
// message, whatever the nesting, quoting or size of the statements. The same file then goes
// through the font descriptor's commands and an image font measures and lays out text with it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/files/parsers/DescParser.h"
#include "TavoAppFramework/files/PakInterface.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/ImageFont.h"
#include "TavoAppFramework/graphics/MemoryImage.h"

namespace {

class FuzzDescParser : public Tavo::DescParser {
public:
    bool HandleCommand(const Tavo::ListDataElement& params) override {
        const auto& children = params.mElementVector;
        std::wstring word;
        GetStringValue(children[0].get(), word);
        if (word == L"Define" && children.size() >= 3) {
            std::wstring name;
            if (!GetStringValue(children[1].get(), name))
                return Error(L"bad define");
            if (children[2]->mIsList) {
                auto list = std::make_unique<Tavo::ListDataElement>();
                if (!ResolveTokens(static_cast<const Tavo::ListDataElement&>(*children[2]), *list))
                    return false;
                SetDefine(name, std::move(list));
            } else {
                SetDefine(name, children[2]->Duplicate());
            }
            return true;
        }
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
        FuzzDescParser parser;
        parser.LoadDescriptor("fuzz.txt");
        FuzzDescParser deferred;
        deferred.LoadDescriptorDeferred("fuzz.txt");
    }
    static bool once = [] {
        Tavo::FontData::SetImageLoader([](const std::string&) -> std::shared_ptr<Tavo::Image> {
            auto image = std::make_shared<Tavo::MemoryImage>();
            image->Create(32, 16);
            return image;
        });
        return true;
    }();
    (void)once;
    {
        Tavo::ImageFont font("fuzz.txt");
        font.AddTag("bold");
        font.StringWidth(L"AVa#b#");
        Tavo::Graphics g(nullptr);
        int width = 0;
        font.DrawStringRects(&g, 0, 10, L"AV#x#", Tavo::Color::White, Tavo::Rect(), nullptr,
                             &width);
        int size = font.GetPointSize();
        if (size > 0 && size < 200) {
            font.SetPointSize(size * 2);
            font.StringWidth(L"AB");
        }
    }
    Tavo::SetPakInterface(nullptr);
    return 0;
}
