// Statistics.h - the per-opening part of the statistics screen: every label,
// icon and stem of its lines, and what the layout and the group slide need
// to know about them.
//
// One object exists from the opening of the screen to the end of its
// closing (HelloWorld::m_p_statistics). Destroying it takes its nodes out of
// the scene; the group nodes with their backs, covers, pods and buttons are
// the screen's permanent elements and stay.
#pragma once

#include "game/HelloWorld.h"
#include "progress/Gate.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Statistics {
public:
    static constexpr int kMaxLines = 74;   // 2 total lines and 10 groups of 6 need 62
    static constexpr int kMaxGroups = 10;  // one per statistics row

    Statistics() = default;
    ~Statistics();
    Statistics(const Statistics&) = delete;
    Statistics& operator=(const Statistics&) = delete;

    // Takes every line node out of the scene and forgets the lines.
    void removeLines();
    // The cell texts of line i: the title first where there is one, then
    // value, " / ", count, " = ", ratio (empty for a missing label).
    std::vector<std::string> lineTexts(int i) const;
    // The labels of those cells, in the same order (null for a missing one).
    std::vector<const engine::Label*> lineLabels(int i) const;

    int32_t bottom_offset{};    // points kept below the scroll view
    int32_t animating_group{};  // +(g + 1) opening, -(g + 1) shutting, 0 none
    int32_t line_height{};      // one line, after scaling
    int32_t line_count{};
    // Per line type (0, 1 the total lines, 2 group first lines, 3 the other
    // lines) the widest cell of each column, after scaling.
    int32_t column_widths[4][9]{};
    float free_widths[4]{};  // screen width minus the columns (type 3 also minus 5 lines)
    LabelRef value_labels[kMaxLines]{}, slash_labels[kMaxLines]{}, count_labels[kMaxLines]{},
        equals_labels[kMaxLines]{}, ratio_labels[kMaxLines]{};
    int32_t value_x[kMaxLines]{}, slash_x[kMaxLines]{}, count_x[kMaxLines]{}, equals_x[kMaxLines]{},
        ratio_x[kMaxLines]{};
    LabelRef title_labels[kMaxLines]{};  // "b=  " or "a+b=  " on group first lines
    int32_t title_x[kMaxLines]{};
    SpriteRef icons[kMaxLines][3]{};  // slots A, B, C
    SpriteRef stems[kMaxLines]{};     // nine-slice; outcome lines only
    int32_t group_count{};
    int32_t group_first_line[kMaxGroups + 1]{};
    int32_t group_line_count[kMaxGroups + 2]{};  // entry g + 1: lines of group g
    int32_t group_open[kMaxGroups + 2]{};        // 1 open, 0 shut
    // What the layout found out about each line, for the slide.
    int32_t line_types[kMaxLines]{};  // 0..3 as for the column widths
    float line_y[kMaxLines]{};        // centre in its parent (group node or scroll content)
    // The grown-up gate to the parents' report, in the bar at the bottom.
    std::unique_ptr<progress::Gate> gate;
};
