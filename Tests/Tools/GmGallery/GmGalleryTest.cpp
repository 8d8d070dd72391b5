// The game control gallery drawn for real on the OpenGL ES 3 device (Mesa's
// surfaceless llvmpipe) with the data set's art over the synthetic skill
// table: the whole screen held against a golden picture (OV_WRITE_GOLDEN=1
// writes it).
#include <gtest/gtest.h>

#include "Tests/Tools/GmGallery/GmGalleryPicture.h"

namespace {

using namespace ctlpicture;

TEST(GmGallery, TheGalleryScreenMatchesTheGoldenPicture) {
    std::vector<std::vector<u32>> pictures;
    ASSERT_NO_FATAL_FAILURE(GmGalleryDraw({[] { GmGalleryCreate(0); }}, &pictures));
    ExpectGoldenPart(pictures[0], 0, 0, WIDTH, HEIGHT, "GmGallery.ppm");
}

}  // namespace
