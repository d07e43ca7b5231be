// Statistics.cpp - the per-opening nodes of the statistics screen leave the
// scene with their object.
#include "stats/Statistics.h"

namespace {

// Takes the node out of the scene before letting go of it; resetting alone would only drop this
// object's own reference. An empty reference is skipped, so clearing a line twice does nothing.
template <class T>
void detach(engine::Ref<T>& node)
{
    if (node) node->removeFromParent();
    node.reset();
}

}  // namespace

Statistics::~Statistics() { removeLines(); }

// Walks all kMaxLines slots rather than line_count, so it works whatever the counter holds.
void Statistics::removeLines()
{
    for (int i = 0; i < kMaxLines; ++i) {
        for (LabelRef* l : {&value_labels[i], &slash_labels[i], &count_labels[i], &equals_labels[i],
                            &ratio_labels[i], &title_labels[i]})
            detach(*l);
        for (SpriteRef& icon : icons[i]) detach(icon);
        detach(stems[i]);
    }
    line_count = 0;
    group_count = 0;
}

// A missing title is left out, but a missing other cell stays as null: titled lines give six
// entries, the rest five. An index out of range gives none.
std::vector<const engine::Label*> Statistics::lineLabels(int i) const
{
    std::vector<const engine::Label*> cells;
    if (i < 0 || i >= line_count) return cells;
    if (title_labels[i]) cells.push_back(title_labels[i].get());
    for (const LabelRef* l : {&value_labels[i], &slash_labels[i], &count_labels[i],
                              &equals_labels[i], &ratio_labels[i]})
        cells.push_back(l->get());
    return cells;
}

std::vector<std::string> Statistics::lineTexts(int i) const
{
    std::vector<std::string> texts;
    for (const engine::Label* l : lineLabels(i)) texts.push_back(l ? l->string() : std::string());
    return texts;
}
