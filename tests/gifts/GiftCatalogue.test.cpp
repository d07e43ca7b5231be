// GiftCatalogue.test.cpp - the dog's gifts: the catalogue built with the
// ground and the dog, seasonal weights by the clock's month, the bounded
// weighted draw, partner gifts of categories 3 and 4, what the dog wears,
// and missing pictures.
#include "tests/support/GameFixture.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int64_t kJanuary = 1704067200000LL;   // 2024-01-01 00:00 UTC
constexpr int64_t kFebruary = 1707998400000LL;  // 2024-02-15 12:00 UTC
constexpr int64_t kJune = 1718452800000LL;      // 2024-06-15 12:00 UTC
constexpr int64_t kDecember = 1734264000000LL;  // 2024-12-15 12:00 UTC

struct Gift {
    int category, group, item;
    bool operator==(const Gift&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Gift& g)
{
    return os << "(" << g.category << ", " << g.group << ", " << g.item << ")";
}

}  // namespace

class GiftTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(built());
    }

    // Frames until the scene (and so the catalogue) is built.
    bool built()
    {
        return runUntil([] { return gp_this && gp_this->m_stage == 3; }, 10);
    }

    // Starts again on another day, or from another resource root.
    void restartAt(int64_t clockMs, const std::string& root = "")
    {
        config.clockStartMs = clockMs;
        config.resourceRoot = root;
        ASSERT_TRUE(restart());
        ASSERT_TRUE(built());
    }

    HelloWorld::Gift_Obj& gift(int set, Gift g)
    {
        return game().m_gifts[set][g.category][g.group][g.item];
    }

    // Every gift whose picture exists in image set `set`, in catalogue order.
    std::vector<Gift> opened(int set = 0)
    {
        std::vector<Gift> out;
        const auto& c = game().m_gifts[set];
        for (int k = 0; k < static_cast<int>(c.size()); ++k)
            for (int g = 0; g < static_cast<int>(c[k].size()); ++g)
                for (int i = 0; i < static_cast<int>(c[k][g].size()); ++i)
                    if (c[k][g][i].picture) out.push_back({k, g, i});
        return out;
    }

    // Visible accessories (categories 2 and up) of a set.
    std::vector<Gift> worn(int set)
    {
        std::vector<Gift> out;
        for (const Gift& g : opened(set))
            if (g.category >= 2 && gift(set, g).picture->isVisible()) out.push_back(g);
        return out;
    }

    // Opens the gift g next: the priority pass takes the heaviest closed gift.
    void openNext(Gift g)
    {
        gift(0, g).weight = 1000;
        game().f_gift_open();
        gift(0, g).weight = 70;
    }
};

TEST_F(GiftTest, BuildingOpensTheGroundAndTheDogOfBothSets)
{
    HelloWorld& g = game();
    EXPECT_EQ(g.m_gifts_to_show, 2);
    EXPECT_EQ(g.m_gift_serial, 5);
    EXPECT_EQ(g.m_gifts_to_open, 0);
    ASSERT_EQ(g.m_gifts.size(), 2u);
    for (int set = 0; set < 2; ++set) {
        int count = 0;
        for (const auto& cat : g.m_gifts[set])
            for (const auto& group : cat) count += static_cast<int>(group.size());
        EXPECT_EQ(count, 39) << "set " << set;
        EXPECT_EQ(opened(set), (std::vector<Gift>{{0, 0, 0}, {1, 0, 0}})) << "set " << set;
    }
    EXPECT_EQ(g.m_gift_opened, (std::vector<int>{1, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(g.m_gift_remaining,
              (std::vector<std::vector<int>>{{0}, {0}, {1}, {6, 6, 6}, {6, 6, 6}, {0}, {0}}));

    const engine::Size vis = director().visibleSize();
    struct Expect {
        SpriteRef base, dog;
        engine::Vec2 anchor;
        int set;
    };
    for (const Expect& e :
         {Expect{g.m_gift_base_wrong, g.m_gift_dog_wrong, {0.5386f, 0.4847f}, 0},
          Expect{g.m_gift_base_right, g.m_gift_dog_right, {0.504f, 0.5966f}, 1}}) {
        SCOPED_TRACE("set " + std::to_string(e.set));
        ASSERT_TRUE(e.base && e.dog);
        EXPECT_EQ(e.base.get(), gift(e.set, {0, 0, 0}).picture.get());
        EXPECT_EQ(e.dog.get(), gift(e.set, {1, 0, 0}).picture.get());
        for (const SpriteRef& p : {e.base, e.dog}) {
            EXPECT_EQ(p->parent(), &g);
            EXPECT_EQ(p->localZOrder(), 7510);
            EXPECT_FALSE(p->isVisible());
            EXPECT_EQ(p->anchorPoint(), e.anchor);
            const engine::Size cs = p->contentSize();
            EXPECT_FLOAT_EQ(p->scale(), std::min(vis.width / cs.width, vis.height / cs.height));
        }
    }
    // Where the dog stands: the answer screens place it by these.
    const float s = g.m_gift_dog_wrong->scale();
    const engine::Size w = g.m_gift_dog_wrong->contentSize();
    EXPECT_NEAR(g.m_gift_offset_wrong.x, s * w.width * (0.5386f - 0.5f), 1e-3);
    EXPECT_NEAR(g.m_gift_offset_wrong.y, s * w.height * 0.4847f, 1e-3);
    const float sr = g.m_gift_dog_right->scale();
    const engine::Size r = g.m_gift_dog_right->contentSize();
    EXPECT_NEAR(g.m_gift_offset_right.x, sr * r.width * (0.504f - 0.45f), 1e-3);
    EXPECT_NEAR(g.m_gift_offset_right.y, sr * r.height * 0.5966f - 1, 1e-3);
}

// The weights by month: the winter gift in December and January, the
// twelve group-2 gifts of categories 3 and 4 in February.
TEST_F(GiftTest, SeasonalWeightsFollowTheClocksMonth)
{
    struct Case {
        const char* month;
        int64_t clock;
        int winter, february;
    };
    for (const Case& c : {Case{"January", kJanuary, 200, 5}, Case{"February", kFebruary, 5, 200},
                          Case{"June", kJune, 5, 5}, Case{"December", kDecember, 200, 5}}) {
        SCOPED_TRACE(c.month);
        restartAt(c.clock);
        for (int set = 0; set < 2; ++set) {
            EXPECT_EQ(gift(set, {0, 0, 0}).weight, 200);
            EXPECT_EQ(gift(set, {1, 0, 0}).weight, 200);
            EXPECT_EQ(gift(set, {2, 0, 0}).weight, c.winter);
            for (int k : {3, 4})
                for (int i = 0; i < 6; ++i) {
                    EXPECT_EQ(gift(set, {k, 0, i}).weight, 70);
                    EXPECT_EQ(gift(set, {k, 1, i}).weight, 70);
                    EXPECT_EQ(gift(set, {k, 2, i}).weight, c.february);
                    EXPECT_EQ(gift(set, {k, 2, i}).group, 2);
                }
        }
    }
}

TEST_F(GiftTest, FebruaryOpensTheTwelveGroupTwoGiftsFirst)
{
    restartAt(kFebruary);
    HelloWorld& g = game();
    g.m_gifts_to_open = 6;
    for (int n = 0; n < 6; ++n) g.f_gift_open();
    EXPECT_EQ(g.m_gifts_to_open, 0);
    std::vector<Gift> want = {{0, 0, 0}, {1, 0, 0}};
    for (int k : {3, 4})
        for (int i = 0; i < 6; ++i) want.push_back({k, 2, i});
    EXPECT_EQ(opened(0), want);
    EXPECT_EQ(opened(1), want);
    EXPECT_EQ(g.m_gifts_to_show, 14);
    EXPECT_EQ(g.m_gift_remaining[3][2], 0);
    EXPECT_EQ(g.m_gift_remaining[4][2], 0);

    // Outside February a draw that hits them accepts them 5 times in 100
    // (70 for the others): with one such cell against one ordinary cell,
    // about 1 opening in 15 is of group 2.
    restartAt(kJune);
    HelloWorld& h = game();
    int group2 = 0;
    for (unsigned seed = 1; seed <= 150; ++seed) {
        for (auto& row : h.m_gift_remaining)
            for (int& n : row) n = 0;
        h.m_gift_remaining[3][0] = h.m_gift_remaining[3][2] = 6;
        std::srand(seed);
        h.f_gift_open();
        const std::vector<Gift> now = opened(0);
        ASSERT_EQ(now.size(), 4u) << "seed " << seed;
        if (now[2].group == 2) ++group2;
        // Closed again for the next seed.
        for (const Gift& o : {now[2], now[3]})
            for (int set = 0; set < 2; ++set) {
                gift(set, o).picture->removeFromParent();
                gift(set, o).picture.reset();
            }
        h.m_gift_opened[3] = h.m_gift_opened[4] = 0;
    }
    EXPECT_GE(group2, 3);
    EXPECT_LE(group2, 20);
}

// With every weight at 0 each draw is rejected: after 999 draws the gift of
// the last one opens anyway. Cells that are all open are never drawn.
TEST_F(GiftTest, AfterNineHundredNinetyNineRejectedDrawsTheLastStands)
{
    HelloWorld& g = game();
    for (auto& set : g.m_gifts)
        for (auto& cat : set)
            for (auto& group : cat)
                for (auto& gi : group) gi.weight = 0;
    for (auto& row : g.m_gift_remaining)
        for (int& n : row) n = 0;
    g.m_gift_remaining[4][1] = 6;

    const unsigned seed = 12345;
    std::srand(seed);
    int last = -1;
    for (int draw = 0; draw < 999; ++draw) {
        last = std::rand() % 6;
        std::rand();  // the acceptance draw
    }
    std::srand(seed);
    g.m_gifts_to_open = 3;
    g.f_gift_open();
    EXPECT_EQ(g.m_gifts_to_open, 2);
    const std::vector<Gift> now = opened(0);
    ASSERT_EQ(now.size(), 4u);  // ground, dog, the drawn gift and its partner
    EXPECT_EQ(now[3], (Gift{4, 1, last}));
    EXPECT_EQ(now[2].category, 3);
    EXPECT_EQ(now[2].group, 1);
    EXPECT_EQ(g.m_gift_remaining[4][1], 5);

    // Nothing left to draw: the openings still owed are dropped.
    g.m_gift_remaining[4][1] = 0;
    g.f_gift_open();
    EXPECT_EQ(g.m_gifts_to_open, 0);
    EXPECT_EQ(opened(0).size(), 4u);
}

TEST_F(GiftTest, CategoriesThreeAndFourOpenAPartnerOfTheSameGroup)
{
    HelloWorld& g = game();
    openNext({3, 0, 2});
    std::vector<Gift> now = opened(0);
    ASSERT_EQ(now.size(), 4u);
    EXPECT_EQ(now[2], (Gift{3, 0, 2}));
    EXPECT_EQ(now[3].category, 4);
    EXPECT_EQ(now[3].group, 0);
    EXPECT_EQ(opened(1), now);
    EXPECT_EQ(g.m_gift_remaining[3][0], 5);
    EXPECT_EQ(g.m_gift_remaining[4][0], 5);
    EXPECT_EQ(g.m_gift_opened[3], 1);
    EXPECT_EQ(g.m_gift_opened[4], 1);
    EXPECT_EQ(g.m_gifts_to_show, 4);
    // Serials in creation order, the partner after its gift; both sets stamped.
    EXPECT_EQ(gift(0, now[2]).serial, 5);
    EXPECT_EQ(gift(1, now[2]).serial, 6);
    EXPECT_EQ(gift(0, now[3]).serial, 7);
    EXPECT_EQ(gift(1, now[3]).serial, 8);
    // Accessories lie over the dog of their set, corner on corner.
    EXPECT_EQ(gift(0, now[2]).picture->parent(), g.m_gift_dog_wrong.get());
    EXPECT_EQ(gift(1, now[3]).picture->parent(), g.m_gift_dog_right.get());
    EXPECT_EQ(gift(1, now[3]).picture->localZOrder(), 4);
    EXPECT_EQ(gift(1, now[3]).picture->anchorPoint(), (engine::Vec2{0, 0}));

    // And the reverse.
    openNext({4, 1, 5});
    now = opened(0);
    ASSERT_EQ(now.size(), 6u);
    EXPECT_EQ(now[3].category, 3);
    EXPECT_EQ(now[3].group, 1);
    EXPECT_EQ(now[5], (Gift{4, 1, 5}));

    // No partner left in the group: the gift opens alone.
    for (int i = 0; i < 6; ++i) g.f_gift_create_pictures(4, 2, i);
    const size_t before = opened(0).size();
    openNext({3, 2, 0});
    EXPECT_EQ(opened(0).size(), before + 1);
    EXPECT_TRUE(gift(0, {3, 2, 0}).picture);
}

TEST_F(GiftTest, TheNewestGiftsAreWornOnceAsNew)
{
    HelloWorld& g = game();
    g.f_gifts_choose(1);
    EXPECT_EQ(g.m_gift_set, 1);
    EXPECT_TRUE(g.m_gift_dog_right->isVisible());
    EXPECT_TRUE(g.m_gift_base_right->isVisible());
    EXPECT_FALSE(g.m_gift_dog_wrong->isVisible());
    EXPECT_EQ(gift(0, {1, 0, 0}).serial, 0);  // shown as new in both sets
    EXPECT_EQ(gift(1, {1, 0, 0}).serial, 0);

    openNext({3, 1, 4});
    g.f_gifts_choose(1);
    std::vector<Gift> want = {{3, 1, 4}};
    for (const Gift& o : opened(1))
        if (o.category == 4) want.push_back(o);
    EXPECT_EQ(worn(1), want);
    EXPECT_TRUE(g.m_gift_dog_right->isVisible());
    EXPECT_TRUE(worn(0).empty());

    g.f_gifts_hide_all();
    EXPECT_TRUE(worn(1).empty());
    EXPECT_FALSE(g.m_gift_dog_right->isVisible());
    g.m_gift_set = 7;  // any value other than 0 means set 1
    g.f_gifts_choose(0);
    EXPECT_EQ(g.m_gift_set, 0);
    EXPECT_TRUE(g.m_gift_dog_wrong->isVisible());
}

// A category-4 gift is worn only with a category-3 gift of its group; when
// none of the worn group can be shown, the category-3 gift comes off again.
TEST_F(GiftTest, CategoryFourIsNeverWornAlone)
{
    HelloWorld& g = game();
    for (const Gift& o :
         {Gift{3, 0, 1}, Gift{4, 0, 3}, Gift{3, 1, 0}, Gift{4, 1, 2}, Gift{2, 0, 0}})
        g.f_gift_create_pictures(o.category, o.group, o.item);
    g.f_gifts_choose(1);  // wears the newest once
    int pairs = 0, none = 0, winter = 0;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::srand(seed);
        g.f_gifts_choose(seed % 2);
        std::vector<Gift> three, four;
        for (const Gift& w : worn(seed % 2)) {
            if (w.category == 3) three.push_back(w);
            if (w.category == 4) four.push_back(w);
            if (w.category == 2) ++winter;
        }
        ASSERT_EQ(three.size(), four.size()) << "seed " << seed;
        ASSERT_LE(three.size(), 1u) << "seed " << seed;
        if (three.empty()) {
            ++none;
            continue;
        }
        EXPECT_EQ(three[0].group, four[0].group) << "seed " << seed;
        ++pairs;
    }
    EXPECT_GT(pairs, 20);
    EXPECT_GT(none, 20);
    EXPECT_GT(winter, 20);

    // Only a category-4 gift of another group: the category-3 gift comes off.
    restartAt(kJanuary);
    HelloWorld& h = game();
    h.f_gift_create_pictures(3, 0, 0);
    h.f_gift_create_pictures(4, 1, 0);
    h.f_gifts_choose(1);
    h.f_gifts_choose(0);
    for (unsigned seed = 1; seed <= 100; ++seed) {
        std::srand(seed);
        h.f_gifts_choose(1);
        ASSERT_TRUE(worn(1).empty()) << "seed " << seed;
    }
}

// A picture that cannot be loaded leaves its gift unopened in that set
// only; the draw does not keep coming back to it.
TEST_F(GiftTest, AMissingPictureLeavesTheGiftUnopenedInItsSet)
{
    restartAt(kJanuary, resourceRootWithout({"g/0/3/1/2.png"}));
    HelloWorld& g = game();
    openNext({3, 1, 2});
    EXPECT_FALSE(gift(0, {3, 1, 2}).picture);
    EXPECT_TRUE(gift(1, {3, 1, 2}).picture);
    EXPECT_EQ(g.m_gift_opened[3], 0);  // counted on set 0
    EXPECT_EQ(g.m_gift_remaining[3][1], 5);
    EXPECT_EQ(g.m_gift_opened[4], 1);  // its partner opened in both sets
    const int show = g.m_gifts_to_show;

    gift(0, {3, 1, 2}).weight = 1000;
    g.f_gift_open();
    EXPECT_FALSE(gift(0, {3, 1, 2}).picture);
    EXPECT_GT(g.m_gifts_to_show, show);  // another gift opened
    g.f_gifts_choose(0);
    g.f_gifts_choose(1);

    // Without any gift pictures nothing opens and nothing breaks.
    restartAt(kJanuary, resourceRootWithout({"g"}));
    HelloWorld& h = game();
    EXPECT_FALSE(h.m_gift_dog_right);
    EXPECT_FALSE(h.m_gift_base_wrong);
    EXPECT_EQ(h.m_gifts_to_show, 0);
    h.m_gifts_to_open = 2;
    h.f_gift_open();
    h.f_gifts_choose(1);
    h.f_gifts_hide_all();
    EXPECT_EQ(h.m_gifts_to_open, 1);
    EXPECT_TRUE(opened(0).empty());
    EXPECT_TRUE(frames(3));
}

// What a child sees on the answer screens: the right-answer dog of set 1
// with the gift that just opened, the wrong-answer dog of set 0.
TEST_F(GiftTest, AnswerScreensShowTheDogOfTheirSetWithItsGifts)
{
    ASSERT_TRUE(runStartUp());
    HelloWorld& g = game();
    g.m_gifts_to_open = 1;
    tap("m_btn_digit[" + std::to_string(g.m_right_answer) + "]");
    ASSERT_TRUE(runUntil([&] { return g.m_anim_step == 10098; }, 3000));
    ASSERT_TRUE(waitMs(1200));  // slid in
    EXPECT_EQ(g.m_gifts_to_open, 0);
    EXPECT_TRUE(shown("m_gift_dog_right"));
    EXPECT_TRUE(shown("m_gift_base_right"));
    EXPECT_FALSE(shown("m_gift_dog_wrong"));
    // January: the winter gift opens first and is worn as new.
    EXPECT_EQ(worn(1), (std::vector<Gift>{{2, 0, 0}}));
    SpriteRef hat = gift(1, {2, 0, 0}).picture;
    ASSERT_TRUE(hat);
    EXPECT_TRUE(hat->isVisibleInTree());

    // On screen: the dog, and the gift over it.
    const engine::Image dressed = captureFrame();
    hat->setVisible(false);
    const engine::Image bare = captureFrame();
    g.m_gift_dog_right->setVisible(false);
    g.m_gift_base_right->setVisible(false);
    const engine::Image none = captureFrame();
    g.m_gift_dog_right->setVisible(true);
    g.m_gift_base_right->setVisible(true);
    hat->setVisible(true);
    auto differing = [](const engine::Image& a, const engine::Image& b) {
        int n = 0;
        for (int y = 0; y < a.height; y += 4)
            for (int x = 0; x < a.width; x += 4)
                if (a.at(x, y) != b.at(x, y)) ++n;
        return n;
    };
    const int cells = (dressed.width / 4) * (dressed.height / 4);
    EXPECT_GT(differing(bare, none), cells / 10);      // the dog and its ground
    EXPECT_GT(differing(dressed, bare), cells / 200);  // the gift

    // A tap closes the screen and takes the dog and its gifts away.
    tap(100, 100);
    ASSERT_TRUE(runUntil([&] { return g.m_anim_step == 0; }, 100));
    EXPECT_FALSE(g.m_gift_dog_right->isVisible());
    EXPECT_TRUE(worn(1).empty());

    // A wrong answer brings the dog of set 0.
    ASSERT_TRUE(frames(3));
    const int wrong = g.m_right_answer % 9 + 1;
    tap("m_btn_digit[" + std::to_string(wrong) + "]");
    ASSERT_TRUE(runUntil([&] { return g.m_anim_step == 10098; }, 3000));
    ASSERT_TRUE(waitMs(2200));  // risen
    EXPECT_TRUE(shown("m_gift_dog_wrong"));
    EXPECT_TRUE(shown("m_gift_base_wrong"));
    EXPECT_FALSE(shown("m_gift_dog_right"));
    EXPECT_TRUE(worn(1).empty());
    for (const Gift& w : worn(0)) EXPECT_TRUE(gift(0, w).picture->isVisibleInTree()) << w;
}
