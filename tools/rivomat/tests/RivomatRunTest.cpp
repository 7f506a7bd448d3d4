#include <gtest/gtest.h>
TEST(Placeholder, Run) {}
