// StatsScreen.cpp - the statistics screen: its permanent elements, built a
// piece per quiet idle frame; the lines of one opening with their texts,
// icons and layout; the opening and closing animation; the group slide.
//
// Lines read value / count = ratio. Two total lines come first, then one
// group per mode and exercise kind with outcomes: the group's first line
// (right answers of all), then its time lines (all, right, wrong, tip,
// abandoned), each line made only when its count is not 0. A shut group
// shows 1.5 lines; the groups below it move up over its hidden lines.
#include "game/HelloWorld.h"

#include "ads/Plugins.h"  // the banner when the screen closes
#include "engine/Clock.h"
#include "progress/Command.h"
#include "scene/SceneNodes.h"
#include "stats/Statistics.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// With G groups the nodes 0 to G are shown, the last one carrying only the closing band, so ten
// groups need eleven of these.
constexpr int kGroupNodes = 12;
constexpr int kRows = 10;
constexpr const char* kFont = "Arial Bold";
constexpr float kFontSize = 50;
constexpr Color3B kCellColour{0, 0, 0};
constexpr Color3B kTitleColour{211, 149, 87};
constexpr int kBandLines = 10;  // the empty band that closes the list
constexpr int kBackZ = 1;       // the background under the scroll view

enum LineType { kFirstTotal = 0, kSecondTotal = 1, kGroupFirst = 2, kOtherLine = 3 };

// Formats into a buffer of 998 characters.
std::string __printf(const char* format, ...)
{
    char text[998];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// "h:mm:ss.t" from an hour on, "m:ss.t" from a minute on, else "s.t".
std::string duration(int64_t ms)
{
    // Every division cuts instead of rounding: 83456 ms gives m = 1, s = 23, t = 4, so "1:23.4",
    // and 3725678 ms gives "1:02:05.6".
    const int h = static_cast<int>(ms / 3600000);
    const int m = static_cast<int>(ms / 60000 % 60);
    const int s = static_cast<int>(ms / 1000 % 60);
    const int t = static_cast<int>(ms % 1000 / 100);
    if (ms >= 3600000 || ms <= -3600000) return __printf("%d:%02d:%02d.%01d", h, m, s, t);
    if (m != 0) return __printf("%d:%02d.%01d", m, s, t);
    return __printf("%d.%01d", s, t);
}

// The record's cells wrap like the record itself.
int32_t wrappingSum(const int32_t* cells, int n)
{
    uint32_t sum = 0;
    for (int i = 0; i < n; ++i) sum += static_cast<uint32_t>(cells[i]);
    return static_cast<int32_t>(sum);
}

engine::Size visibleSize()
{
    engine::Director* d = gp_director ? gp_director : engine::Director::getInstance();
    return d ? d->visibleSize() : engine::Size{};
}

void setShown(engine::Node* n, bool shown)
{
    if (n) n->setVisible(shown);
}

// Stretches a sprite's image over w x h points.
void stretch(engine::Node* n, float w, float h)
{
    if (!n) return;
    const engine::Size cs = n->contentSize();
    // The scale replaces the earlier one, so stretching again after a size change does not add up.
    // An image without width or height gets scale 0 instead of a division by zero.
    n->setScale(cs.width > 0 ? w / cs.width : 0.0f, cs.height > 0 ? h / cs.height : 0.0f);
}

// Points kept below the scroll view, for the buttons under the list.
int32_t bottomOffset(const HelloWorld& g)
{
    // Cut to whole points, so f_fit_Statistics_to_screen can compare it exactly with the stored
    // bottom_offset.
    return static_cast<int32_t>(g.m_field_origin.y + 2 * g.m_unit);
}

// Counts the current scale, so the layout must call setScale before it measures a column with
// this.
float widthOf(const LabelRef& l) { return l ? l->contentSize().width * l->scaleX() : 0.0f; }

LabelRef makeCell(const std::string& text, Color3B colour, engine::Node* parent, int z)
{
    LabelRef l = engine::Label::createWithSystemFont(text, kFont, kFontSize);
    if (!l) return l;
    l->setColor(colour);
    l->setOpacity(255);
    if (parent) parent->addChild(l, z);
    return l;
}

// One line of a statistics row: which cells it reads and how it looks.
struct RowLine {
    // Columns of a m_stats_table row: 0 is the time of all outcomes and 1 to 4 the time of each, 5
    // is the count of all and 6 to 9 the count of each. {2, 7} is thus the time and count of wrong
    // answers.
    int value_col, count_col;
    bool percent;
    const char *icon_a, *icon_b, *icon_c;  // icon_c null: the mode icon
    const char* stem;
};
// The first two lines divide by column 5, which is not 0 in a row that gets a group, so they are
// there even when others are skipped. The slide relies on this: it looks for stems from the third
// line on.
constexpr RowLine kRowLines[6] = {
    {6, 5, true, "v.png", "touch4.png", nullptr, nullptr},
    {0, 5, false, "clock.png", "touch4.png", "clock.png", nullptr},
    {1, 6, false, "clock.png", "v.png", "clock.png", "stalk_green.png"},
    {2, 7, false, "clock.png", "x.png", "clock.png", "stalk_red.png"},
    {3, 8, false, "clock.png", "tip.png", "clock.png", "stalk_blue.png"},
    {4, 9, false, "clock.png", "icon_new.png", "clock.png", "stalk_yellow.png"},
};

// Adds line number st.line_count under parent unless count is 0; false then.
bool addLine(Statistics& st, engine::Node* parent, LineType type, int32_t value, int32_t count,
             bool percent, const char* title, const char* a, const char* b, const char* c,
             const char* stem)
{
    const int i = st.line_count;
    // A count of 0 must stop here, before the divisions below. A skipped line takes no index, so
    // the lines stay without gaps.
    if (count == 0 || i >= Statistics::kMaxLines) return false;
    const int z = 10 * (i + 1);
    std::string value_text, ratio_text;
    if (percent) {
        value_text = __printf("%d", value);
        // 7 right of 8 reads "7 / 8 = 87.5%"; a time line with 90000 ms over 4 exercises reads
        // "1:30.0 / 4 = 22.5".
        ratio_text =
            __printf("%.1f%%", static_cast<float>(value) / static_cast<float>(count) * 100);
    } else {
        value_text = duration(value);
        ratio_text = duration(static_cast<int64_t>(value) / count);
    }
    st.value_labels[i] = makeCell(value_text, kCellColour, parent, z);
    st.slash_labels[i] = makeCell(" / ", kCellColour, parent, z);
    st.count_labels[i] = makeCell(__printf("%d", count), kCellColour, parent, z);
    st.equals_labels[i] = makeCell(" = ", kCellColour, parent, z);
    st.ratio_labels[i] = makeCell(ratio_text, kCellColour, parent, z);
    if (title) st.title_labels[i] = makeCell(title, kTitleColour, parent, z);
    const char* icons[3] = {a, b, c};
    for (int k = 0; k < 3; ++k)
        if (icons[k]) st.icons[i][k] = scene::makeSprite(icons[k], parent, z, 1.0f);
    if (stem) {
        st.stems[i] = engine::Sprite::createNineSlice(stem);
        if (st.stems[i]) {
            // Anchored at the middle of its top edge, so the slide can lengthen the stem downwards
            // without moving its top.
            st.stems[i]->setAnchorPoint({0.5f, 1.0f});
            parent->addChild(st.stems[i], z);
        }
    }
    st.line_types[i] = type;
    st.line_count = i + 1;
    return true;
}

// The gate sits in the bottom bar, between the clear and the close button,
// a little smaller than they are.
void placeGate(progress::Gate& gate, const engine::Node* clear, const engine::Node* close)
{
    if (!clear || !close) return;
    const Vec2 a = clear->position(), b = close->position();
    const float side = 0.6f * clear->contentSize().height * clear->scaleY();
    gate.place({(a.x + b.x) / 2, (a.y + b.y) / 2}, side);
}

}  // namespace

// ===== permanent elements ====================================================
int HelloWorld::f_create_Statistics_permanent_elements()
{
    // The stage is a threshold: each piece has the lowest stage at which it may be made, and
    // pieces that exist are skipped. Repeated calls therefore carry on where the last one stopped,
    // also after a failure (-1 or -2).
    const int stage = m_stats_build_stage;
    // Stands before the early return, so size changes are still handled once everything is built.
    f_fit_Statistics_to_screen();  // after a size change
    if (stage > 98) return 0;
    const engine::Size vs = visibleSize();

    if (!m_stats_root) {
        NodeRef root = engine::Node::create();
        if (!root) return -1;
        root->setVisible(false);
        addChild(root, 6000);
        m_stats_root = root;
        if (SpriteRef back = engine::Sprite::createWithTexture(m_tex_stats_back)) {
            root->addChild(back, kBackZ);
            // Four screens wide and high around the centre, it reaches 1.5 screens past each edge.
            stretch(back.get(), 4 * vs.width, 4 * vs.height);
            back->setPosition(vs.width / 2, vs.height / 2);
        }
    }
    if (stage >= 1 && !m_stats_scroll) {
        ScrollViewRef scroll = engine::ScrollView::create();
        if (!scroll) return -1;
        m_stats_root->addChild(scroll, 10);
        m_stats_scroll = scroll;
    }
    if (!m_stats_scroll) return 0;

    // The nodes form a chain: node 0 hangs in the scroll view and each later one in the node
    // before it. Moving node k thus carries all groups after it along, which is what the slide
    // builds on.
    for (int k = 0; k < kGroupNodes && stage >= k + 2; ++k) {
        if (m_stats_group_nodes[k]) continue;
        NodeRef node = engine::Node::create();
        if (!node) return -2;
        if (k == 0)
            m_stats_scroll->addChild(node, 100);
        else
            m_stats_group_nodes[k - 1]->addChild(node, 100 + 100 * k);
        m_stats_group_nodes[k] = node;
    }
    // Backs (solid) and covers (gradient) of nodes 1..11, each when its
    // texture exists.
    const struct {
        TextureRef* texture;
        SpriteRef* sprites;
        int first_stage, z;
    } decorations[] = {{&m_tex_stats_back, m_stats_group_backs, 13, 1},
                       {&m_tex_gradient, m_stats_group_covers, 25, 2}};
    // Node 0 has neither back nor cover, so sprite k - 1 belongs to node k. Backs start at stage
    // 14, covers at stage 26.
    for (const auto& d : decorations) {
        for (int k = 1; k < kGroupNodes && *d.texture; ++k) {
            engine::Node* node = m_stats_group_nodes[k].get();
            if (!node || stage < k + d.first_stage || d.sprites[k - 1]) continue;
            SpriteRef s = engine::Sprite::createWithTexture(*d.texture);
            if (!s) return -2;
            node->addChild(s, d.z);
            d.sprites[k - 1] = s;
        }
    }
    for (int k = 0; k < kGroupNodes; ++k) {
        engine::Node* node = m_stats_group_nodes[k].get();
        if (!node || stage < k + 37 || m_stats_group_pods[k]) continue;
        m_stats_group_pods[k] = scene::makeSprite("stat_pod_3.png", node, 3, 1.0f);
        if (!m_stats_group_pods[k]) return -2;
    }
    for (int k = 0; k < kGroupNodes; ++k) {
        engine::Node* node = m_stats_group_nodes[k].get();
        if (!node || stage < k + 49 || m_stats_group_buttons[k]) continue;
        // The z lies above the lines (740 at most) and above the next node in the chain (1200 at
        // most), so the button is on top within its group.
        ButtonRef button = scene::makeButton(*this, "sm_u.png", "sm_s3.png", node, 600000, 1.0f);
        if (!button) return -2;
        // The slide changes the button's content size in each frame; nine-slice scaling keeps its
        // corners from being stretched with it.
        button->setScale9Enabled(true);
        m_stats_group_buttons[k] = button;
    }

    // Backs and covers count as missing only when their texture exists; otherwise a null texture
    // would keep the stage from ever reaching 99.
    bool complete = true;
    for (int k = 0; k < kGroupNodes; ++k) {
        complete =
            complete && m_stats_group_nodes[k] && m_stats_group_pods[k] && m_stats_group_buttons[k];
        if (k == 0) continue;
        complete = complete && (m_stats_group_backs[k - 1] || !m_tex_stats_back) &&
                   (m_stats_group_covers[k - 1] || !m_tex_gradient);
    }
    if (complete) m_stats_build_stage = 99;
    return 0;
}

// After a size change the background covers the new screen, and an open
// screen lays its lines out again for the new width, groups open or shut as
// they were.
void HelloWorld::f_fit_Statistics_to_screen()
{
    if (!m_stats_root) return;
    const engine::Size vs = visibleSize();
    // The background is not kept in a member but found by its z, so no other child of the root may
    // use kBackZ.
    for (const auto& child : m_stats_root->children())
        if (child->localZOrder() == kBackZ && child.get() != m_stats_scroll.get()) {
            stretch(child.get(), 4 * vs.width, 4 * vs.height);
            child->setPosition(vs.width / 2, vs.height / 2);
        }
    Statistics* st = m_p_statistics;
    if (!st || !m_stats_scroll || st->line_count == 0) return;
    // With width and offset unchanged there is nothing to lay out, which keeps repeated calls
    // cheap.
    if (m_stats_scroll->contentSize().width == vs.width && st->bottom_offset == bottomOffset(*this))
        return;
    st->bottom_offset = bottomOffset(*this);
    m_stats_scroll->setContentSize(
        {vs.width, std::max(0.0f, vs.height - static_cast<float>(st->bottom_offset))});
    m_stats_scroll->setPosition(0, static_cast<float>(st->bottom_offset));
    f_Statistics_layout();
}

// ===== opening and closing ===================================================
void HelloWorld::f_btn_Stats_selected()
{
    f_hide_play_controls();
    // m_stats_state is 0 hidden, -2 opening, 1 open and -1 closing. The 1 set here turns into -2
    // when f_prepare_Statistics makes its object, and goes back to 0 when that fails.
    if (m_stats_state == 0) {
        m_stats_state = 1;
        f_playSound(7010);
        if (f_prepare_Statistics() != 0) m_stats_state = 0;
        return;
    }
    f_playSound(7020);
    // Only starts the closing: f_redraw_Statistic_Node shrinks the screen during the step and
    // deletes the Statistics object at its end.
    m_stats_state = -1;
    f_new_anim_time(700);
    plugin::AdPlugin& ads = plugin::AdPlugin::instance();
    if (m_bl_banner_on)
        ads.show("home");
    else
        ads.hide("home");
    setShown(m_ad_area.get(), m_bl_banner_on != 0);
}

int HelloWorld::f_prepare_Statistics()
{
    // 1. Row sums and totals; nothing timed, nothing to show.
    for (int32_t* row : m_stats_table) {
        // Both sums are rebuilt from the four outcomes, so the "all" cells agree with the lines
        // below them: counts 5, 2, 1, 0 give 8.
        row[5] = wrappingSum(row + 6, 4);
        row[0] = wrappingSum(row + 1, 4);
    }
    int32_t col0[kRows], col5[kRows], col6[kRows];
    for (int r = 0; r < kRows; ++r) {
        // wrappingSum needs neighbouring cells, but the table lies row by row, so three columns
        // are copied out first.
        col0[r] = m_stats_table[r][0];
        col5[r] = m_stats_table[r][5];
        col6[r] = m_stats_table[r][6];
    }
    m_stats_total_time = wrappingSum(col0, kRows);
    m_stats_total_count = wrappingSum(col5, kRows);
    m_stats_total_right = wrappingSum(col6, kRows);
    // Leaves before anything is built or allocated; the caller then sets the state back to 0.
    if (m_stats_total_time == 0) return -1;

    // 2. Opened before the idle frames built everything: build the rest now.
    if (m_stats_build_stage < 95) {
        // 90 is above the highest threshold (60, the last button), so one call builds all that is
        // missing. It is also below 95, so if a piece fails, the next opening tries again.
        m_stats_build_stage = 90;
        f_create_Statistics_permanent_elements();
    }
    if (!m_stats_root || !m_stats_scroll) return -1;

    // 3. The object of this opening; the scroll view above the bottom buttons.
    const engine::Size vs = visibleSize();
    if (!m_p_statistics) {
        // Owned through a raw pointer until f_redraw_Statistic_Node deletes it at the end of the
        // closing.
        m_p_statistics = new Statistics();
        m_stats_state = -2;
        Statistics& st = *m_p_statistics;
        st.bottom_offset = bottomOffset(*this);
        m_stats_scroll->setContentSize(
            {vs.width, std::max(0.0f, vs.height - static_cast<float>(st.bottom_offset))});
        m_stats_scroll->setPosition(0, static_cast<float>(st.bottom_offset));
    } else {
        // An object that still exists keeps its gate and only loses its lines, since addLine would
        // overwrite the references to nodes still in the scene.
        m_p_statistics->removeLines();
    }
    Statistics& st = *m_p_statistics;

    // 4. Counters and the credits panel.
    st.group_count = 0;
    st.line_count = 0;
    f_prepare_creators_info();

    // 5. The lines.
    engine::Node* content = m_stats_scroll->innerContainer();
    // The total lines go straight into the scroll content, not into a group node, so the slide
    // does not move them.
    addLine(st, content, kFirstTotal, m_stats_total_right, m_stats_total_count, true, nullptr,
            "v.png", "touch4.png", nullptr, nullptr);
    addLine(st, content, kSecondTotal, m_stats_total_time, m_stats_total_count, false, nullptr,
            "clock.png", "touch4.png", "clock.png", nullptr);
    int g = -1, first = 0;
    for (int r = 0; r < kRows && g + 1 < Statistics::kMaxGroups; ++r) {
        const int32_t* row = m_stats_table[r];
        // Rows without outcomes use up no group number, so g has no gaps while r still tells mode
        // and kind.
        if (row[5] == 0) continue;
        if (g >= 0) st.group_line_count[g + 1] = st.line_count - first;
        ++g;
        first = st.line_count;
        st.group_first_line[g] = first;
        st.group_open[g] = 0;
        engine::Node* parent = m_stats_group_nodes[g] ? m_stats_group_nodes[g].get() : content;
        // r is kind + 2 * mode: row 5 gives "mode2.png" and, being odd, the title "a+b=  ".
        const std::string mode_icon = __printf("mode%d.png", r / 2);
        for (int e = 0; e < 6; ++e) {
            const RowLine& l = kRowLines[e];
            addLine(st, parent, e == 0 ? kGroupFirst : kOtherLine, row[l.value_col],
                    row[l.count_col], l.percent,
                    e == 0 ? (r % 2 == 0 ? "b=  " : "a+b=  ") : nullptr, l.icon_a, l.icon_b,
                    l.icon_c ? l.icon_c : mode_icon.c_str(), l.stem);
        }
    }
    if (g >= 0) st.group_line_count[g + 1] = st.line_count - first;
    st.group_count = g + 1;

    // The parents' report, behind a three-second hold.
    if (!st.gate)
        st.gate = progress::Gate::create(m_stats_root.get(), 20,
                                         [] { progress::openReportPageOfGame(); });

    // 6. Layout, then the opening step.
    f_Statistics_layout();
    // Needs the inner size that the layout has just set. The root is shown only after that, so no
    // unplaced line is seen.
    m_stats_scroll->scrollToPercent(0);
    m_stats_root->setVisible(true);
    f_new_anim_time(1000);
    return 0;
}

// ===== layout ================================================================
void HelloWorld::f_Statistics_layout()
{
    // Both callers make sure that the object and the scroll view exist; neither is checked here.
    Statistics& st = *m_p_statistics;
    const engine::Size vs = visibleSize();
    const float W = vs.width;
    const int N = st.line_count, G = st.group_count;

    // 1. Scale from the widest line.
    float wmax = 0, h0 = 0;
    for (int i = 0; i < N; ++i) {
        const LabelRef* cells[] = {&st.value_labels[i],  &st.slash_labels[i], &st.count_labels[i],
                                   &st.equals_labels[i], &st.ratio_labels[i], &st.title_labels[i]};
        const float vh = st.value_labels[i] ? st.value_labels[i]->contentSize().height : 0.0f;
        // Five line heights are added to the text for the gaps and icons, which grow with the same
        // scale.
        float w = 5 * vh;
        for (const LabelRef* c : cells)
            if (*c) w += (*c)->contentSize().width;
        if (w > wmax) {
            wmax = w;
            h0 = vh;
        }
    }
    // The widest line takes 90% of the screen: W = 1000 and wmax = 1200 give s = 0.75, and a label
    // height of 56 then gives L = 42.
    const float s = wmax > 0 ? 0.9f * W / wmax : 9.0f;
    // A start time of 1 marks credits that wait for the opening to end; f_redraw_Statistic_Node
    // then puts the real time there.
    if (m_credits_start_ms == 1) f_prepare_creator_font_sz();

    // 2. Line height and the scrolled size.
    const int L = static_cast<int>(s * h0);
    const float Lf = static_cast<float>(L);
    st.line_height = L;
    // One slot per line, one empty slot before each group and two more for the margins. With 7
    // lines and 1 group there are 10: the totals sit at 9 and 8, slot 7 stays empty and the group
    // fills 6 down to 2.
    const int slots = N + G + 2;
    m_stats_scroll->setInnerContainerSize({W, static_cast<float>(slots * L)});

    // 3. Scaled labels and the column widths per line type. Group first lines
    // have the title in column 0.
    for (auto& type : st.column_widths) std::fill(std::begin(type), std::end(type), 0);
    // Lists the cells in column order, six with a title and five without. The place() calls
    // further down must keep the same order, or cells would get another column's width.
    auto cellsOf = [&st](int i, LabelRef* out[6]) {
        const bool titled = st.line_types[i] == kGroupFirst;
        int n = 0;
        if (titled) out[n++] = &st.title_labels[i];
        for (LabelRef* c : {&st.value_labels[i], &st.slash_labels[i], &st.count_labels[i],
                            &st.equals_labels[i], &st.ratio_labels[i]})
            out[n++] = c;
        return n;
    };
    for (int i = 0; i < N; ++i) {
        LabelRef* cells[6];
        const int n = cellsOf(i, cells);
        int32_t* cols = st.column_widths[st.line_types[i]];
        // Widths are gathered per line type, so columns line up only among lines of one type. The
        // scale must be set before widthOf reads it.
        for (int c = 0; c < n; ++c) {
            if (*cells[c]) (*cells[c])->setScale(s);
            cols[c] = std::max(cols[c], static_cast<int32_t>(widthOf(*cells[c])));
        }
    }
    for (int t = 0; t < 4; ++t) {
        float sum = 0;
        for (int32_t w : st.column_widths[t]) sum += static_cast<float>(w);
        // Other lines keep five line heights free: one at the left edge, one for the pod, two for
        // the gaps and one for the last icon. Their right end thus falls on the screen edge.
        st.free_widths[t] = W - sum - (t == kOtherLine ? 5 * Lf : 0.0f);
    }

    // 4.-6. Cells right-aligned in their columns, gaps of one line height;
    // lines stacked from the top with an empty line before each group.
    const float base = std::max(0.0f, m_stats_scroll->contentSize().height - slots * Lf);
    // Slots count upwards from the bottom while lines go from the top down, so the number falls.
    // base lifts a list shorter than the scroll view up to its top.
    int slot = N + G + 1;
    for (int i = 0; i < N; ++i) {
        const int type = st.line_types[i];
        if (type == kGroupFirst) --slot;
        const float y = base + static_cast<float>(slot--) * Lf;
        st.line_y[i] = y;

        float x = 0;
        // Total lines are centred together with their icons: the first has two line heights of
        // gaps, the second three because of its third icon. Group first lines start at the left,
        // other lines are pushed to the right.
        if (type == kFirstTotal) x = (st.free_widths[type] - 2 * Lf) / 2;
        if (type == kSecondTotal) x = (st.free_widths[type] - 3 * Lf) / 2;
        if (type == kGroupFirst) x = Lf;
        if (type == kOtherLine) x = st.free_widths[type] + Lf;
        const int32_t* cols = st.column_widths[type];
        int col = 0;
        // Moves x to the right edge of the column, then steps back half the cell's own width: x =
        // 100, a column of 80 and a label of 50 give x = 180 and centre 155. A null label still
        // uses up its column, so the later cells stay aligned.
        auto place = [&](LabelRef& l, int32_t& centre) {
            x += static_cast<float>(cols[col++]);
            centre = static_cast<int32_t>(x - widthOf(l) / 2);
            if (l) l->setPosition(static_cast<float>(centre), y);
        };
        float gap_slash = 0, gap_equals = 0;
        if (type == kGroupFirst) place(st.title_labels[i], st.title_x[i]);
        // Leaves the space where the pod stands, centred half a line height further left.
        if (type == kOtherLine) x += Lf;
        place(st.value_labels[i], st.value_x[i]);
        gap_slash = x + Lf / 2;
        x += Lf;
        place(st.slash_labels[i], st.slash_x[i]);
        place(st.count_labels[i], st.count_x[i]);
        gap_equals = x + Lf / 2;
        x += Lf;
        place(st.equals_labels[i], st.equals_x[i]);
        place(st.ratio_labels[i], st.ratio_x[i]);

        // The first two icons fill the gaps before " / " and " = ". The third stands at the left
        // edge on a group's first line and behind the ratio elsewhere.
        const float icon_x[3] = {gap_slash, gap_equals, type == kGroupFirst ? Lf / 2 : x + Lf / 2};
        for (int k = 0; k < 3; ++k) {
            if (!st.icons[i][k]) continue;
            st.icons[i][k]->setScale(Lf / 512);
            st.icons[i][k]->setPosition(icon_x[k], y);
        }
    }

    // 7.-8. Backs and covers from the empty line before each group, down to
    // the band after the last one; pods on each group's second line.
    for (int k = 0; k < kGroupNodes; ++k) {
        // Node G is shown too, for the band after the last group, but gets no pod or button. As
        // the nodes are nested, hiding one also hides those after it.
        setShown(m_stats_group_nodes[k].get(), k <= G);
        setShown(m_stats_group_pods[k].get(), k < G);
        setShown(m_stats_group_buttons[k].get(), k < G);
        if (k < G) {
            if (engine::Node* pod = m_stats_group_pods[k].get()) {
                stretch(pod, Lf, Lf);
                pod->setPosition(st.free_widths[kOtherLine] + 1.5f * Lf,
                                 st.line_y[st.group_first_line[k]] - Lf);
            }
        }
        if (k == 0 || k > G) continue;
        // The top of the empty slot before group k, or, for the band, the lower edge of the last
        // line, which is centred at base + 2 * Lf.
        const float edge = (k < G ? st.line_y[st.group_first_line[k]] + Lf : base + Lf) + Lf / 2;
        const float height =
            static_cast<float>(k < G ? st.group_line_count[k + 1] + 1 : kBandLines) * Lf;
        if (engine::Node* back = m_stats_group_backs[k - 1].get()) {
            back->setVisible(true);
            stretch(back, W, height);
            // The back begins 4 points above the edge, beneath the cover, which is centred on the
            // edge and drawn over it.
            back->setPosition(W / 2, edge + 4 - height / 2);
        }
        if (engine::Node* cover = m_stats_group_covers[k - 1].get()) {
            cover->setVisible(true);
            stretch(cover, W, Lf);
            cover->setPosition(W / 2, edge);
        }
    }
    // The layout places things within their nodes; the slide then sets node offsets, buttons and
    // stems from the new line_y and line_height.
    f_Statistics_slide();
}

// ===== the group slide =======================================================
void HelloWorld::f_Statistics_slide()
{
    Statistics& st = *m_p_statistics;
    const float p = m_step_ratio, q = m_step_ratio_inv;
    const float L = static_cast<float>(st.line_height);
    const float W = visibleSize().width;
    for (int g = 0; g < st.group_count; ++g) {
        const float n = static_cast<float>(st.group_line_count[g + 1]);
        // A shut group of 6 lines hides 4.5: the next node moves up by 4.5 lines and the button is
        // 1.5 lines high. Halfway through opening the offset is 2.25, the height 3.75 and the
        // cover's opacity 127.
        const float hidden = n - 1.5f;
        const bool open = st.group_open[g] != 0;
        // These are the values at rest; the branches below replace them for the one group in
        // motion and meet them when the step ends.
        float offset = open ? 0 : hidden, height = open ? n : 1.5f, stem = open ? 1.0f : 0.0f,
              alpha = open ? 0.0f : 255.0f;
        if (st.animating_group == g + 1) {
            offset = q * hidden;
            height = p * hidden + 1.5f;
            stem = p;
            alpha = q * 255;
        } else if (st.animating_group == -(g + 1)) {
            offset = p * hidden;
            height = q * hidden + 1.5f;
            stem = q;
            alpha = p * 255;
        }

        // The offset is relative to group g's own node, so offsets add up: if group 0 hides 3.5
        // lines and group 1 hides 4.5, group 2 stands 8 lines higher.
        if (g + 1 < kGroupNodes && m_stats_group_nodes[g + 1])
            m_stats_group_nodes[g + 1]->setPosition(0, offset * L);
        if (g < kGroupNodes - 1 && m_stats_group_covers[g])
            m_stats_group_covers[g]->setOpacity(
                static_cast<uint8_t>(std::clamp(alpha, 0.0f, 255.0f)));

        const int first = st.group_first_line[g];
        const float top = st.line_y[first] + L / 2;
        if (engine::Button* b = m_stats_group_buttons[g].get()) {
            const int h = static_cast<int>(height * L);
            const float bs = m_ball_scale > 0 ? m_ball_scale : 1.0f;
            // Dividing the size by the scale set next keeps the button at W x h on screen, while
            // its nine-slice border follows the ball scale. A scale of 0 would divide by zero,
            // hence the 1.
            b->setContentSize({W / bs, static_cast<float>(h) / bs});
            b->setScale(bs);
            b->setPosition(W / 2, top - static_cast<float>(h) / 2);
        }

        for (int j = 2; j < st.group_line_count[g + 1]; ++j) {
            engine::Sprite* s = st.stems[first + j].get();
            if (!s) continue;
            // The stem's length in lines, measured from the top of the group's second line: for j
            // = 4 it is 2 when shut and 4 when open, just reaching the lower edge of its own line.
            const float hj = stem * static_cast<float>(j - 2) + 2;
            const engine::Size img = s->imageSize();
            if (img.height <= 0) continue;
            // Height and scale multiply to hj * L: the image height cancels out, and so does the
            // 3.
            s->setContentSize({img.width * 2 / 3, hj / 3 * img.height});
            s->setScale(3 * L / img.height);
            s->setPosition(st.free_widths[kOtherLine] + L, top - L);
        }
    }
    // Cleared after the loop, so the last frame still draws the end position. Other animations use
    // the same step ratio and would otherwise move this group again.
    if (st.animating_group != 0 && p >= 0.999f) st.animating_group = 0;
}

void HelloWorld::f_Statistics_group_toggled(int g)
{
    Statistics* st = m_p_statistics;
    // Only on the open screen: a new step would restart its growing or shrinking.
    if (!st || m_stats_state != 1 || g < 0 || g >= st->group_count) return;
    st->group_open[g] = st->group_open[g] ? 0 : 1;
    // The sign gives the direction, so groups count from 1 here, as 0 could carry none. Only one
    // group moves at a time: another one still in motion jumps to its end, because its group_open
    // is already set.
    st->animating_group = st->group_open[g] ? g + 1 : -(g + 1);
    f_new_anim_time(700, 1);
}

// ===== every frame while the screen is not hidden ============================
void HelloWorld::f_redraw_Statistic_Node(float)
{
    const float p = m_step_ratio, q = m_step_ratio_inv;
    if (m_stats_root && (m_stats_state == -2 || m_stats_state == -1)) {
        // Grows out of the options screen's statistics icon, shrinks into the
        // options button.
        const bool opening = m_stats_state == -2;
        const engine::Node* anchor =
            opening ? static_cast<engine::Node*>(m_opt_stats_icon.get()) : m_btn_options.get();
        const Vec2 at = anchor ? anchor->position() : Vec2{};
        // Scale and position run together: at p = 0.25 while opening, the root has a quarter of
        // its size and lies at three quarters of the anchor's position; at p = 1 it fills the
        // screen from the origin.
        m_stats_root->setScale(opening ? p : q);
        m_stats_root->setPosition(at * (opening ? q : p));
        setShown(m_credits_node.get(), false);
    } else if (m_stats_state == 1) {
        f_roll_credits();
    }
    if (m_p_statistics) f_Statistics_slide();
    if (m_p_statistics && m_p_statistics->gate) {
        // Placed anew in each frame, so the gate follows the two buttons when they move.
        placeGate(*m_p_statistics->gate, m_btn_stats_clear.get(), m_btn_options.get());
        m_p_statistics->gate->update();
    }

    // What follows runs once per opening or closing, because both branches leave the states -2 and
    // -1.
    if (m_step_ratio <= 0.99f || (m_stats_state != -2 && m_stats_state != -1)) return;
    if (m_stats_state == -2) {
        m_stats_state = 1;
        if (m_stats_root) {
            // The step counts as done above 0.99, so scale and position are set to their exact end
            // values here.
            m_stats_root->setScale(1);
            m_stats_root->setPosition(0, 0);
        }
        if (m_credits_start_ms == 1) m_credits_start_ms = engine::Clock::nowMs();
        setShown(m_options_node.get(), false);
        f_change_screen_elements_position_after_Ad_height_changed();
    } else {
        m_options_state = 0;
        setShown(m_options_node.get(), false);
        setShown(m_ball_node.get(), true);
        m_speed_factor = 1.0f;
        m_stats_state = 0;
        setShown(m_stats_root.get(), false);
        // Must be read before the object is deleted. The layout hid the pod and button of this
        // node, the first one after the groups; they are shown again here.
        const int band = m_p_statistics ? m_p_statistics->group_count : 0;
        if (band < kGroupNodes) {
            setShown(m_stats_group_pods[band].get(), true);
            setShown(m_stats_group_buttons[band].get(), true);
        }
        // The destructor takes the line nodes out of the scene. The null pointer stops the slide
        // in later frames and makes the next opening create a new object.
        delete m_p_statistics;
        m_p_statistics = nullptr;
    }

    // Read after the state has changed: true after closing, false after opening, so the switches
    // below serve both ends.
    const bool hidden = m_stats_state == 0;
    f_anim_objs_anim_ended();
    setShown(m_button_panel.get(), hidden);
    // The options button stays on both screens and closes this one; only the icons change places.
    setShown(m_btn_options.get(), true);
    setShown(m_options_icon.get(), hidden);
    setShown(m_stats_clear_icon.get(), !hidden);
    setShown(m_exit_w2_icon.get(), !hidden);
    setShown(m_btn_stats_clear.get(), !hidden);
    setShown(m_hand_touch_icon.get(), hidden && m_mode < 3);
    setShown(m_hand_move_icon.get(), hidden && m_mode < 3);
    setShown(m_hand_touch_flyer.get(), false);
    setShown(m_hand_move_flyer.get(), false);
    f_refresh_screen_after_animation();
}
