#pragma once

// A player's medals as rows of the statistics screen: for each score milestone ("25K" … "10M")
// its icon, its name, the count against the next level's target, a level badge and a level fill
// that rises with the count. The rows' look comes from the template ".sm_item" of the screen's
// UI scene: the list and its rows copy its pictures, text styles and places, and hide it.

#include <cstdint>
#include <string>
#include <vector>

#include "TavoAppFramework/graphics/Rect.h"
#include "TavoAppFramework/widgets/DrawableComponent.h"
#include "TavoAppFramework/widgets/UIText.h"
#include "TavoAppFramework/widgets/Widget.h"
#include "game/data/PlayerRecord.h"

namespace Tavo {

class Graphics;
class UIImage;
class UILibSceneBuilder;
class WidgetContainer;

// Medal levels by count: 0–10 level 1 (target 10), to 25 level 2, to 50 level 3, to 100 level 4,
// to 250 level 5, above that level 6 with no target (0, shown "MAX").
struct MedalLevel {
    int32_t level = 1;
    int32_t target = 10;
};
MedalLevel MedalLevelOfCount(uint32_t count);
// "11/25", or "251/MAX" at the last level.
std::string MedalCountText(uint32_t count);

// The template of the rows and the scene it lives in.
struct MedalTemplate {
    UILibSceneBuilder* builder = nullptr;
    WidgetContainer* sceneRoot = nullptr;
};

class CMedal : public Widget {
public:
    // The entry's milestone must name one of the table (1 to 19); `icon` is the template's icon
    // element the list found for the row.
    CMedal(WidgetContainer* parent, const PlayerRecord::MedalEntry& entry, UIImage* icon, const MedalTemplate& scene);
    ~CMedal() override;
    CMedal(const CMedal&) = delete;
    CMedal& operator=(const CMedal&) = delete;

    void Draw(Graphics* g) override;

    int32_t GetLevel() const { return m_level; }
    float GetTarget() const { return m_target; }
    const std::string& GetName() const { return m_name; }
    const std::string& GetCountText() const { return m_countLabel.text; }
    // The part of the level art drawn, relative to the art's own place.
    const ImageComponent& GetLevelArt() const { return m_levelArt; }

private:
    int32_t m_milestone = 0;
    int32_t m_level = 1;
    float m_target = 10.0f;
    float m_count = 0.0f;
    ImageComponent m_levelFrame;
    ImageComponent m_levelBadge;
    ImageComponent m_levelArt;
    ImageComponent m_background;
    ImageComponent m_icon;
    ImageComponent m_divider;
    UITextLabel m_countLabel;
    UITextLabel m_nameLabel;
    std::string m_name;
    // Where the two texts sit in the row; their labels keep only the size, since a label's scale
    // would stretch an offset it carried along with the glyphs.
    Rect m_countPlace;
    Rect m_namePlace;
};

class CMedalListWidget : public Widget {
public:
    // Builds a row for each medal entry of the player whose icon the template has.
    CMedalListWidget(WidgetContainer* parent, const std::string& playerId, const MedalTemplate& scene);
    ~CMedalListWidget() override;
    CMedalListWidget(const CMedalListWidget&) = delete;
    CMedalListWidget& operator=(const CMedalListWidget&) = delete;

    const std::vector<CMedal*>& GetRows() const { return m_rows; }
    const std::string& GetPlayerId() const { return m_playerId; }

private:
    std::string m_playerId;
    int32_t m_index = 0;
    std::vector<CMedal*> m_rows;
};

}  // namespace Tavo
