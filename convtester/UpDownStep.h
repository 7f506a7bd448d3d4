#pragma once
#include <string_view>

namespace conv {

// Where an up-down step from the value text lands: the next whole number in
// the step's direction, then one more per further step, held within
// [lowest, highest]. A value between two whole numbers takes its neighbour
// as the first step (-1.236 up gives -1, down -2). A text that is not a
// number counts as 0. steps is not 0.
int StepWholeNumber(std::string_view valueText, int steps, int lowest, int highest);

}  // namespace conv
