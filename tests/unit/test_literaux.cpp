#include "Literaux.h"

#include <gtest/gtest.h>

TEST(Literaux, Placeholder) { EXPECT_EQ(Echapper_Quotes("l'eau"), "l''eau"); }
