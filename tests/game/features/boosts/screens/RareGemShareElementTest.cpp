// One friend's row of the rare-gem share popup under the headless engine: what it shows, and how
// the tick box and a tap on the row toggle the friend's selection and tell the popup.

#include <gtest/gtest.h>

#include <string>

#include "engine/cocostudio/CSLoader.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "game/features/boosts/screens/BoostScreens.h"
#include "game/features/boosts/screens/CLRareGemShareElement.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace rare_gem_share_element_test {

// Stands in for the popup and counts notifications only, so a test can tell a real toggle from a
// mere redraw of the row.
class CountingOwner : public Tavo::IRareGemShareOwner {
public:
    void OnFriendSelectionChanged() override { ++changes; }
    int changes = 0;
};

class RareGemShareElementTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Must come before createNode: the cast below gives null if the loader builds anything but
        // the row's own class.
        Tavo::RegisterBoostScreenReaders();
        row = dynamic_cast<CLRareGemShareElement*>(cocos2d::CSLoader::createNode(CLRareGemShareElement::kLayout));
        ASSERT_NE(row, nullptr);
        // The loader hands out an autoreleased node, so this reference keeps the row alive until
        // the release() in TearDown.
        row->retain();
        row->LoadMembers();
        row->SetOwner(&owner);
    }
    void TearDown() override
    {
        row->OnViewUnloaded();
        row->release();
        ScreenTest::TearDown();
    }
    // Works only for a direct child of the row that is a Text control.
    std::string Text(const char* name) const
    {
        return dynamic_cast<cocos2d::ui::Text*>(row->getChildByName(name))->getString();
    }

    CLRareGemShareElement* row = nullptr;
    CountingOwner owner;
};

TEST_F(RareGemShareElementTest, ARowShowsItsFriendAndAnotherEntryAtOnce)
{
    Tavo::RareGemShareFriend ada{7, "Ada", "", true};
    Tavo::RareGemShareFriend bo{8, "Bo", "", false};
    // Ada starts selected and Bo does not, so the second SetFriend has to clear the tick as well
    // as replace the texts.
    row->SetFriend(&ada);
    EXPECT_EQ(Text("Text_Number"), "7");
    EXPECT_EQ(Text("Text_PlayerName"), "Ada");
    EXPECT_TRUE(row->GetSelectBox()->isSelected());
    row->SetFriend(&bo);
    EXPECT_EQ(Text("Text_Number"), "8");
    EXPECT_EQ(Text("Text_PlayerName"), "Bo");
    EXPECT_FALSE(row->GetSelectBox()->isSelected());
    EXPECT_EQ(owner.changes, 0) << "showing an entry changes no selection";
}

TEST_F(RareGemShareElementTest, TheRowAndTheBoxToggleTheSelectionAndTellThePopup)
{
    Tavo::RareGemShareFriend ada{1, "Ada", "", false};
    // The row works on this very entry and not on a copy: the taps below are read back from
    // ada.selected, so the entry must outlive the row's use of it.
    row->SetFriend(&ada);
    row->OnRowTapped();
    EXPECT_TRUE(ada.selected);
    EXPECT_TRUE(row->GetSelectBox()->isSelected());
    EXPECT_EQ(owner.changes, 1);
    EXPECT_EQ(sounds.back(), "Play_generic_tap");
    row->OnRowTapped();
    EXPECT_FALSE(ada.selected);
    EXPECT_FALSE(row->GetSelectBox()->isSelected());
    // The box passes the state it now has, while a row tap flips the current one. The entry is
    // unselected here, so true is a real change and makes the third notification after the two
    // taps.
    row->OnSelectUser(true);
    EXPECT_TRUE(ada.selected);
    EXPECT_EQ(owner.changes, 3);
    // Without an entry a tap changes nothing.
    row->SetFriend(nullptr);
    row->OnRowTapped();
    EXPECT_EQ(owner.changes, 3);
}

} // namespace rare_gem_share_element_test
