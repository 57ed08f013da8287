/*
 * Checks DialogFrame's geometry and its two timed effects. The static quadsFor output is compared
 * vertex by vertex against a table of spans and colours for the rectangle L 100, T 200, R 400, B
 * 300, and vertexCountFor is pinned for each variant. The tree tests build real frames on the
 * fixture's recording device and call create before fill, so the frame has a vertex buffer whose
 * first vertex can be read back. Flash and slide steps take their time from gAppTime, which each
 * test stores directly before every step.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/AppClock.h"
#include "dialogs/DialogFrame.h"
#include "engine/SoundTypes.h"
#include "tests/dialogs/DialogFixture.h"

namespace {

using Variant = DialogFrame::Variant;

// One row of the table: the variant to build, the expected spans and the colours; name goes to
// SCOPED_TRACE so a failure reports which variant broke.
struct QuadCase {
    const char* name;
    Variant variant;
    // x from..to, y from..to and the colour of each quad in buffer order.
    std::vector<std::array<float, 4>> spans;
    // One packed colour per quad, index-aligned with spans; all four vertices of that quad must
    // carry it.
    std::vector<uint32_t> colours;
};

// Rectangle L 100, T 200, R 400, B 300.
const QuadCase kQuadCases[] = {
    {"framed narrow",
     Variant::framedNarrow,
     {{100, 400, 175, 300}, {101, 399, 201, 299}, {102, 401, 300, 302}, {400, 401, 202, 300}},
     {0xFF004966u, 0xFFC1C1C1u, 0x96282828u, 0x96282828u}},
    {"framed wide",
     Variant::framedWide,
     {{100, 400, 175, 300}, {101, 399, 201, 299}, {102, 402, 300, 303}, {400, 402, 177, 300}},
     {0xFF004966u, 0xFFC1C1C1u, 0x96282828u, 0x96282828u}},
    {"login",
     Variant::login,
     {{100, 400, 175, 300}, {100, 400, 200, 300}},
     {0xFF004966u, 0xFFC1C1C1u}},
    {"slide-in panel",
     Variant::slideIn,
     {{100, 400, 174, 200}, {100, 400, 200, 300}},
     {0xFF004966u, 0xFFC1C1C1u}},
};

// Every vertex must also have z 0 and rhw 1 whatever the variant.
TEST(DialogFrame, QuadsPerVariant) {
    for (const QuadCase& c : kQuadCases) {
        SCOPED_TRACE(c.name);
        const std::vector<ShapeVertex> v =
            DialogFrame::quadsFor(c.variant, {100, 200, 400, 300}, DialogFrame::kTitleColour);
        // ASSERT, not EXPECT, so the indexing below can never read past the buffer when a variant
        // yields fewer quads than the table lists.
        ASSERT_EQ(v.size(), c.spans.size() * 4);
        for (size_t q = 0; q < c.spans.size(); ++q) {
            const auto& s = c.spans[q];
            // (left, bottom), (left, top), (right, bottom), (right, top)
            EXPECT_EQ(v[q * 4 + 0].x, s[0]);
            EXPECT_EQ(v[q * 4 + 0].y, s[3]);
            EXPECT_EQ(v[q * 4 + 1].x, s[0]);
            EXPECT_EQ(v[q * 4 + 1].y, s[2]);
            EXPECT_EQ(v[q * 4 + 2].x, s[1]);
            EXPECT_EQ(v[q * 4 + 2].y, s[3]);
            EXPECT_EQ(v[q * 4 + 3].x, s[1]);
            EXPECT_EQ(v[q * 4 + 3].y, s[2]);
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(v[q * 4 + i].color, c.colours[q]);
                EXPECT_EQ(v[q * 4 + i].z, 0.0f);
                EXPECT_EQ(v[q * 4 + i].rhw, 1.0f);
            }
        }
    }
    // Dividing out the factor of 20 pins the counts at 16 for framedNarrow, 20 for outlined, 8 for
    // slideIn and 16 for login.
    EXPECT_EQ(DialogFrame::vertexCountFor(Variant::framedNarrow) * 20, 320u);
    EXPECT_EQ(DialogFrame::vertexCountFor(Variant::outlined) * 20, 400u);
    EXPECT_EQ(DialogFrame::vertexCountFor(Variant::slideIn) * 20, 160u);
    EXPECT_EQ(DialogFrame::vertexCountFor(Variant::login) * 20, 320u);
}

// Outlined puts four loose points before its quads, so its 20 vertices are 4 points plus 4 quads
// of 4. The points trace the rectangle inset one pixel at right and bottom: (R-1, T), (R-1, B-1),
// (L, B-1), (L, T).
TEST(DialogFrame, OutlinedVariantStartsWithTheOutlinePoints) {
    const std::vector<ShapeVertex> v =
        DialogFrame::quadsFor(Variant::outlined, {100, 200, 400, 300}, DialogFrame::kTitleColour);
    ASSERT_EQ(v.size(), 20u);
    const float points[4][2] = {{399, 200}, {399, 299}, {100, 299}, {100, 200}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].x, points[i][0]);
        EXPECT_EQ(v[i].y, points[i][1]);
    }
    // v[4] and v[5] open the first quad in (left, bottom), (left, top) order, so they give the
    // title bar's bottom T+1 = 201 and its top T-24 = 176.
    EXPECT_EQ(v[5].y, 176.0f);  // title bar T-24..T+1
    EXPECT_EQ(v[4].y, 201.0f);
    // v[16] and v[17] open the last quad, so v[16].x is its left edge R = 400 and v[17].y is its
    // top T-22 = 178.
    EXPECT_EQ(v[16].x, 400.0f);  // right shadow R..R+2, T-22..B
    EXPECT_EQ(v[17].y, 178.0f);
}

// Gives the frame tests the widget tree, recording device and sound recorder that create, the
// vertex buffer and the flash sound rely on.
class DialogFrameTree : public DialogFixture {};

TEST_F(DialogFrameTree, TitleLineSitsInTheTitleBar) {
    DialogFrame standard(Variant::framedNarrow);
    standard.fill({100, 200, 400, 300});
    DialogFrame raised(Variant::slideIn, DialogFrame::kTitleColour, 1);
    raised.fill({100, 200, 400, 300});
    // y = T - 25 + (25 - h) / 2, truncated; one pixel higher for the panels.
    EXPECT_EQ(standard.titlePosition(14).x, 105);
    EXPECT_EQ(standard.titlePosition(14).y, 200 - 25 + 5);
    EXPECT_EQ(standard.titlePosition(15).y, 200 - 25 + 5);
    EXPECT_EQ(raised.titlePosition(14).y, 200 - 26 + 5);
}

TEST_F(DialogFrameTree, FlashTogglesSixTimesAndPlaysSoundEachStart) {
    DialogFrame frame(Variant::framedNarrow, DialogFrame::kMessageBoxTitleColour);
    frame.create(&scope.device());
    frame.fill({100, 200, 400, 300});
    auto titleColour = [&] {
        // Locks just the first vertex's bytes; its colour is the title colour the flash rewrites.
        const uint8_t* data = frame.getBuffer()->lock(0, 20, 0);
        const uint32_t c = reinterpret_cast<const ShapeVertex*>(data)->color;
        frame.getBuffer()->unlock();
        return c;
    };
    gAppTime.store(100.0);
    // Starting the flash writes the first colour into the buffer and plays the sound at once,
    // before any step.
    frame.startFlash();
    EXPECT_EQ(titleColour(), 0xFFFFFFFFu);
    EXPECT_EQ(countPlayed(eSoundModalFlash), 1);

    std::vector<uint32_t> seen;
    double t = 100.0;
    // The t < 101.0 cap ends the loop even if the flash never stops. Each toggle takes two 0.05 s
    // steps, so the six toggles finish about half a second in, within the 0.1 tolerance checked
    // below.
    while (frame.isFlashing() && t < 101.0) {
        t += 0.05;  // each step toggles at most once, and only after 0.085 s
        gAppTime.store(t);
        const int before = frame.getFlashToggles();
        frame.flashStep();
        // Only toggles that leave the frame still flashing are recorded, so the sixth toggle,
        // which ends the flash, adds nothing and five colours remain.
        if (frame.isFlashing() && frame.getFlashToggles() != before) {
            seen.push_back(titleColour());
        }
    }
    EXPECT_FALSE(frame.isFlashing());
    EXPECT_NEAR(t, 100.51, 0.1);
    EXPECT_EQ(seen, (std::vector<uint32_t>{0xFF49ACDEu, 0xFFFFFFFFu, 0xFF49ACDEu, 0xFFFFFFFFu,
                                           0xFF49ACDEu}));
    EXPECT_EQ(titleColour(), 0xFF49ACDEu);

    // A second click restarts with white and plays the sound again.
    frame.startFlash();
    // The clock moves between the two starts so the second one comes at a later time. The count of
    // 3 is the first start plus both restarts, each playing the sound.
    gAppTime.store(t + 0.2);
    frame.startFlash();
    EXPECT_EQ(frame.getFlashToggles(), 0);
    EXPECT_EQ(titleColour(), 0xFFFFFFFFu);
    EXPECT_EQ(countPlayed(eSoundModalFlash), 3);
}

// The full rectangle is 680 wide. At 4000 pixels a second, 0.125 s covers 500 pixels and the whole
// width needs 680 / 4000 = 0.17 s.
TEST_F(DialogFrameTree, SlideGrowsAt4000PixelsASecond) {
    DialogFrame frame(Variant::slideIn, DialogFrame::kTitleColour, 1);
    frame.create(&scope.device());
    const UIRect full{324, 200, 1004, 500};
    frame.fill(full);
    gAppTime.store(100.0);
    frame.startSlide(200, 500);
    // The slide starts with its right edge one pixel past the left, 324 + 1.
    EXPECT_EQ(frame.getSlideRight(), 325);

    gAppTime.store(100.125);
    // slideStep returns true only on the step that reaches the full width; until then it returns
    // false.
    EXPECT_FALSE(frame.slideStep(full));
    EXPECT_EQ(frame.getSlideRight(), 324 + 500 + 1);
    EXPECT_TRUE(frame.isSliding());

    gAppTime.store(100.169);
    EXPECT_FALSE(frame.slideStep(full));
    gAppTime.store(100.17);
    EXPECT_TRUE(frame.slideStep(full));  // 324 + 680 = 1004, about 0.17 s
    EXPECT_EQ(frame.getSlideRight(), 1004);
    // A step after the slide has finished returns false again, so true marks the finish exactly
    // once.
    EXPECT_FALSE(frame.slideStep(full));
}

}  // namespace
