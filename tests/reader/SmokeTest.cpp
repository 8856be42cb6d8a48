#include <gtest/gtest.h>

// Placeholder so the executable builds before its subsystem's tests arrive; remove it then.
TEST(Smoke, Builds) { SUCCEED(); }
