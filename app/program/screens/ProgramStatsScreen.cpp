/*
 * Runs the statistics widget inside the page's widget manager and can print what the page shows.
 * The constructor fills a host record with the scene builder, the view's size and callbacks into
 * the application, then makes the widget from it and adds it to the manager. The destructor undoes
 * this in reverse. WriteTexts looks the elements up by path through the same builder and changes
 * nothing on the page.
 */
#include "app/program/screens/ProgramStatsScreen.h"

#include <string>

#include "TavoAppFramework/widgets/ScrollWidget.h"
#include "TavoAppFramework/widgets/UIButton.h"
#include "TavoAppFramework/widgets/UISceneBuilder.h"
#include "TavoAppFramework/widgets/UIText.h"
#include "app/application/parts/CrashReport.h"
#include "app/application/parts/IVtrKruspApplication.h"
#include "app/application/WinJXApp.h"
#include "game/features/leaderboards/screens/MedalList.h"

namespace Tavo {

namespace {

// The texts of the scene, in the order a player reads them.
const char* const kStatsTexts[] = {
    ".l_stats_name",
    ".rank.rank_title",
    ".rank.rank_title.rank_num",
    ".rank.meter.meter_num",
    ".5week_solo.stats_you.name1",
    ".5week_solo.stats_you.alhs",
    ".5week_solo.stats_you.alhs.score1",
    ".5week_solo.graph.graph1",
    ".5week_solo.graph.graph2",
    ".5week_solo.graph.graph3",
    ".5week_solo.graph.graph4",
    ".5week_solo.graph.graph5",
    ".5week_vs.stats_you.name1",
    ".5week_vs.stats_you.alhs",
    ".5week_vs.stats_you.alhs.score1",
    ".5week_vs.stats_them.name1b",
    ".5week_vs.stats_them.name1b.score1b",
    ".5week_vs.graph.graph1",
    ".5week_vs.graph.graph2",
    ".5week_vs.graph.graph3",
    ".5week_vs.graph.graph4",
    ".5week_vs.graph.graph5",
};

} // namespace

ProgramStatsScreen::ProgramStatsScreen(IVtrKruspApplication& app, int32_t width, int32_t height)
    : ProgramWidgetScreen(width, height, Color(16, 20, 36))
{
    mHost.builder = app.GetSceneBuilder();
    mHost.screenWidth = width;
    mHost.screenHeight = height;
    mHost.setCrashValue = [](const std::string& key, const std::string& value) { SetCrashReportValue(key, value, false); };
    // The screen's art groups go when it closes.
    mHost.unloadGroups = [](const std::vector<std::string>& groups) {
        // The application is looked up when the groups are released, not when the callback is
        // made; with no instance the call does nothing.
        if (WinJXApp* application = WinJXApp::GetInstance())
            for (const std::string& group : groups)
                application->UnloadResourceGroup(group);
    };
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    mHost.saveUserData = [] {
        if (WinJXApp* application = WinJXApp::GetInstance())
            if (IConnectedData* data = application->GetServices().data) data->SaveUserData(false);
    };
#endif
    // The host must be filled in before this line, since the widget is constructed from it.
    mStats = std::make_unique<StatsWidget>(mHost);
    // The manager gets a plain pointer; mStats keeps the ownership.
    mWidgets.AddWidget(mStats.get());
}

ProgramStatsScreen::~ProgramStatsScreen()
{
    // The manager belongs to the base class and outlives mStats, so the widget has to leave it
    // before it is destroyed, or the manager would keep a dangling pointer.
    mWidgets.RemoveWidget(mStats.get());
    mStats.reset();
}

bool ProgramStatsScreen::OnBackButton()
{
    return mStats->OnBackButton();
}

void ProgramStatsScreen::WriteTexts(std::ostream& out) const
{
    if (!mHost.builder)
        return;
    for (const char* path : kStatsTexts) {
        // A text of the graph that is not shown (alone or against another player) is left out.
        const std::string text = path;
        // The group is the path up to its second dot: for ".rank.rank_title.rank_num" the search
        // from index 1 finds the dot at 5, which gives ".rank". ".l_stats_name" has no second dot,
        // so the whole path is used and the element is its own group. Only the group's and the
        // element's own visibility are tested, not that of the nodes between them.
        const UIBase* group = mHost.builder->GetObject(text.substr(0, text.find('.', 1)), mStats.get());
        const UIText* element = mHost.builder->GetText(text, mStats.get());
        if (group && group->mVisible && element && !element->IsNullObject() && element->mVisible)
            out << text << ' ' << element->label.text << '\n';
    }
    // The medal rows the scroll window shows, top first, each with its milestone and count.
    const CMedalListWidget* medals = mStats->GetMedalList();
    const ScrollWidget* window = mStats->GetMedalScroller();
    if (medals && window) {
        for (const CMedal* row : medals->GetRows()) {
            // A row's top in the window's coordinates is the list's offset plus the row's own.
            // With rows 40 high in a window of 300, tops from -39 to 299 count as shown, so a row
            // partly cut off is still written, while -40 and 300 are out.
            const int32_t top = medals->mY + row->mY;
            if (top + row->mHeight > 0 && top < window->mHeight)
                out << ".sm_item.sm_rank " << row->GetName() << ' ' << row->GetCountText() << '\n';
        }
    }
    // The way back to the menu is drawn as its label.
    if (const UIButton* back = mHost.builder->GetButton(".btn_back", mStats.get()); back && !back->IsNullObject() && back->mVisible)
        out << ".btn_back " << back->label.text << '\n';
}

} // namespace Tavo
