// The gallery's kit page drawn for real on the OpenGL ES 3 device (Mesa's
// surfaceless llvmpipe) with the data set's art: gold displays and a gold
// edit, with the gold amount dialog and then the stack split dialog, each
// held against a golden picture (OV_WRITE_GOLDEN=1 writes them).
#include <gtest/gtest.h>

#include "Tests/Tools/GmGallery/GmGalleryPicture.h"

namespace {

using namespace ctlpicture;

TEST(GmGallery, TheKitPageWithEachDialogMatchesItsGoldenPicture) {
    std::vector<std::vector<u32>> pictures;
    ASSERT_NO_FATAL_FAILURE(GmGalleryDraw({[] { GmGalleryCreateKit(0); }, [] { GmGalleryKitShowSplit(); }}, &pictures));
    ExpectGoldenPart(pictures[0], 0, 0, WIDTH, HEIGHT, "GmGalleryKit.ppm");
    ExpectGoldenPart(pictures[1], 0, 0, WIDTH, HEIGHT, "GmGalleryKitSplit.ppm");
}

}  // namespace
