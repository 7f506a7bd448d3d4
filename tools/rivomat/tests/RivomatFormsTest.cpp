#include <gtest/gtest.h>
TEST(Placeholder, Forms) {}
