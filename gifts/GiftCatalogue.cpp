// GiftCatalogue.cpp - the dog's gifts: building the catalogue, opening one
// gift at a time by weight (seasonal gifts first), and choosing which of the
// opened gifts the dog wears on an answer screen, newest first.
//
// The catalogue is [image set][category][group][item]; set 1 dresses the
// right-answer dog, set 0 the wrong-answer dog, and both open together.
// Category 0 is the ground picture, 1 the dog, 2 a seasonal gift, 3 and 4
// partner categories opened and worn in matching groups.
//
// A gift counts as opened once either set has its picture: a picture file
// that is missing from one set must not keep the draw coming back to it.
#include "game/HelloWorld.h"

#include "engine/Clock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr int kSets = 2;
constexpr int kMaxDraws = 999;
constexpr int kSceneZ = 7510;  // ground and dog pictures

// Where the ground and the dog stand on the picture, per image set.
constexpr engine::Vec2 kAnchor[kSets] = {{0.5386f, 0.4847f}, {0.504f, 0.5966f}};

struct Cell {
    int category = -1, group = -1, item = -1;
    bool valid() const { return category >= 0; }
};

// The month of the game's clock in local time, 0 = January.
int currentMonth()
{
    const std::time_t t = static_cast<std::time_t>(engine::Clock::nowMs() / 1000);
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0;
    return local.tm_mon;
}

}  // namespace

// ===== building ==============================================================
void HelloWorld::f_gifts_array_init()
{
    const int month = currentMonth();
    const bool winter = month == 11 || month == 0;
    const bool february = month == 1;

    const int categories = static_cast<int>(m_gift_remaining.size());
    m_gifts.assign(kSets, {});
    for (auto& set : m_gifts) {
        set.resize(categories);
        for (int k = 0; k < categories; ++k) {
            const auto& groups = m_gift_remaining[k];
            set[k].resize(groups.size());
            for (size_t g = 0; g < groups.size(); ++g)
                set[k][g].assign(std::max(groups[g], 0), Gift_Obj{});
        }
    }
    m_gift_opened.assign(categories, 0);

    for (auto& set : m_gifts)
        for (int k = 0; k < categories; ++k)
            for (size_t g = 0; g < set[k].size(); ++g)
                for (Gift_Obj& gift : set[k][g]) {
                    gift.group = static_cast<int>(g);
                    if ((k == 0 || k == 1) && g == 0)
                        gift.weight = 200;
                    else if (k == 2 && g == 0)
                        gift.weight = winter ? 200 : 5;
                    else if ((k == 3 || k == 4) && g == 2)
                        gift.weight = february ? 200 : 5;
                }

    // The ground picture and the dog.
    f_gift_open();
    f_gift_open();
}

// ===== opening ===============================================================
bool HelloWorld::f_gift_is_opened(int category, int group, int item) const
{
    for (const auto& set : m_gifts)
        if (set[category][group][item].picture) return true;
    return false;
}

bool HelloWorld::f_gift_create_pictures(int category, int group, int item)
{
    const engine::Size vis = gp_director ? gp_director->visibleSize() : contentSize();
    bool created = false;
    for (int s = 0; s < kSets; ++s) {
        Gift_Obj& gift = m_gifts[s][category][group][item];
        if (gift.picture) continue;
        char name[88];
        std::snprintf(name, sizeof name, "g/%d/%d/%d/%d.png", s, category, group, item);
        SpriteRef picture = engine::Sprite::create(name);
        if (!picture) continue;
        created = true;
        if (s == 0) ++m_gift_opened[category];
        const bool first = group == 0 && item == 0;
        if (first && category == 0) (s == 1 ? m_gift_base_right : m_gift_base_wrong) = picture;
        if (first && category == 1) (s == 1 ? m_gift_dog_right : m_gift_dog_wrong) = picture;
        gift.picture = picture;
        gift.serial = m_gift_serial++;
        picture->setVisible(false);

        if (category >= 2) {
            // Accessories are drawn over the dog picture of their set, corner on corner.
            picture->setAnchorPoint({0, 0});
            const SpriteRef& dog = s == 1 ? m_gift_dog_right : m_gift_dog_wrong;
            if (dog) dog->addChild(picture, category);
            continue;
        }
        const engine::Size size = picture->contentSize();
        const float scale = size.width > 0 && size.height > 0
                                ? std::min(vis.width / size.width, vis.height / size.height)
                                : 1.0f;
        const engine::Vec2 a = kAnchor[s];
        picture->setScale(scale);
        picture->setAnchorPoint(a);
        addChild(picture, kSceneZ);
        if (category == 1 && first) {
            if (s == 0)
                m_gift_offset_wrong = {scale * size.width * (a.x - 0.5f),
                                       scale * size.height * a.y};
            else
                m_gift_offset_right = {scale * size.width * (a.x - 0.45f),
                                       scale * size.height * a.y - 1};
        }
    }
    // Counted once, however many of its pictures could be loaded.
    if (created && m_gift_remaining[category][group] >= 1) {
        --m_gift_remaining[category][group];
        ++m_gifts_to_show;
    }
    return created;
}

void HelloWorld::f_gift_open()
{
    if (m_gifts_to_open > 0) --m_gifts_to_open;
    if (m_gifts.size() != kSets || m_gift_remaining.size() < 2) return;
    const auto& catalogue = m_gifts[0];

    Cell chosen;
    if (!f_gift_is_opened(0, 0, 0)) {
        chosen = {0, 0, 0};
    } else if (!f_gift_is_opened(1, 0, 0)) {
        chosen = {1, 0, 0};
    } else {
        int total = 0;
        for (const auto& row : m_gift_remaining)
            for (int n : row) total += std::max(n, 0);
        if (total == 0) {
            m_gifts_to_open = 0;  // everything is open
            return;
        }

        // Gifts of great weight (the season's) open first, in catalogue order.
        int best = 99;
        for (size_t k = 0; k < catalogue.size(); ++k)
            for (size_t g = 0; g < catalogue[k].size(); ++g)
                for (size_t i = 0; i < catalogue[k][g].size(); ++i)
                    if (catalogue[k][g][i].weight > best &&
                        !f_gift_is_opened(static_cast<int>(k), static_cast<int>(g),
                                          static_cast<int>(i))) {
                        best = catalogue[k][g][i].weight;
                        chosen = {static_cast<int>(k), static_cast<int>(g), static_cast<int>(i)};
                    }

        if (!chosen.valid()) {
            // A draw hits a cell by its count of closed gifts and is accepted
            // by the weight of one of its items; the last draw stands.
            int category = -1, group = -1, r = 0;
            for (int draw = 0; draw < kMaxDraws; ++draw) {
                const int u = std::rand() % total;
                int start = 0;
                for (size_t k = 0; k < m_gift_remaining.size() && category < 0; ++k)
                    for (size_t g = 0; g < m_gift_remaining[k].size(); ++g) {
                        const int n = std::max(m_gift_remaining[k][g], 0);
                        if (u < start + n) {
                            category = static_cast<int>(k);
                            group = static_cast<int>(g);
                            r = u - start;
                            break;
                        }
                        start += n;
                    }
                const auto& items = catalogue[category][group];
                const int weight = r < static_cast<int>(items.size()) ? items[r].weight : 0;
                if (std::rand() % 100 < weight || draw == kMaxDraws - 1) break;
                category = -1;
            }
            if (category < 0) return;
            // The r-th closed item of that cell.
            const int items = static_cast<int>(catalogue[category][group].size());
            for (int i = 0, closed = 0; i < items; ++i) {
                if (f_gift_is_opened(category, group, i)) continue;
                if (closed++ == r) {
                    chosen = {category, group, i};
                    break;
                }
            }
        }
    }
    if (!chosen.valid() || f_gift_is_opened(chosen.category, chosen.group, chosen.item)) return;
    if (!f_gift_create_pictures(chosen.category, chosen.group, chosen.item)) return;

    // A gift of category 3 or 4 brings a closed partner of the same group.
    if (chosen.category != 3 && chosen.category != 4) return;
    const int partner = 7 - chosen.category;
    if (partner >= static_cast<int>(catalogue.size()) ||
        chosen.group >= static_cast<int>(catalogue[partner].size()))
        return;
    std::vector<int> free_items;
    for (int i = 0; i < static_cast<int>(catalogue[partner][chosen.group].size()); ++i)
        if (!f_gift_is_opened(partner, chosen.group, i)) free_items.push_back(i);
    if (free_items.empty()) return;
    const int pick = free_items[std::rand() % static_cast<int>(free_items.size())];
    f_gift_create_pictures(partner, chosen.group, pick);
}

// ===== wearing ===============================================================
void HelloWorld::f_gifts_choose(int which)
{
    m_gift_set = which != 0 ? 1 : 0;
    f_gifts_hide_all();
    if (m_gifts.size() != kSets) return;
    auto& set = m_gifts[m_gift_set];
    auto& other = m_gifts[1 - m_gift_set];

    int worn_group = -1;  // the group worn from category 3
    for (int k = 0; k < static_cast<int>(set.size()); ++k) {
        auto& groups = set[k];
        const int opened = k < static_cast<int>(m_gift_opened.size()) ? m_gift_opened[k] : 0;
        bool shown = false;
        auto wear = [&](int g, int i) {
            Gift_Obj& gift = groups[g][i];
            gift.picture->setVisible(true);
            shown = true;
            if (k == 3) worn_group = g;
        };

        // The newest gift, shown once as new.
        int newest = 0, ng = -1, ni = -1;
        for (int g = 0; g < static_cast<int>(groups.size()); ++g)
            for (int i = 0; i < static_cast<int>(groups[g].size()); ++i)
                if (groups[g][i].picture && groups[g][i].serial > newest) {
                    newest = groups[g][i].serial;
                    ng = g;
                    ni = i;
                }

        if (k == 4 && worn_group < 0) {
            // Category 4 is worn only with category 3.
        } else if (newest > 0) {
            groups[ng][ni].serial = 0;
            other[k][ng][ni].serial = 0;
            wear(ng, ni);
        } else if (k <= 1) {
            // The ground and the dog, whenever they are open.
            if (!groups.empty() && !groups[0].empty() && groups[0][0].picture) wear(0, 0);
        } else if (opened > 0 && std::rand() % (opened + 1) != 0 &&
                   (k != 4 || worn_group < static_cast<int>(groups.size()))) {
            // One of the opened gifts at random; items without a picture
            // are stepped over.
            int r = std::rand() % opened;
            int index = 0;
            bool done = false;
            for (int g = 0; g < static_cast<int>(groups.size()) && !done; ++g)
                for (int i = 0; i < static_cast<int>(groups[g].size()); ++i, ++index) {
                    if (!groups[g][i].picture) {
                        ++r;
                        continue;
                    }
                    if (index != r) continue;
                    if (worn_group == -1 || g == worn_group) wear(g, i);
                    done = true;
                    break;
                }
        }

        if (k == 4) {
            // Without its partner the category-3 gift comes off again.
            if (!shown && worn_group >= 0 && worn_group < static_cast<int>(set[3].size()))
                for (Gift_Obj& gift : set[3][worn_group])
                    if (gift.picture) gift.picture->setVisible(false);
            worn_group = -1;
        }
    }
}

void HelloWorld::f_gifts_hide_all()
{
    m_gift_set = m_gift_set != 0 ? 1 : 0;
    if (m_gift_set >= static_cast<int>(m_gifts.size())) return;
    for (auto& groups : m_gifts[m_gift_set])
        for (auto& items : groups)
            for (Gift_Obj& gift : items)
                if (gift.picture && gift.picture->isVisible()) gift.picture->setVisible(false);
}
