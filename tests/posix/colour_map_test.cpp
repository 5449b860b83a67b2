#include "platform/posix/colour_map.h"

#include <gtest/gtest.h>

namespace {

// What the screen is drawn with reads back as the same attribute: the
// capture of a start row and the render agree on every colour.
TEST(ColourMap, EveryAttributeReadsBackAsItWasDrawn) {
    for (int colours : {16, 8})
        for (int attribute = 0; attribute < 256; ++attribute)
            EXPECT_EQ(posix::attributeOfStyle(posix::styleOfAttribute(attribute, colours)),
                      attribute)
                << colours << " colours, attribute " << attribute;
}

TEST(ColourMap, DefaultColoursAreLightGreyOnBlack) {
    posix::SgrStyle style;
    EXPECT_EQ(posix::attributeOfStyle(style), 0x07);
    style.reverse = true;
    EXPECT_EQ(posix::attributeOfStyle(style), 0x70);
}

} // namespace
