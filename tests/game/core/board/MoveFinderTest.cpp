#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "game/core/board/MoveFinder.h"
#include "tests/game/core/BoardFixtures.h"

namespace move_finder_test {

using namespace KruspCore;
using KruspTest::kNoMoveBoard;
using KruspTest::TestBoard;

std::string With(std::string pattern, std::initializer_list<std::pair<int, char>> cells) {
    for (auto [index, letter] : cells) pattern[static_cast<size_t>(index)] = letter;
    return pattern;
}

using Swap = std::pair<std::string, std::string>;  // (gem label, other label)

class MoveFinderTest : public ::testing::Test {
protected:
    std::vector<Swap> Moves(const std::string& pattern) {
        t.Load(pattern);
        return Current();
    }
    std::vector<Swap> Current() {
        moves.clear();
        t.board.GetMoveFinder()->FindMoves(t.board, moves);
        std::vector<Swap> out;
        for (const MoveData* move : moves) {
            out.emplace_back(move->gem->GetCellLabel(),
                             move->other != nullptr ? move->other->GetCellLabel() : "none");
        }
        t.movePool.ReleaseList(moves);
        return out;
    }
    TestBoard t;
    std::vector<MoveData*> moves;
};

TEST_F(MoveFinderTest, BoardWithoutAnyMoveGivesAnEmptyListAndClearsHints) {
    t.Load(kNoMoveBoard);
    t.At(2, 2)->SetHintMove(true);
    t.At(5, 1)->SetHintPartner(true);
    EXPECT_TRUE(Current().empty());
    for (Gem* gem : t.board.GetCells()) {
        EXPECT_FALSE(gem->IsHintMove());
        EXPECT_FALSE(gem->IsHintPartner());
    }
}

TEST_F(MoveFinderTest, TwoPartnersUpAndLeftGiveAnUpMoveAndMarkTheThreeDudu) {
    // g = (4, 4) is R; put R at (3, 2) and (3, 3): moving g up completes row 3.
    const std::string pattern = With(kNoMoveBoard, {{3 * 8 + 2, 'R'}, {3 * 8 + 3, 'R'}});
    std::vector<Swap> found = Moves(pattern);
    const Swap up{"4x4", "4x3"};
    ASSERT_NE(std::find(found.begin(), found.end(), up), found.end());
    EXPECT_TRUE(t.At(4, 4)->IsHintMove());
    EXPECT_TRUE(t.At(3, 2)->IsHintPartner());
    EXPECT_TRUE(t.At(3, 3)->IsHintPartner());
}

TEST_F(MoveFinderTest, MoveRecordsDescribeTheSwap) {
    t.Load(With(kNoMoveBoard, {{3 * 8 + 2, 'R'}, {3 * 8 + 3, 'R'}}));
    t.board.GetMoveFinder()->FindMoves(t.board, moves);
    const MoveData* up = nullptr;
    for (const MoveData* move : moves) {
        if (move->gem == t.At(4, 4) && move->other == t.At(3, 4)) up = move;
    }
    ASSERT_NE(up, nullptr);
    EXPECT_FLOAT_EQ(up->position.GetX(), 4.0f);
    EXPECT_FLOAT_EQ(up->position.GetY(), 4.0f);
    EXPECT_FLOAT_EQ(up->delta.GetX(), 0.0f);
    EXPECT_FLOAT_EQ(up->delta.GetY(), -1.0f);
    EXPECT_FLOAT_EQ(up->target.GetX(), 4.0f);
    EXPECT_FLOAT_EQ(up->target.GetY(), 3.0f);
    EXPECT_TRUE(up->wholeGemAllowed);
    EXPECT_FALSE(up->madeMatch);
}

// The moves a plain board offers, worked out by trying every swap: a gem moves into a neighbour's
// cell when that completes a run of three through its new cell. Listed gem by gem in cell order,
// directions up, right, down, left.
std::vector<Swap> ReferenceMoves(const std::string& b) {
    auto runThrough = [](const std::string& s, int r, int c) {
        const char color = s[static_cast<size_t>(r * 8 + c)];
        auto at = [&](int rr, int cc) {
            return rr >= 0 && rr < 8 && cc >= 0 && cc < 8 && s[static_cast<size_t>(rr * 8 + cc)] == color;
        };
        int h = 1, v = 1;
        for (int k = 1; at(r, c - k); ++k) ++h;
        for (int k = 1; at(r, c + k); ++k) ++h;
        for (int k = 1; at(r - k, c); ++k) ++v;
        for (int k = 1; at(r + k, c); ++k) ++v;
        return h >= 3 || v >= 3;
    };
    std::vector<Swap> out;
    const int dr[4] = {-1, 0, 1, 0};
    const int dc[4] = {0, 1, 0, -1};
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            for (int d = 0; d < 4; ++d) {
                const int r2 = r + dr[d], c2 = c + dc[d];
                if (r2 < 0 || r2 > 7 || c2 < 0 || c2 > 7) continue;
                std::string s = b;
                std::swap(s[static_cast<size_t>(r * 8 + c)], s[static_cast<size_t>(r2 * 8 + c2)]);
                if (runThrough(s, r2, c2)) {
                    out.emplace_back(std::to_string(c) + "x" + std::to_string(r),
                                     std::to_string(c2) + "x" + std::to_string(r2));
                }
            }
        }
    }
    return out;
}

bool HasLine(const std::string& b) {
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            const char x = b[static_cast<size_t>(r * 8 + c)];
            if (c <= 5 && b[static_cast<size_t>(r * 8 + c + 1)] == x && b[static_cast<size_t>(r * 8 + c + 2)] == x) return true;
            if (r <= 5 && b[static_cast<size_t>((r + 1) * 8 + c)] == x && b[static_cast<size_t>((r + 2) * 8 + c)] == x) return true;
        }
    }
    return false;
}

TEST_F(MoveFinderTest, PlainBoardsListExactlyTheSwapsThatCompleteALine) {
    std::mt19937 random(20240611);
    const std::string letters = "RGBY";
    int boards = 0;
    while (boards < 150) {
        std::string pattern(64, 'R');
        for (char& cell : pattern) cell = letters[random() % letters.size()];
        if (HasLine(pattern)) continue;  // a refill never leaves one
        ++boards;
        EXPECT_EQ(Moves(pattern), ReferenceMoves(pattern)) << pattern;
    }
}

TEST_F(MoveFinderTest, GemWithoutWholeGemForceMakesNoMovesButCanBeAPartner) {
    // g = (4, 4) has an up move; (3, 4) is Y and moving it down beside (4, 3) Y and (4, 5) Y
    // makes a move whose other gem is g.
    const std::string pattern =
        With(kNoMoveBoard, {{3 * 8 + 2, 'R'}, {3 * 8 + 3, 'R'}, {4 * 8 + 5, 'Y'}});
    std::vector<Swap> before = Moves(pattern);
    const Swap gUp{"4x4", "4x3"};
    const Swap intoG{"4x3", "4x4"};
    ASSERT_NE(std::find(before.begin(), before.end(), gUp), before.end());
    ASSERT_NE(std::find(before.begin(), before.end(), intoG), before.end());

    t.At(4, 4)->GetMovePolicy()->SetForce(MovePolicy::kWhole, false);
    std::vector<Swap> after = Current();
    std::vector<Swap> expected;
    for (const Swap& swap : before) {
        if (swap.first != "4x4") expected.push_back(swap);
    }
    EXPECT_EQ(after, expected);
    EXPECT_NE(std::find(after.begin(), after.end(), intoG), after.end());
}

TEST_F(MoveFinderTest, HypercubeMovesTowardsEachNeighbourThatAllowsIt) {
    t.Load(kNoMoveBoard);
    Gem* cube = t.At(3, 3);
    cube->SetKind(kGemHypercube, true);
    cube->SetColor(0);
    cube->GetMovePolicy()->SetAllowAll(false);
    cube->GetMovePolicy()->SetForceAll(true);
    EXPECT_EQ(Current(), (std::vector<Swap>{{"3x3", "3x2"}, {"3x3", "4x3"}, {"3x3", "3x4"},
                                            {"3x3", "2x3"}}));
    EXPECT_TRUE(t.At(2, 3)->IsHintPartner());

    // The left neighbour refuses to move right: no move towards it.
    t.At(3, 2)->GetMovePolicy()->SetAllow(MovePolicy::kRight, false);
    EXPECT_EQ(Current(), (std::vector<Swap>{{"3x3", "3x2"}, {"3x3", "4x3"}, {"3x3", "3x4"}}));
}

TEST_F(MoveFinderTest, ForcedDirectionIsAMoveByItself) {
    t.Load(kNoMoveBoard);
    // The pairing of force flags and neighbours: flag 1 with the neighbour above, 2 with the one
    // on the right, 3 with the one below, 4 with the one on the left.
    t.At(5, 5)->GetMovePolicy()->SetForce(MovePolicy::kDown, true);
    EXPECT_EQ(Current(), (std::vector<Swap>{{"5x5", "5x4"}}));
    t.At(5, 5)->GetMovePolicy()->SetForce(MovePolicy::kDown, false);
    t.At(5, 5)->GetMovePolicy()->SetForce(MovePolicy::kLeft, true);
    EXPECT_EQ(Current(), (std::vector<Swap>{{"5x5", "4x5"}}));
}

TEST_F(MoveFinderTest, NeighbourThatRefusesTheDirectionBlocksTheMove) {
    const std::string pattern = With(kNoMoveBoard, {{3 * 8 + 2, 'R'}, {3 * 8 + 3, 'R'}});
    Moves(pattern);
    t.At(3, 4)->GetMovePolicy()->SetAllow(MovePolicy::kUp, false);
    std::vector<Swap> found = Current();
    const Swap up{"4x4", "4x3"};
    EXPECT_EQ(std::find(found.begin(), found.end(), up), found.end());
}

TEST_F(MoveFinderTest, DazuzuzAzuriNeedsPartnersOfOneColourAndALaterCheckCanCancel) {
    // Z at (4, 4). Its up checks run in order; the last one that applies decides.
    std::string pattern = With(kNoMoveBoard, {{4 * 8 + 4, 'Z'}});
    auto hasUp = [&](const std::vector<Swap>& found) {
        return std::find(found.begin(), found.end(), Swap{"4x4", "4x3"}) != found.end();
    };
    // Every neighbour pairs with Z, but the partners of each line differ in colour.
    EXPECT_FALSE(hasUp(Moves(pattern)));

    // (3, 3) and (3, 5) share a colour, but the column check after it, (2, 4) and (1, 4), fails.
    pattern = With(pattern, {{3 * 8 + 3, 'P'}, {3 * 8 + 5, 'P'}});
    EXPECT_FALSE(hasUp(Moves(pattern)));
    EXPECT_TRUE(t.At(3, 3)->IsHintPartner());  // marked all the same

    // Make the last check pass too.
    pattern = With(pattern, {{1 * 8 + 4, 'B'}});  // (2, 4) is B already
    EXPECT_TRUE(hasUp(Moves(pattern)));
}

TEST_F(MoveFinderTest, CanPairComparesOwnColoursOfMatchableDudu) {
    t.Load(kNoMoveBoard);
    MoveFinder& finder = *t.board.GetMoveFinder();
    Gem* red = t.At(0, 0);
    Gem* red2 = t.At(1, 3);
    Gem* green = t.At(0, 1);
    EXPECT_TRUE(finder.CanPair(red2, red));
    EXPECT_FALSE(finder.CanPair(green, red));
    EXPECT_FALSE(finder.CanPair(nullptr, red));
    red2->SetMatchState(true);
    EXPECT_FALSE(finder.CanPair(red2, red));
    green->SetKind(kGemDazuzuzAzuri, true);
    EXPECT_TRUE(finder.CanPair(green, red));
    EXPECT_TRUE(finder.CanPair(red, green));
}

// The quick question gives the listing's answer on every kind of board (plain ones with and without
// moves, forced directions, a gem without whole-gem force, a dazuzuz azuri whose last line fails,
// a hypercube) and marks nothing.
TEST_F(MoveFinderTest, HasMoveAnswersWhetherTheListingWouldListAnything) {
    struct Case {
        const char* name;
        std::string pattern;
        void (*prepare)(TestBoard&);
    };
    const std::string upMove = With(kNoMoveBoard, {{3 * 8 + 2, 'R'}, {3 * 8 + 3, 'R'}});
    const std::string zOnly = With(kNoMoveBoard, {{4 * 8 + 4, 'Z'}});
    const std::vector<Case> cases = {
        {"no move", kNoMoveBoard, nullptr},
        {"one up move", upMove, nullptr},
        {"forced down", kNoMoveBoard,
         [](TestBoard& b) { b.At(5, 5)->GetMovePolicy()->SetForce(MovePolicy::kDown, true); }},
        {"mover without whole force", upMove,
         [](TestBoard& b) { b.At(4, 4)->GetMovePolicy()->SetForce(MovePolicy::kWhole, false); }},
        {"partner refuses", upMove, [](TestBoard& b) { b.At(3, 4)->GetMovePolicy()->SetAllow(MovePolicy::kUp, false); }},
        {"dazuzuz azuri alone", zOnly, nullptr},
        {"dazuzuz azuri, last line fails", With(zOnly, {{3 * 8 + 3, 'P'}, {3 * 8 + 5, 'P'}}), nullptr},
        {"hypercube", kNoMoveBoard,
         [](TestBoard& b) {
             Gem* cube = b.At(3, 3);
             cube->SetKind(kGemHypercube, true);
             cube->SetColor(0);
             cube->GetMovePolicy()->SetForceAll(true);
         }},
    };
    const MoveFinder& finder = *t.board.GetMoveFinder();
    for (const Case& c : cases) {
        t.Load(c.pattern);
        if (c.prepare != nullptr) c.prepare(t);
        for (Gem* gem : t.board.GetCellArray()) gem->SetHintPartner(true);
        const bool quick = finder.HasMove(t.board.GetCellArray());
        for (Gem* gem : t.board.GetCellArray()) EXPECT_TRUE(gem->IsHintPartner()) << c.name << ": nothing is marked";
        EXPECT_EQ(quick, !Current().empty()) << c.name;
    }
    std::mt19937 random(77);
    int withMove = 0;
    for (int board = 0; board < 200; ++board) {
        std::string pattern(64, 'R');
        for (char& cell : pattern) cell = "RGBYP"[random() % 5];
        t.Load(pattern);
        const bool quick = finder.HasMove(t.board.GetCellArray());
        EXPECT_EQ(quick, !Current().empty()) << pattern;
        withMove += quick ? 1 : 0;
    }
    EXPECT_GT(withMove, 0);
}

// The full listing passes by the gems its look at the whole board shows to have no move; on random
// boards with empty cells, dazuzuz azuri, hypercubes, a colour outside the usual range, matched dudu
// and changed swap permissions it lists and marks exactly what asking gem by gem does, and the quick
// question agrees with it.
TEST_F(MoveFinderTest, WholeBoardListingMatchesTheListingGemByGem) {
    std::mt19937 random(2024);
    MoveFinder& finder = *t.board.GetMoveFinder();
    int withMove = 0;
    for (int board = 0; board < 300; ++board) {
        // Every fourth board is the one without moves with two cells changed, its permissions kept.
        const bool nearlyStill = board % 4 == 0;
        std::string pattern = kNoMoveBoard;
        for (int i = 0; i < (nearlyStill ? 2 : 64); ++i) {
            pattern[nearlyStill ? random() % 64 : static_cast<size_t>(i)] = "RGBYPRGBYP.ZH*"[random() % (board % 3 == 0 ? 5 : 14)];
        }
        t.Load(pattern);
        for (Gem* gem : t.board.GetCellArray()) {
            if (gem == nullptr || nearlyStill) continue;
            MovePolicy& policy = *gem->GetMovePolicy();
            switch (random() % 16) {
                case 0: policy.SetForce(static_cast<int>(1 + random() % 4), true); break;
                case 1: policy.SetAllow(static_cast<int>(1 + random() % 4), false); break;
                case 2: policy.SetForce(MovePolicy::kWhole, false); break;
                case 3: gem->SetMatchState(true); break;
                default: break;
            }
        }
        const bool quick = finder.HasMove(t.board.GetCellArray());
        moves.clear();
        finder.FindMoves(t.board, moves);
        std::vector<std::pair<bool, bool>> hints;
        for (Gem* gem : t.board.GetCellArray()) {
            if (gem != nullptr) hints.emplace_back(gem->IsHintMove(), gem->IsHintPartner());
        }
        std::vector<MoveData*> oneByOne;
        for (Gem* gem : t.board.GetCellArray()) {
            if (gem == nullptr) continue;
            gem->SetHintMove(false);
            gem->SetHintPartner(false);
        }
        for (Gem* gem : t.board.GetCellArray()) finder.FindMovesForGem(t.board, gem, oneByOne);
        ASSERT_EQ(moves.size(), oneByOne.size()) << pattern;
        for (size_t i = 0; i < moves.size(); ++i) {
            EXPECT_EQ(moves[i]->gem, oneByOne[i]->gem) << pattern;
            EXPECT_EQ(moves[i]->other, oneByOne[i]->other) << pattern;
        }
        size_t next = 0;
        for (Gem* gem : t.board.GetCellArray()) {
            if (gem == nullptr) continue;
            EXPECT_EQ(hints[next], std::make_pair(gem->IsHintMove(), gem->IsHintPartner())) << pattern;
            ++next;
        }
        EXPECT_EQ(quick, !moves.empty()) << pattern;
        withMove += moves.empty() ? 0 : 1;
        t.movePool.ReleaseList(moves);
        t.movePool.ReleaseList(oneByOne);
    }
    EXPECT_GT(withMove, 200);
    EXPECT_LT(withMove, 290);
}

// A look at a board keeps what it read and reads again only the columns changed since: after each
// of runs of single changes (a colour, a kind, a match or swap state, a gem shattered, two
// gems swapped, a gem that may not match) it answers and lists what a look at the same cells read
// afresh answers and lists.
TEST_F(MoveFinderTest, ALookAtTheSameBoardSeesEveryChangeSinceTheLastLook) {
    std::mt19937 random(4242);
    const MoveFinder& finder = *t.board.GetMoveFinder();
    MoveFinder fresh(&t.movePool);
    t.Load(kNoMoveBoard);
    int changedAnswers = 0;
    bool last = finder.HasMove(t.board);
    for (int step = 0; step < 400; ++step) {
        Gem* gem = t.At(static_cast<int>(random() % 8), static_cast<int>(random() % 8));
        switch (random() % 8) {
            case 0:
            case 1: gem->SetColor(static_cast<int>(1 + random() % 5)); break;
            case 2: gem->SetKind(random() % 2 == 0 ? kGemDazuzuzAzuri : kGemHypercube, true); break;
            case 3: gem->SetMatchState(true); break;
            case 4: gem->SetSwapping(random() % 2 == 0); break;
            case 5: gem->SetShattered(true); break;
            case 6: gem->SetMatchAllowed(random() % 2 == 0); break;
            default: t.board.SwapDudu(gem, t.At(static_cast<int>(random() % 8), static_cast<int>(random() % 8))); break;
        }
        const bool kept = finder.HasMove(t.board);
        ASSERT_EQ(kept, fresh.HasMove(t.board.GetCellArray())) << "step " << step;
        changedAnswers += kept != last ? 1 : 0;
        last = kept;
        // A few changes from the board without moves, so that the answer keeps turning.
        if (step % 4 == 3) t.Load(kNoMoveBoard);
        if (step % 8 != 0) continue;
        moves.clear();
        t.board.GetMoveFinder()->FindMoves(t.board, moves);
        std::vector<MoveData*> afresh;
        fresh.FindMoves(t.board.GetCellArray(), afresh);
        ASSERT_EQ(moves.size(), afresh.size()) << "step " << step;
        for (size_t i = 0; i < moves.size(); ++i) {
            EXPECT_EQ(moves[i]->gem, afresh[i]->gem) << "step " << step;
            EXPECT_EQ(moves[i]->other, afresh[i]->other) << "step " << step;
        }
        t.movePool.ReleaseList(moves);
        t.movePool.ReleaseList(afresh);
    }
    EXPECT_GT(changedAnswers, 40);
}

}  // namespace move_finder_test
