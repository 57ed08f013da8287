/*
 * Checks the loading screen's timed sequence through step(time, count, total) and scroll(time)
 * alone. Each test moves it through fade-in, progress, fade-out, slide and done, and after a step
 * reads the quads' visibility, alpha and edges. The first step fixes the time that fade-in is
 * measured from. Each phase's length is compared with a single-precision constant widened to
 * double, so a step at exactly the decimal length stays in the phase and one a hair later leaves
 * it. The bar's place comes from computeLoadingLayout for the back-buffer size.
 */
#include <gtest/gtest.h>

#include "app/LoadingScreen.h"

namespace {

// A 1024 x 768 back buffer: the bar runs from L = 424 to R = 600, T = 446 to B = 462.
class LoadingScreenTest : public ::testing::Test {
protected:
    // Each test gets a new screen laid out for 1024 x 768, so it starts in fade-in with no time
    // recorded yet.
    LoadingScreen loading{computeLoadingLayout(1024, 768)};
    // Used as the total count. Half of it, 691, gives a fill fraction of exactly 0.5.
    static constexpr int32_t kTotal = 1382;

    // A shortcut to the quad for one of the LoadingScreen picture indices.
    const LoadingQuad& quad(int picture) const { return loading.quad(picture); }
};

TEST_F(LoadingScreenTest, TheBarSitsBelowTheMiddleOfTheBackBuffer) {
    EXPECT_EQ(loading.bar(), (FrameRect{424, 446, 600, 462}));
    const LoadingScreen other{computeLoadingLayout(800, 600)};
    // For 800 x 600 the bar has the same size and offsets: 176 wide and 16 tall, centred on x =
    // 400, with its top 62 below y = 300. 1024 x 768 gives the same: 512 - 88 = 424 and 384 + 62 =
    // 446.
    EXPECT_EQ(other.bar(), (FrameRect{400 - 88, 300 + 62, 400 + 88, 300 + 78}));
    // Before any step the screen is in fade-in, with the track and logo shown and the fill and
    // marker hidden.
    EXPECT_EQ(loading.state(), LoadingScreen::eFadeIn);
    EXPECT_TRUE(quad(LoadingScreen::eTrack).visible);
    EXPECT_TRUE(quad(LoadingScreen::eLogo).visible);
    EXPECT_FALSE(quad(LoadingScreen::eFill).visible);
    EXPECT_FALSE(quad(LoadingScreen::eMarker).visible);
}

TEST_F(LoadingScreenTest, FadeInLastsTheWidenedSinglePrecisionFifteenHundredths) {
    // The first step records 10.0 as the phase start. The elapsed time is 0, so the logo's alpha
    // is 0.
    loading.step(10.0, 0, kTotal);
    EXPECT_EQ(quad(LoadingScreen::eLogo).alpha, 0);
    EXPECT_FALSE(quad(LoadingScreen::eMarker).visible);  // f = 0: the marker waits

    // 0.075 s is half the fade, so alpha = 255 × 0.5 = 127.5, truncated to 127. The 10-wide,
    // 9-tall marker sits above the bar, between 432 and 441, with the bar's top at 446.
    loading.step(10.075, 0, kTotal);
    EXPECT_EQ(quad(LoadingScreen::eLogo).alpha, 127);
    EXPECT_TRUE(quad(LoadingScreen::eMarker).visible);
    // Halfway: the marker has slid from the right end to the middle of the bar.
    EXPECT_NEAR(quad(LoadingScreen::eMarker).left, 507.0f, 1e-3f);
    EXPECT_NEAR(quad(LoadingScreen::eMarker).right, 517.0f, 1e-3f);
    EXPECT_FLOAT_EQ(quad(LoadingScreen::eMarker).top, 432.0f);
    EXPECT_FLOAT_EQ(quad(LoadingScreen::eMarker).bottom, 441.0f);

    // 0.15 s exactly is still short of 0.15000000596.
    loading.step(10.15, 0, kTotal);
    // 10.15 - 10.0 does not pass 0.15000000596, so fade-in goes on. The fraction just under 1
    // gives 254.99…, truncated to 254.
    EXPECT_EQ(loading.state(), LoadingScreen::eFadeIn);
    EXPECT_EQ(quad(LoadingScreen::eLogo).alpha, 254);

    // One ten-millionth more passes the threshold. The same step enters progress and sets the logo
    // to full alpha.
    loading.step(10.1500001, 0, kTotal);
    EXPECT_EQ(loading.state(), LoadingScreen::eProgress);
    EXPECT_EQ(quad(LoadingScreen::eLogo).alpha, 255);
}

TEST_F(LoadingScreenTest, ProgressFillsTheBarAndLeavesWhenTheCountReachesTheTotal) {
    loading.step(10.0, 0, kTotal);
    loading.step(10.2, 0, kTotal);
    // Fade-in ends on time alone, after 0.2 s, even though the count is still 0.
    ASSERT_EQ(loading.state(), LoadingScreen::eProgress);

    // With half the count, the fill's right edge is 424 + 176 × 0.5 = 512 and its texture span is
    // 0.5. The marker's left edge is the fill's right edge minus 6. The caption sits 10 below the
    // bar and is one wider than it, from 424 to 601.
    loading.step(10.3, kTotal / 2, kTotal);
    EXPECT_TRUE(quad(LoadingScreen::eFill).visible);
    EXPECT_TRUE(quad(LoadingScreen::eCaption).visible);
    EXPECT_FLOAT_EQ(quad(LoadingScreen::eCaption).left, 424.0f);
    EXPECT_FLOAT_EQ(quad(LoadingScreen::eCaption).right, 601.0f);
    EXPECT_FLOAT_EQ(quad(LoadingScreen::eCaption).top, 472.0f);
    EXPECT_FLOAT_EQ(quad(LoadingScreen::eCaption).bottom, 480.0f);
    EXPECT_FLOAT_EQ(quad(LoadingScreen::eFill).left, 424.0f);
    EXPECT_FLOAT_EQ(quad(LoadingScreen::eFill).right, 512.0f);
    EXPECT_FLOAT_EQ(quad(LoadingScreen::eMarker).left, 506.0f);
    EXPECT_FLOAT_EQ(quad(LoadingScreen::eMarker).right, 516.0f);
    EXPECT_NEAR(quad(LoadingScreen::eFill).uTo - quad(LoadingScreen::eFill).uFrom, 0.5f, 1e-6f);
    EXPECT_EQ(loading.state(), LoadingScreen::eProgress);

    // When the count reaches the total, the fill ends at the bar's right edge, the caption hides,
    // and fade-out begins in the same step.
    loading.step(10.4, kTotal, kTotal);
    EXPECT_FLOAT_EQ(quad(LoadingScreen::eFill).right, 600.0f);
    EXPECT_FALSE(quad(LoadingScreen::eCaption).visible);
    EXPECT_EQ(loading.state(), LoadingScreen::eFadeOut);
}

TEST_F(LoadingScreenTest, AnEmptyTotalCountsAsAFullBar) {
    loading.step(10.0, 0, kTotal);
    loading.step(10.2, 0, kTotal);
    // A total of 0 is taken as a full bar rather than divided by: the fill covers the whole bar
    // with a texture span of 1, and the screen leaves for fade-out.
    loading.step(10.3, 0, 0);
    EXPECT_FLOAT_EQ(quad(LoadingScreen::eFill).right, 600.0f);
    EXPECT_FLOAT_EQ(quad(LoadingScreen::eFill).uTo - quad(LoadingScreen::eFill).uFrom, 1.0f);
    EXPECT_EQ(loading.state(), LoadingScreen::eFadeOut);
}

TEST_F(LoadingScreenTest, FadeOutThenSlideEndOnTheirWidenedThresholds) {
    loading.step(10.0, 0, kTotal);
    // During fade-in the count is not acted on. Only the next step, in progress, sees the full
    // count.
    loading.step(10.2, kTotal, kTotal);  // fade-in ends
    loading.step(10.3, kTotal, kTotal);  // progress: full at once
    ASSERT_EQ(loading.state(), LoadingScreen::eFadeOut);

    // The first step after entering fade-out fixes its start at 11.0, so alpha is still 255.
    loading.step(11.0, kTotal, kTotal);  // fade-out starts here
    EXPECT_EQ(quad(LoadingScreen::eLogo).alpha, 255);
    // 0.35 s is half of 0.7 s, and the logo, marker and fill all fade together to 127.
    loading.step(11.35, kTotal, kTotal);
    EXPECT_EQ(quad(LoadingScreen::eLogo).alpha, 127);
    EXPECT_EQ(quad(LoadingScreen::eMarker).alpha, 127);
    EXPECT_EQ(quad(LoadingScreen::eFill).alpha, 127);
    loading.step(11.6999999, kTotal, kTotal);  // short of 0.69999998808
    EXPECT_EQ(loading.state(), LoadingScreen::eFadeOut);
    // 0.7 passes 0.69999998808: the slide begins, and the logo, marker and fill are hidden.
    loading.step(11.7, kTotal, kTotal);
    EXPECT_EQ(loading.state(), LoadingScreen::eSlide);
    EXPECT_FALSE(quad(LoadingScreen::eLogo).visible);
    EXPECT_FALSE(quad(LoadingScreen::eMarker).visible);
    EXPECT_FALSE(quad(LoadingScreen::eFill).visible);

    // The first slide step fixes its start at 12.0, with the track still at the bar's left edge.
    loading.step(12.0, kTotal, kTotal);  // slide starts here
    EXPECT_FLOAT_EQ(quad(LoadingScreen::eTrack).left, 424.0f);
    loading.step(12.15, kTotal, kTotal);
    // Halfway through, the track's left edge has moved from 424 to 512 while its right edge stays
    // at 600. The frame is the shrinking track grown by 6 on every side: 506 to 606 and 440 to
    // 468.
    EXPECT_NEAR(quad(LoadingScreen::eTrack).left, 512.0f, 1e-3f);
    EXPECT_FLOAT_EQ(quad(LoadingScreen::eTrack).right, 600.0f);
    EXPECT_NEAR(quad(LoadingScreen::eFrame).left, 506.0f, 1e-3f);
    EXPECT_FLOAT_EQ(quad(LoadingScreen::eFrame).right, 606.0f);
    EXPECT_FLOAT_EQ(quad(LoadingScreen::eFrame).top, 440.0f);
    EXPECT_FLOAT_EQ(quad(LoadingScreen::eFrame).bottom, 468.0f);
    // 0.3 s times 3.3333332 falls just short of 1.
    loading.step(12.3, kTotal, kTotal);
    EXPECT_EQ(loading.state(), LoadingScreen::eSlide);
    // The slide fraction passes 1: the screen is done, the track and frame hide, and only the
    // background stays.
    loading.step(12.3000001, kTotal, kTotal);
    EXPECT_EQ(loading.state(), LoadingScreen::eDone);
    EXPECT_FALSE(quad(LoadingScreen::eTrack).visible);
    EXPECT_FALSE(quad(LoadingScreen::eFrame).visible);
    EXPECT_TRUE(quad(LoadingScreen::eBackground).visible);
}

TEST_F(LoadingScreenTest, TheProgressTextureScrollsWithTheTimeSinceTheFirstFrame) {
    loading.step(10.0, 0, kTotal);
    // The time of the first step is the reference, so scrolling at that same time adds nothing.
    loading.scroll(10.0);
    EXPECT_FLOAT_EQ(loading.getScrollOffset(), 0.0f);
    loading.step(12.0, 0, kTotal);
    loading.scroll(12.0);
    // At 12.0 the scroll adds -(12 - 10) × 0.000017.
    EXPECT_NEAR(loading.getScrollOffset(), -2.0f * 0.000017f, 1e-9f);
    loading.scroll(13.0);
    // Each call adds the whole time since the first frame, not just since the last call: -2k + -3k
    // = -5k.
    EXPECT_NEAR(loading.getScrollOffset(), -5.0f * 0.000017f, 1e-9f);
}

}  // namespace
