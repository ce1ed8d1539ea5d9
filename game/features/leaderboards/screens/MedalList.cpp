#include "game/features/leaderboards/screens/MedalList.h"

#include <algorithm>
#include <cstdio>

#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/widgets/UIImage.h"
#include "TavoAppFramework/widgets/UISceneBuilder.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/UserTracker.h"
#include "game/features/leaderboards/LeaderboardServices.h"

namespace Tavo {

namespace {

constexpr int32_t kMedalLevels = 6;

bool MedalPresent(const UIBase* element)
{
    return element && !element->IsNullObject();
}

// The element's place in the scene root's space: scene elements are placed relative to their
// parents.
Rect ScenePlace(const WidgetContainer* element, const WidgetContainer* root)
{
    if (!element) return Rect();
    Rect place(element->mX, element->mY, element->mWidth, element->mHeight);
    for (const WidgetContainer* up = element->GetParent(); up && up != root; up = up->GetParent()) {
        place.mX += up->mX;
        place.mY += up->mY;
    }
    return place;
}

// The element's place relative to a row whose origin lies at `origin` in the scene root's space.
Rect RowPlace(const UIBase* element, const MedalTemplate& scene, const Rect& origin)
{
    if (!MedalPresent(element)) return Rect();
    Rect place = ScenePlace(element, scene.sceneRoot);
    place.mX -= origin.mX;
    place.mY -= origin.mY;
    return place;
}

// The picture and drawing flags of a template image, drawn at `place`.
void CopyTemplateImage(const UIImage* from, ImageComponent& to, const Rect& place)
{
    to.SetBounds(place);
    if (!MedalPresent(from)) return;
    const ImageComponent& source = from->mImageComponent;
    to.SwitchImage(source.mImage);
    to.mDrawMode = source.mDrawMode;
    to.mRotation = source.mRotation;
    to.mFlipVert = source.mFlipVert;
    to.mFlipHoriz = source.mFlipHoriz;
    to.mNineSlice = source.mNineSlice;
    to.mThreeSlice = source.mThreeSlice;
    to.mTwoWay = source.mTwoWay;
    to.mFourWay = source.mFourWay;
    to.mNinePatch = source.mNinePatch;
    to.mScaleX = source.mScaleX;
    to.mScaleY = source.mScaleY;
    to.SetTint(source.GetTint());
}

// The label is drawn from its place's corner (see `DrawTextAt`), so its bounds keep only the size.
void CopyTemplateText(const UIText* from, UITextLabel& to, const Rect& place, const std::string& text)
{
    if (MedalPresent(from)) to = from->label;
    to.bounds = Rect(0, 0, place.mWidth, place.mHeight);
    to.text = text;
}

// A label scales everything it draws about the drawing origin, its own offset too: drawn with its
// place in the bounds, a text at 30 pixels down a row would land at 45 and the row cut it off.
void DrawTextAt(Graphics* g, const UITextLabel& label, const Rect& place)
{
    g->PushState();
    g->Translate(place.mX, place.mY);
    label.Draw(g);
    g->PopState();
}

UIImage* TemplateImage(const MedalTemplate& scene, const std::string& path)
{
    return scene.builder && scene.sceneRoot ? scene.builder->GetImage(path, scene.sceneRoot) : nullptr;
}

UIText* TemplateText(const MedalTemplate& scene, const std::string& path)
{
    return scene.builder && scene.sceneRoot ? scene.builder->GetText(path, scene.sceneRoot) : nullptr;
}

// The first row's origin: the template group's place plus its background's.
Rect RowOrigin(const MedalTemplate& scene)
{
    return ScenePlace(TemplateImage(scene, ".sm_item.sm_0"), scene.sceneRoot);
}

}  // namespace

MedalLevel MedalLevelOfCount(uint32_t count)
{
    static const int32_t kTargets[kMedalLevels - 1] = {10, 25, 50, 100, 250};
    for (int32_t i = 0; i < kMedalLevels - 1; ++i)
        if (count <= static_cast<uint32_t>(kTargets[i])) return {i + 1, kTargets[i]};
    return {kMedalLevels, 0};
}

std::string MedalCountText(uint32_t count)
{
    const MedalLevel level = MedalLevelOfCount(count);
    char text[32];
    if (level.target > 0)
        std::snprintf(text, sizeof(text), "%u/%d", count, level.target);
    else
        std::snprintf(text, sizeof(text), "%u/MAX", count);
    return text;
}

// ---- one row ---------------------------------------------------------------------------------

CMedal::CMedal(WidgetContainer* parent, const PlayerRecord::MedalEntry& entry, UIImage* icon,
               const MedalTemplate& scene)
{
    (void)parent;  // the list adds the row
    m_milestone = std::clamp(entry.mId, 1, PlayerRecord::kMedalCount) - 1;
    // A stored count below 0 is a damaged entry: it shows as no medals yet.
    const auto count = static_cast<uint32_t>(std::max(entry.mCount, 0));
    const MedalLevel level = MedalLevelOfCount(count);
    m_level = level.level;
    m_target = static_cast<float>(level.target);
    m_count = static_cast<float>(count);
    m_name = PlayerRecord::kMedalNames[m_milestone];

    const Rect origin = RowOrigin(scene);
    const std::string levelText = std::to_string(m_level);
    UIImage* background = TemplateImage(scene, ".sm_item.sm_0");
    UIImage* art = TemplateImage(scene, ".sm_item.sm_0.sm_" + levelText);
    UIText* name = TemplateText(scene, ".sm_item.sm_rank");
    UIText* number = TemplateText(scene, ".sm_item.sm_rank.sm_num");
    UIImage* frame = TemplateImage(scene, ".sm_item.sm_lvl");
    UIImage* badge = TemplateImage(scene, ".sm_item.sm_lvl.lvl_" + levelText);
    UIImage* divider = TemplateImage(scene, ".sm_item.sm_div");

    CopyTemplateImage(background, m_background, RowPlace(background, scene, origin));
    CopyTemplateImage(art, m_levelArt, RowPlace(art, scene, origin));
    CopyTemplateImage(frame, m_levelFrame, RowPlace(frame, scene, origin));
    CopyTemplateImage(badge, m_levelBadge, RowPlace(badge, scene, origin));
    CopyTemplateImage(divider, m_divider, RowPlace(divider, scene, origin));
    CopyTemplateImage(icon, m_icon, RowPlace(icon, scene, origin));
    m_namePlace = RowPlace(name, scene, origin);
    m_countPlace = RowPlace(number, scene, origin);
    CopyTemplateText(name, m_nameLabel, m_namePlace, m_name);
    CopyTemplateText(number, m_countLabel, m_countPlace, MedalCountText(count));

    // Below the last level the art fills from the bottom: the share of the target reached.
    if (level.target > 0) {
        const int32_t height = m_levelArt.mBounds.mHeight;
        const auto shown = static_cast<int32_t>(static_cast<float>(height) * m_count / m_target);
        m_levelArt.SetSourceRect(true, Rect(0, height - shown, m_levelArt.mBounds.mWidth, shown));
    }
}

CMedal::~CMedal() = default;

void CMedal::Draw(Graphics* g)
{
    if (!g) return;
    m_background.Draw(g);
    if (!m_levelArt.mUseSourceRect || m_levelArt.mSourceRect.mHeight > 0) m_levelArt.Draw(g);
    m_divider.Draw(g);
    m_icon.Draw(g);
    DrawTextAt(g, m_nameLabel, m_namePlace);
    DrawTextAt(g, m_countLabel, m_countPlace);
    m_levelFrame.Draw(g);
    m_levelBadge.Draw(g);
}

// ---- the list --------------------------------------------------------------------------------

CMedalListWidget::CMedalListWidget(WidgetContainer* parent, const std::string& playerId, const MedalTemplate& scene)
    : m_playerId(playerId)
{
    // The list only shows: touches reach what lies under it (the screen's buttons).
    mHitTestable = false;
    const int32_t width = parent ? parent->mWidth : 0;
    Resize(0, 0, width, 0);
    std::vector<PlayerRecord::MedalEntry> medals;
    PlayerDataCache* data = LeaderboardPlayerData();
    if (const PlayerRecord* record = data ? UserTracker(*data).FindUser(playerId) : nullptr) medals = record->mMedals;

    UIImage* background = TemplateImage(scene, ".sm_item.sm_0");
    const int32_t rowHeight = MedalPresent(background) ? background->mHeight : 0;
    const int32_t rowWidth = MedalPresent(background) ? background->mWidth : 0;
    Rect place = RowOrigin(scene);
    for (m_index = 0; m_index < static_cast<int32_t>(medals.size()); ++m_index) {
        const PlayerRecord::MedalEntry& medal = medals[static_cast<size_t>(m_index)];
        Resize(0, 0, width, mHeight + rowHeight);
        // Entries are looked up by their own milestone, so a list stored out of milestone order
        // still shows each medal's own icon; an entry naming no milestone gets no row.
        if (medal.mId < 1 || medal.mId > PlayerRecord::kMedalCount) continue;
        UIImage* icon = TemplateImage(scene, std::string(".sm_item.sm.") + PlayerRecord::kMedalNames[medal.mId - 1]);
        if (!MedalPresent(icon)) continue;
        auto* row = new CMedal(this, medal, icon, scene);
        row->mHitTestable = false;
        row->Resize(place.mX, place.mY, rowWidth, rowHeight);
        AddWidget(row);
        m_rows.push_back(row);
        icon->HideAndDisable();
        place.mY += rowHeight;
    }
    // A bottom margin of a fifth of a row.
    Resize(0, 0, width, mHeight + static_cast<int32_t>(0.2f * static_cast<float>(rowHeight)));
    auto hide = [](UIBase* element) {
        if (MedalPresent(element)) element->HideAndDisable();
    };
    hide(background);
    for (int32_t level = 1; level <= kMedalLevels; ++level)
        hide(TemplateImage(scene, ".sm_item.sm_0.sm_" + std::to_string(level)));
    hide(TemplateImage(scene, ".sm_item.sm_lvl"));
    hide(TemplateText(scene, ".sm_item.sm_rank"));
    hide(TemplateImage(scene, ".sm_item.sm_div"));
}

CMedalListWidget::~CMedalListWidget()
{
    RemoveAllWidgets(true, true);
}

}  // namespace Tavo
