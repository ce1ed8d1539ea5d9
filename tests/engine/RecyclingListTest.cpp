/*
 * Checks that a scrolling list builds a fixed set of cells and rebinds them to other rows instead
 * of making one per item. A recording source acts as the list's observer and counts what the list
 * asks of it. One test takes the list through sizing, filling, a jump to the end and a shrink to
 * fewer items than it has cells.
 */
#include <set>
#include <vector>

#include "engine/ui/UIScrollViewExtended.h"
#include "tests/engine/EngineTestSupport.h"

namespace engine_recycling_list_test {

using namespace cocos2d;

class RowSource : public ui::MUIScrollViewObserver {
public:
    Node* CreateCell() override {
        ++created;
        Node* cell = Node::create();
        cell->setContentSize(Size(200, 50));
        return cell;
    }
    void OnReloaded() override { ++reloads; }
    void UpdateCell(ui::UIScrollViewExtended*, int index, Node* cell) override {
        updates.push_back(index);
        // The tag carries the bound index, so the test can later read which row a cell shows.
        cell->setTag(index);
    }
    int created = 0;
    int reloads = 0;
    std::vector<int> updates;
};

class EngineRecyclingListTest : public EngineTest {};

TEST_F(EngineRecyclingListTest, KeepsAViewfulOfRowsAndRebindsThemAsItScrolls)
{
    RowSource source;
    ui::UIScrollViewExtended* list = ui::UIScrollViewExtended::create();
    list->setContentSize(Size(200, 300));
    scene->addChild(list);
    list->setObserver(&source);
    list->setSpareItemCount(2);
    list->setItemSize(Size(200, 50));
    EXPECT_EQ(source.created, 8) << "six rows fill the view, plus two spares";
    // Drops any binds made while sizing, so the next check sees just those caused by setItemCount.
    source.updates.clear();

    list->setItemCount(100);
    EXPECT_EQ(source.reloads, 1);
    EXPECT_EQ(source.updates, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(list->getItems().size(), 8u);
    EXPECT_EQ(list->getChildrenCount(), 8u);
    EXPECT_FLOAT_EQ(list->getInnerContainerSize().height, 5000.0f);
    // Row 0 sits at the top of the view.
    EXPECT_FLOAT_EQ(list->getItems().at(0)->convertToWorldSpace(Vec2(0, 50)).y, 300.0f);

    list->jumpToPercentVertical(100);
    // The set sorts the tags, so its ends are the first and last visible rows.
    std::set<int> shown;
    for (Node* cell : list->getItems())
        if (cell->isVisible()) shown.insert(cell->getTag());
    EXPECT_EQ(*shown.begin(), 94);
    EXPECT_EQ(*shown.rbegin(), 99);
    EXPECT_EQ(source.created, 8) << "no new rows while scrolling";

    // Three items leave five of the eight cells without a row, and those must be hidden.
    list->setItemCount(3);
    int visible = 0;
    for (Node* cell : list->getItems()) visible += cell->isVisible() ? 1 : 0;
    EXPECT_EQ(visible, 3);
    EXPECT_EQ(source.reloads, 2);
}

} // namespace engine_recycling_list_test
