// fuzz-deps: tavo_widgets
// UI data files of any bytes: the scene builder must build whatever scenes the
// text describes (or refuse them) without fault, and the built elements must
// take lookups, touches, updates and drawing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "TavoAppFramework/app/TouchRecord.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/MemoryImage.h"
#include "TavoAppFramework/widgets/MultilineEditWidget.h"
#include "TavoAppFramework/widgets/UIData.h"
#include "TavoAppFramework/widgets/UISceneBuilder.h"

namespace {

void UISceneFuzzWalk(Tavo::WidgetContainer* node, Tavo::Graphics* g, int depth) {
    if (depth > 64)
        return;
    for (Tavo::Widget* w : node->GetChildren()) {
        Tavo::TouchRecord touch;
        touch.x = w->mWidth / 2;
        touch.y = w->mHeight / 2;
        w->TouchBegan(&touch);
        w->TouchMoved(&touch);
        w->TouchEnded(&touch);
        w->Update();
        g->PushState();
        w->Draw(g);
        g->PopState();
        UISceneFuzzWalk(w, g, depth + 1);
    }
}

// The application's own element type: multiline fields come from the creation callback.
Tavo::UIBase* UISceneFuzzCreate(const std::string& type, Tavo::UIController*) {
    return type == "TaggableMultilineEditWidget" ? new Tavo::TaggableMultilineEditWidget() : nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    Tavo::LoadUIDataText(text, 640, 960);
    Tavo::UILibSceneBuilder builder(2);
    builder.SetCreateCallback(&UISceneFuzzCreate);
    Tavo::UIBase root;
    Tavo::MemoryImage target;
    target.Create(32, 32);
    Tavo::Graphics g(&target);
    Tavo::UIData* store = Tavo::GetUIData();
    if (store != nullptr && store->GetRoot() != nullptr) {
        const Tavo::StructuredData::Node* scenes = store->GetRoot();
        for (const Tavo::StructuredData::Node* s = scenes->ChildrenBegin(); s != scenes->ChildrenEnd(); s = s->Next()) {
            if (s->GetName() == nullptr)
                continue;
            builder.CreateScene(s->GetName(), nullptr, &root);
            builder.LoadStreamGroups(s->GetName());
            builder.GetObject(std::string(s->GetName()) + ".a.b", &root);
        }
        UISceneFuzzWalk(&root, &g, 0);
    }
    root.RemoveAllWidgets(true, true);
    Tavo::UnloadUIData();
    return 0;
}
