/*
 * Exercises SkinnedMeshModel on text model files written into a temporary home and loaded onto a
 * recording device. gFrameDelta gives the seconds that each animate call consumes. Loading builds
 * a frame hierarchy in which animation-set frames carry an id chosen by exact set name, and every
 * animation is chained through nextAnimation. Broken references drop a set and write a log line
 * that the tests read back. Animation tests pick a set, advance time and read each frame's
 * rotation matrix, while drawing tests inspect the recorded draws. The last fixture loads the
 * generated characters through the resource manager's model pool.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/AppClock.h"
#include "core/OVLog.h"
#include "engine/ResourceManager.h"
#include "engine/scene/SkinnedMeshModel.h"
#include "platform/gfx/RecordingDevice.h"
#include "tests/engine/scene/SkinnedModelFiles.h"
#include "tests/support/ResourceScope.h"
#include "tests/support/TempHome.h"

using gfx::Matrix;
using gfx::Vec3;

namespace {

// Compares each element within 1e-4 and names the failing cell, because poses come from
// interpolation and rounding differs.
void expectMatrixNear(const Matrix& actual, const Matrix& expected, const char* what) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(actual.m[r][c], expected.m[r][c], 1e-4f)
                << what << " [" << r << "][" << c << "]";
        }
    }
}

// Reads the fourth row, where gfx::translation places the offset in these matrices.
Vec3 translationOf(const Matrix& m) {
    return {m.m[3][0], m.m[3][1], m.m[3][2]};
}

// Compares each axis within 1e-4, labelling any failure with what.
void expectVecNear(const Vec3& actual, const Vec3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// One model over files written into a temporary home, with the log open so
// that refusals can be read back.
struct SkinnedModelTest : ::testing::Test {
    // Each test gets its own directory, and loadText writes its files into it.
    TempHome home;
    gfx::RecordingDevice device;
    SkinnedMeshModel model;

    void SetUp() override {
        // The log has to be open before loading so that refusals reach the file logText reads
        // back.
        ASSERT_TRUE(gLog.startLogging());
        model.setDevice(&device, &device.caps());
        // gFrameDelta is global and read by animate. Zeroing it here and in TearDown keeps one
        // test's delta out of the next.
        gFrameDelta = 0.0;
    }
    void TearDown() override { gFrameDelta = 0.0; }

    // setFileName gets only the bare name, while load gets the full path. Later tests choose base
    // scale and ticks per second through that name, so the name argument matters, not the
    // directory.
    bool loadText(const char* text, const char* fileName = "lizard.x") {
        const std::string path = home.path() + "/" + fileName;
        writeTextFile(path, text);
        model.setFileName(TString::fromUtf8(fileName));
        return model.load(TString::fromUtf8(path));
    }
    std::string logText() const { return readFileText(OVLog::logFilePath(1)); }
    // When the name is missing, the failure is recorded and a shared static empty frame is
    // returned. Tests can then keep reading fields instead of dereferencing null.
    SkinnedFrame& frame(const char* name) {
        SkinnedFrame* f = model.findFrame(name);
        EXPECT_NE(f, nullptr) << name;
        static SkinnedFrame none;
        return f ? *f : none;
    }
    // Starts the animation and advances it by that many seconds at once.
    void play(int animation, double seconds) {
        model.setAnimation(animation);
        advance(seconds);
    }
    // Sets the delta and runs a single animate, so the whole amount is applied in one step.
    void advance(double seconds) {
        gFrameDelta = seconds;
        model.animate();
    }
};

// --- Loading -------------------------------------------------------------------------------------

TEST_F(SkinnedModelTest, BuildsTheHierarchyInTheFilesChildOrder) {
    ASSERT_TRUE(loadText(kTrackModel));
    // element() is null whenever no model is loaded; it is set here only because the load
    // succeeded.
    const SkinnedFrame& root = *model.element()->root;
    // A new child goes directly after the first: Root, then the sets from the
    // last one read back to the first.
    std::vector<std::string> names;
    for (const auto& child : root.children) {
        names.push_back(child->name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Root", "Walking", "celebration", "taunt1", "stand",
                                               "static", "jump", "walk"}));
    std::vector<std::string> underRoot;
    for (const auto& child : frame("Root").children) {
        underRoot.push_back(child->name);
    }
    // Under the insert-after-first rule, file order A, B, C builds [A], then [A, B], then [A, C,
    // B].
    EXPECT_EQ(underRoot, (std::vector<std::string>{"A", "C", "B"}));

    // The set named Walking matches no id, so it gets -1. length is the set's maxKeyTime, the
    // largest key time among its tracks; static has one key at 0, so its length is 0.
    const struct {
        const char* set;
        int32_t id;
        float length;
    } sets[] = {{"walk", eAnimWalk, 40},     {"jump", eAnimJump, 100},
                {"static", eAnimStatic, 0},  {"stand", eAnimStand, 10},
                {"taunt1", eAnimTaunt1, 30}, {"celebration", eAnimCelebration, 1000},
                {"Walking", -1, 10}};
    for (const auto& s : sets) {
        SkinnedFrame& set = frame(s.set);
        EXPECT_EQ(set.animationId, s.id) << s.set;
        EXPECT_EQ(set.maxKeyTime, s.length) << s.set;
        // Every animation under a set carries the set's id, has the set frame as its parent, and
        // resolves to a target frame.
        for (const auto& animation : set.children) {
            EXPECT_EQ(animation->animationId, s.id) << s.set;
            EXPECT_EQ(animation->parent, &set) << s.set;
            EXPECT_NE(animation->target, nullptr) << s.set;
        }
    }
    // Every loaded animation is reachable from element()->animations through nextAnimation, and
    // this file has ten.
    int listed = 0;
    for (const SkinnedFrame* a = model.element()->animations; a; a = a->nextAnimation) {
        ++listed;
    }
    EXPECT_EQ(listed, 10);
    // rest holds the frame's transform exactly as read from the file.
    expectMatrixNear(frame("A").rest, gfx::translation(1, 2, 3), "A's file transform");
}

TEST_F(SkinnedModelTest, SetNamesSelectIdsExactly) {
    const struct {
        const char* name;
        int32_t id;
    } cases[] = {{"walk", 0},   {"static", 1}, {"jump", 2},        {"fall", 3},
                 {"taunt1", 4}, {"taunt2", 5}, {"celebration", 6}, {"stand", 7},
                 {"Walk", -1},  {"walk ", -1}, {"", -1},           {"taunt3", -1}};
    // Matching is exact and case-sensitive: "Walk", a trailing space, the empty name and an
    // unknown name all give -1.
    for (const auto& c : cases) {
        EXPECT_EQ(animationIdForSetName(c.name), c.id) << c.name;
    }
}

TEST_F(SkinnedModelTest, TheCentringLastsUntilTheFirstDraw) {
    ASSERT_TRUE(loadText(kRigidModel, "box.x"));
    const SkinnedDrawElement& element = *model.element();
    // The centre is taken after the frame lifts the plate by 5, so the root is offset by the
    // negated centre.
    expectVecNear(element.centre, {0, 5, 0}, "centre of the plate lifted by its frame");
    expectMatrixNear(element.root->rotation, gfx::translation(0, -5, 0), "centred");
    expectMatrixNear(element.root->rest, gfx::translation(0, -5, 0), "rest");

    const Matrix turn = gfx::rotationY(0.5f);
    ASSERT_EQ(model.render(turn, gfx::translation(7, 0, 0)), kModelOk);
    // render overwrites the root's rotation and translation with those of the draw, so the
    // centring lasts only until the first draw.
    expectMatrixNear(element.root->rotation, turn, "the draw's rotation replaces the centring");
    expectMatrixNear(element.root->translation, gfx::translation(7, 0, 0), "translation");
}

TEST_F(SkinnedModelTest, APathOfOneCharacterFailsWithTheLogLine) {
    EXPECT_FALSE(model.load(u"a"));
    EXPECT_EQ(model.element(), nullptr);
    EXPECT_NE(logText().find("Could not load model [a]"), std::string::npos);
}

TEST_F(SkinnedModelTest, ALongPathIsRefused) {
    // One code unit more than kMaxPathUnits is refused before any file is read.
    const TString longPath(SkinnedMeshModel::kMaxPathUnits + 1, u'x');
    EXPECT_FALSE(model.load(longPath));
    EXPECT_NE(logText().find("path longer than 259"), std::string::npos);
}

TEST_F(SkinnedModelTest, AFailedLoadLeavesNoElement) {
    ASSERT_TRUE(loadText(kTrackModel));
    // A failed load discards the element of the earlier successful one.
    EXPECT_FALSE(model.load(TString::fromUtf8(home.path() + "/missing.x")));
    EXPECT_EQ(model.element(), nullptr);
    // With no element, render still returns kModelOk and records no draw.
    EXPECT_EQ(model.render(Matrix{}, Matrix{}), kModelOk);
    EXPECT_TRUE(device.draws().empty());
}

TEST_F(SkinnedModelTest, ABoneThatNamesNoFrameIsRefused) {
    std::string text = kTwoBoneModel;
    // 7 is the length of "BoneB" including its quotes, so only the quoted name is replaced.
    text.replace(text.find("\"BoneB\""), 7, "\"Nobody\"");
    EXPECT_FALSE(loadText(text.c_str()));
    EXPECT_EQ(model.element(), nullptr);
    const std::string log = logText();
    EXPECT_NE(log.find("bone [Nobody] of mesh [Skin] names no frame"), std::string::npos);
    // Both lines appear: the specific reason first, then the general load failure.
    EXPECT_NE(log.find("Could not load model"), std::string::npos);
}

// An animation's frame reference: missing, unnamed, unknown or doubled drops
// its set (logged); the other sets load and play.
TEST_F(SkinnedModelTest, ABadFrameReferenceDropsItsSetOnly) {
    const struct {
        const char* reference;
        const char* logged;
    } cases[] = {{"", "no frame reference"},
                 {"{ <11111111-2222-3333-4444-555555555555> }", "a frame reference without a name"},
                 {"{ Nobody }", "the frame reference names no frame"},
                 {"{ A } { B }", "a second frame reference"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference);
        std::string text = kTrackModel;
        // good is the start of the jump set's first animation up to its frame reference { A }, and
        // each case replaces that reference.
        const std::string good = "AnimationSet jump {\n Animation {\n  { A }";
        const size_t at = text.find(good);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, good.size(),
                     std::string("AnimationSet jump {\n Animation {\n  ") + c.reference);
        // Unlike a bad bone, a bad frame reference leaves the load successful.
        ASSERT_TRUE(loadText(text.c_str()));
        EXPECT_NE(logText().find(c.logged), std::string::npos);
        EXPECT_NE(logText().find("set [jump] dropped"), std::string::npos);
        // No remaining animation is left without a target or still carries the jump id.
        for (const SkinnedFrame* a = model.element()->animations; a; a = a->nextAnimation) {
            EXPECT_NE(a->target, nullptr);
            EXPECT_NE(a->animationId, eAnimJump);
        }
        play(eAnimJump, 1.0);
        // With jump dropped, playing it leaves A at its file transform.
        expectMatrixNear(frame("A").rotation, gfx::translation(1, 2, 3), "jump does not play");
        play(eAnimWalk, 0.1);
        // Walk runs at 42 ticks per second, so 0.1 s is 4.2 ticks, and A's walk track moves x one
        // unit per tick.
        expectVecNear(translationOf(frame("A").rotation), {4.2f, 0, 0}, "walk plays");
    }
}

TEST_F(SkinnedModelTest, AnAnimationOutsideASetWithoutAFrameIsDropped) {
    std::string text = kTrackModel;
    text += "Animation Loose {\n AnimationKey { 2; 1; 0;3;1.0,1.0,1.0;;; }\n}\n";
    ASSERT_TRUE(loadText(text.c_str()));
    EXPECT_NE(logText().find("animation [Loose] dropped: no frame reference"), std::string::npos);
    // The dropped animation does not remain as a frame of its own either.
    EXPECT_EQ(model.findFrame("Loose"), nullptr);
}

TEST_F(SkinnedModelTest, ARepeatedOrUnknownKeyListDropsTheSet) {
    // The first case gives the same key type twice; the second gives a type the loader does not
    // accept.
    const char* const lists[] = {
        "AnimationKey { 2; 1; 0;3;1.0,1.0,1.0;;; }\n AnimationKey { 2; 1; 0;3;2.0,2.0,2.0;;; }",
        "AnimationKey { 3; 1; 0;3;1.0,1.0,1.0;;; }"};
    for (const char* keyLists : lists) {
        SCOPED_TRACE(keyLists);
        std::string text = kTrackModel;
        text +=
            std::string("AnimationSet fall {\n Animation {\n  { C }\n ") + keyLists + "\n }\n}\n";
        ASSERT_TRUE(loadText(text.c_str()));
        EXPECT_NE(logText().find("set [fall] dropped"), std::string::npos);
        // The dropped set still exists as a frame, but with id -1 it never plays.
        EXPECT_EQ(frame("fall").animationId, -1);
    }
}

// --- Animation ---------------------------------------------------------------------------------

TEST_F(SkinnedModelTest, TicksPerSecondByModelAndAnimation) {
    // With speed 100 a rate of 42 is the default, lizard's celebration runs at 50, and frog.x runs
    // at 2 ticks per unit of speed, so speed 30 gives 60. The name match is case-sensitive: Frog.x
    // falls back to 50 for celebration.
    const struct {
        const char* file;
        int animation;
        float speed;
        float ticksPerSecond;
    } cases[] = {{"lizard.x", eAnimWalk, 100, 42},        {"cat.x", eAnimJump, 100, 42},
                 {"lizard.x", eAnimCelebration, 100, 50}, {"frog.x", eAnimWalk, 100, 200},
                 {"frog.x", eAnimCelebration, 100, 200},  {"frog.x", eAnimWalk, 30, 60},
                 {"Frog.x", eAnimCelebration, 100, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.animation));
        ASSERT_TRUE(loadText(kTrackModel, c.file));
        model.speed = c.speed;
        play(c.animation, 0.25);
        // The extra 0.125 s adds to the time already reached; it does not restart it.
        EXPECT_FLOAT_EQ(model.animationTime(), c.ticksPerSecond * 0.25f);
        advance(0.125);
        EXPECT_FLOAT_EQ(model.animationTime(), c.ticksPerSecond * 0.375f);
        EXPECT_TRUE(model.isAnimating());
    }
}

// Each track of the walk repeats with its own last key time; a track with a
// single key at 0 holds it.
TEST_F(SkinnedModelTest, TheWalkLoopsEachTrackOnItsOwnPeriod) {
    ASSERT_TRUE(loadText(kTrackModel));
    const struct {
        double seconds;  // 42 ticks each
        float a, b;      // A repeats every 10 ticks, B every 40
    } cases[] = {{0.25, 0.5f, 10.5f}, {0.5, 1.0f, 21.0f}, {1.0, 2.0f, 2.0f}, {10.0, 0.0f, 20.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        play(eAnimWalk, c.seconds);
        expectVecNear(translationOf(frame("A").rotation), {c.a, 0, 0}, "A");
        expectVecNear(translationOf(frame("B").rotation), {c.b, 0, 0}, "B");
        expectMatrixNear(frame("C").rotation, gfx::translation(1, 1, 1), "C's only key");
        EXPECT_TRUE(model.isAnimating());
    }
    // Frame by frame the same: 40 frames of 0.025 s make 42 ticks.
    model.setAnimation(eAnimWalk);
    for (int i = 0; i < 40; ++i) {
        advance(0.025);
    }
    expectVecNear(translationOf(frame("A").rotation), {2, 0, 0}, "A after 40 frames");
    expectVecNear(translationOf(frame("B").rotation), {2, 0, 0}, "B after 40 frames");
}

// A one-shot set stops at its longest track; a track as long as the set
// shows its first key at the end, a shorter one keeps its last pose.
TEST_F(SkinnedModelTest, OtherSetsPlayOnceAndStopAtTheLongestTrack) {
    ASSERT_TRUE(loadText(kTrackModel));
    play(eAnimJump, 0.5);  // 21 ticks
    expectVecNear(translationOf(frame("A").rotation), {21, 0, 0}, "A");
    expectVecNear(translationOf(frame("B").rotation), {21, 0, 0}, "B");
    advance(1.0);  // 63: B is past its end and keeps its last sampled pose
    expectVecNear(translationOf(frame("A").rotation), {63, 0, 0}, "A");
    expectVecNear(translationOf(frame("B").rotation), {21, 0, 0}, "B held");
    EXPECT_TRUE(model.isAnimating());
    advance(1.0);  // 105: the set ends at 100
    // The set stops once the time passes its longest track, and the time is clamped to that
    // track's end of 100.
    EXPECT_FALSE(model.isAnimating());
    EXPECT_FLOAT_EQ(model.animationTime(), 100.0f);
    expectVecNear(translationOf(frame("A").rotation), {0, 0, 0}, "A wraps to its first key");
    advance(1.0);  // stopped: nothing moves
    EXPECT_FLOAT_EQ(model.animationTime(), 100.0f);
    expectVecNear(translationOf(frame("A").rotation), {0, 0, 0}, "A");
    // setAnimation restarts from time 0 even after the set has stopped.
    model.setAnimation(eAnimJump);  // restarts
    EXPECT_TRUE(model.isAnimating());
    EXPECT_FLOAT_EQ(model.animationTime(), 0.0f);
    advance(0.25);
    // 0.25 s at 42 ticks per second is 10.5 ticks, and A's jump track moves one unit per tick.
    expectVecNear(translationOf(frame("A").rotation), {10.5f, 0, 0}, "A again");
}

TEST_F(SkinnedModelTest, ASingleKeyAtTimeZeroHoldsThatKey) {
    ASSERT_TRUE(loadText(kTrackModel));
    for (double seconds : {0.0, 0.5, 3.0}) {
        SCOPED_TRACE(seconds);
        play(eAnimStatic, seconds);
        const Matrix& pose = frame("A").rotation;
        for (const auto& row : pose.m) {
            for (float f : row) {
                // No element may be NaN, however much time has passed beyond the single key.
                EXPECT_FALSE(std::isnan(f));
            }
        }
        expectMatrixNear(pose, gfx::translation(5, 6, 7), "the only key");
        // With a length of 0 the set is finished at once: it is not animating and its time stays
        // at 0.
        EXPECT_FALSE(model.isAnimating());
        EXPECT_FLOAT_EQ(model.animationTime(), 0.0f);
    }
}

TEST_F(SkinnedModelTest, MatrixKeysSwitchAboveHalfWay) {
    ASSERT_TRUE(loadText(kTrackModel, "frog.x"));
    model.speed = 25;  // 50 ticks per second
    const struct {
        double seconds;
        bool later;
    } cases[] = {{0.06, false}, {0.1, false}, {0.12, true}, {0.19, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        play(eAnimStand, c.seconds);
        expectMatrixNear(frame("C").rotation, c.later ? gfx::translation(1, 2, 3) : Matrix{}, "C");
    }
}

TEST_F(SkinnedModelTest, ScaleThenPositionInterpolateLinearly) {
    ASSERT_TRUE(loadText(kTrackModel));
    // Scale reaches 1.1 and x reaches 5 at the same fraction, 50/1000, and scale is applied before
    // the move.
    play(eAnimCelebration, 1.0);  // 50 ticks of 1000
    expectMatrixNear(frame("A").rotation,
                     gfx::scaling(1.1f, 1.1f, 1.1f) * gfx::translation(5, 0, 0),
                     "scale 1.1 then move 5");
}

// Rotations blend by Squad between the two keys around the time, with the
// keys before and after them as neighbours (wrapping at both ends), and the
// w of the result negated; without position keys the frame keeps its rest
// translation.
TEST_F(SkinnedModelTest, RotationsBlendBySquadWithWrappedNeighbours) {
    ASSERT_TRUE(loadText(kTrackModel, "frog.x"));
    model.speed = 25;  // 50 ticks per second
    const gfx::Quaternion keys[] = {{0, 0, 0, 1},
                                    {0.3826834f, 0, 0, 0.9238795f},
                                    {0, 0.7071068f, 0, 0.7071068f},
                                    {0, 0, 0.5f, 0.8660254f}};
    const struct {
        double seconds;
        int before, earlier, later, after;
        float fraction;
    } cases[] = {{0.1, 3, 0, 1, 2, 0.5f},    // 5 ticks: the first pair, q0 wraps to the last
                 {0.3, 0, 1, 2, 3, 0.5f},    // 15 ticks
                 {0.5, 1, 2, 3, 0, 0.5f},    // 25 ticks: the last pair, q3 wraps to the first
                 {0.44, 1, 2, 3, 0, 0.2f}};  // 22 ticks
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        play(eAnimTaunt1, c.seconds);
        gfx::Quaternion a, b, q;
        gfx::squadSetup(a, b, q, keys[c.before], keys[c.earlier], keys[c.later], keys[c.after]);
        gfx::Quaternion expected = gfx::squad(keys[c.earlier], a, b, q, c.fraction);
        expected.w = -expected.w;
        expectMatrixNear(frame("A").rotation,
                         gfx::rotationQuaternion(expected) * gfx::translation(1, 2, 3), "A");
    }
}

TEST_F(SkinnedModelTest, SetsNamedLikeNoAnimationNeverPlay) {
    std::string text = kTrackModel;
    for (const char* name : {"walk", "jump", "static", "stand", "taunt1", "celebration"}) {
        const std::string from = std::string("AnimationSet ") + name + " {";
        // Prefixing x makes each name match no id, so every set loads with id -1.
        text.replace(text.find(from), from.size(), std::string("AnimationSet x") + name + " {");
    }
    ASSERT_TRUE(loadText(text.c_str()));
    // All eight ids, 0 to 7, play nothing, so every frame stays at its file pose.
    for (int id = 0; id < 8; ++id) {
        play(id, 0.3);
        expectMatrixNear(frame("A").rotation, gfx::translation(1, 2, 3), "A at its file pose");
        expectMatrixNear(frame("B").rotation, Matrix{}, "B");
        expectMatrixNear(frame("C").rotation, Matrix{}, "C");
    }
}

// --- Drawing -----------------------------------------------------------------------------------

TEST_F(SkinnedModelTest, TwoBonesSkinTheVerticesOnTheProcessor) {
    ASSERT_TRUE(loadText(kTwoBoneModel, "model.x"));  // base scale 0.1
    // 10 × the base scale of 0.1 is 1, so skinned positions can be compared unscaled.
    model.scaleFactor = 10.0f;
    ASSERT_EQ(model.render(Matrix{}, Matrix{}), kModelOk);
    ASSERT_EQ(device.draws().size(), 1u);
    const auto& draw = device.draws()[0];
    expectMatrixNear(draw.state.transforms[static_cast<int>(gfx::TransformKind::World)], Matrix{},
                     "skinned vertices are already in world space");
    EXPECT_TRUE(device.isLightEnabled(0));

    // The drawn vertices follow the rest vertices of the skin's source mesh.
    const SkinnedMeshContainer& skin = *frame("Body").meshes.front();
    const gfx::Mesh& rest = skin.skin->sourceMesh();
    // The rest vertices are locked read-only so they can be read, and unlocked after the loop.
    const uint8_t* restBytes = rest.vertexBuffer()->lock(0, 0, gfx::lock::kReadOnly);
    const struct {
        Vec3 rest, skinned;
    } expected[] = {{{1, 0, 0}, {11, 0, 0}},
                    {{0, 2, 0}, {0, 2, 0}},
                    {{1, 1, 0}, {6.5f, 0.5f, 0}},
                    {{0, 0, 3}, {2.5f, -1.5f, 5.25f}}};
    ASSERT_EQ(rest.vertexCount(), 4u);
    ASSERT_EQ(draw.vertices.size(), 4u * rest.vertexStride());
    for (uint32_t v = 0; v < 4; ++v) {
        Vec3 p;
        std::memcpy(&p, restBytes + v * rest.vertexStride(), sizeof p);
        // Each rest vertex is matched to its expected row by position, then the drawn vertex at
        // the same index is checked, so the source mesh's vertex order does not matter.
        bool matched = false;
        for (const auto& e : expected) {
            if (length(p - e.rest) < 1e-5f) {
                expectVecNear(gfx::RecordingDevice::position(draw, v), e.skinned, "vertex");
                matched = true;
            }
        }
        EXPECT_TRUE(matched) << v;
    }
    rest.vertexBuffer()->unlock();

    // The walk moves BoneA 5 units further at 5 ticks: its vertices follow.
    device.forgetCalls();
    // 5/42 s at 42 ticks per second is exactly 5 ticks.
    play(eAnimWalk, 5.0 / 42.0);
    ASSERT_EQ(model.render(Matrix{}, Matrix{}), kModelOk);
    ASSERT_EQ(device.draws().size(), 1u);
    bool sawFirst = false;
    for (uint32_t v = 0; v < 4; ++v) {
        const Vec3 p = gfx::RecordingDevice::position(device.draws()[0], v);
        if (std::fabs(p.y) < 1e-4f && std::fabs(p.z) < 1e-4f) {
            // The vertex on the x axis moves from 11 to 16.
            EXPECT_NEAR(p.x, 16.0f, 1e-3f);
            sawFirst = true;
        }
    }
    EXPECT_TRUE(sawFirst);
}

TEST_F(SkinnedModelTest, TheDrawPlacesTheSkinByRotationScaleAndTranslation) {
    ASSERT_TRUE(loadText(kTwoBoneModel, "lizard.x"));
    model.scaleFactor = 2.0f;
    const Matrix turn = gfx::rotationY(1.0f);
    const Matrix move = gfx::translation(3, 4, 5);
    ASSERT_EQ(model.render(turn, move), kModelOk);
    // v0 follows BoneA alone: (1,0,0) + (10,0,0), then the model's placement.
    const Matrix place = turn * gfx::scaling(0.23f, 0.23f, 0.23f) * move;
    const Vec3 expected = gfx::transformCoord({11, 0, 0}, place);
    bool found = false;
    const auto& draw = device.draws().at(0);
    // All four drawn vertices are searched, because draw order is not tied to the source order
    // here.
    for (uint32_t v = 0; v < 4; ++v) {
        if (length(gfx::RecordingDevice::position(draw, v) - expected) < 1e-4f) {
            found = true;
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(SkinnedModelTest, BaseScaleByFileName) {
    const struct {
        const char* file;
        float scale;
    } cases[] = {{"surfer.x", 0.12f}, {"frog.x", 0.4f}, {"lizard.x", 0.115f},
                 {"punker.x", 0.1f},  {"cat.x", 0.1f},  {"Lizard.x", 0.1f}};
    for (const auto& c : cases) {
        model.setFileName(TString::fromUtf8(c.file));
        EXPECT_FLOAT_EQ(model.baseScale(), c.scale) << c.file;
    }
}

TEST_F(SkinnedModelTest, AMeshWithoutBonesDrawsOneSubsetPerMaterial) {
    ASSERT_TRUE(loadText(kRigidModel, "box.x"));
    ASSERT_EQ(model.render(Matrix{}, Matrix{}), kModelOk);
    // There is one draw per material. Each carries that material's diffuse colour and has no
    // texture bound.
    ASSERT_EQ(device.draws().size(), 2u);
    const float s = 0.1f;
    // The frame's own lift of 5 comes first, then box.x's base scale of 0.1.
    const Matrix world = gfx::translation(0, 5, 0) * gfx::scaling(s, s, s);
    const struct { float red, blue; } colours[] = {{1, 0}, {0, 1}};
    for (size_t i = 0; i < 2; ++i) {
        const auto& state = device.draws()[i].state;
        expectMatrixNear(state.transforms[static_cast<int>(gfx::TransformKind::World)], world,
                         "the frame's combined matrix");
        EXPECT_FLOAT_EQ(state.material.diffuse.r, colours[i].red);
        EXPECT_FLOAT_EQ(state.material.diffuse.b, colours[i].blue);
        EXPECT_EQ(state.textures[0], nullptr);
    }
}

TEST_F(SkinnedModelTest, AMeshWithoutBonesOrMaterialsIsNotDrawn) {
    ASSERT_TRUE(loadText(kBareModel, "box.x"));
    ASSERT_EQ(model.render(Matrix{}, Matrix{}), kModelOk);
    // With no bones and no materials there is no subset to draw, yet render still reports
    // kModelOk.
    EXPECT_TRUE(device.draws().empty());
}

TEST_F(SkinnedModelTest, UnloadForgetsTheElementAndLoadBringsItBack) {
    const std::string path = home.path() + "/lizard.x";
    writeTextFile(path, kTwoBoneModel);
    ASSERT_TRUE(model.load(TString::fromUtf8(path)));
    model.unload();
    EXPECT_EQ(model.element(), nullptr);
    EXPECT_EQ(model.render(Matrix{}, Matrix{}), kModelOk);
    EXPECT_TRUE(device.draws().empty());
    // path() keeps the path of the last load, so the reload needs nothing from outside.
    ASSERT_TRUE(model.load(model.path()));
    ASSERT_EQ(model.render(Matrix{}, Matrix{}), kModelOk);
    EXPECT_EQ(device.draws().size(), 1u);
}

TEST_F(SkinnedModelTest, ASuccessfulLoadDumpsTheModelToTheLog) {
    ASSERT_TRUE(loadText(kTrackModel));
    const std::string log = logText();
    // The dump writes these lines between its start and end markers, with values taken from
    // kTrackModel loaded as lizard.x.
    for (const char* line :
         {"SkinnedMeshModel::dumpToLog  start", "xFilename = [lizard.x]", "m_method = [2]",
          "m_dwFVF = [338]", "xCurAnim = [1]", "SkinnedMeshModel::dumpToLog  end",
          "---------------------------------------------"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line;
    }
}

// --- The generated characters and the pool
// ------------------------------------------------------------

struct GeneratedModels : ::testing::Test {
    ResourceScope scope;

    void SetUp() override {
        // Every model the manager creates is a SkinnedMeshModel, which the pool test casts back
        // to.
        scope.manager().setModelFactory([] { return std::make_unique<SkinnedMeshModel>(); });
    }
    void TearDown() override { gFrameDelta = 0.0; }
};

// Returns true only when no element is NaN or infinite.
bool finite(const Matrix& m) {
    for (const auto& row : m.m) {
        for (float f : row) {
            if (!std::isfinite(f)) {
                return false;
            }
        }
    }
    return true;
}

TEST_F(GeneratedModels, EveryCharacterLoadsAndAnimatesAllEightSets) {
    const char* const setNames[] = {"walk",   "static", "jump",        "fall",
                                    "taunt1", "taunt2", "celebration", "stand"};
    for (const char* file : {"lizard.x", "punker.x", "surfer.x", "cat.x", "frog.x"}) {
        SCOPED_TRACE(file);
        SkinnedMeshModel model;
        model.setDevice(&scope.device(), &scope.device().caps());
        model.setFileName(TString::fromUtf8(file));
        // The characters are read from the manager's X-file directory, the same place the pool
        // reads them from.
        ASSERT_TRUE(
            model.load(scope.manager().getXFileDirectory() + u"/" + TString::fromUtf8(file)));
        for (int id = 0; id < 8; ++id) {
            SCOPED_TRACE(setNames[id]);
            SkinnedFrame* set = model.findFrame(setNames[id]);
            ASSERT_NE(set, nullptr);
            // The generated files name their sets so that they map to ids 0 to 7 in setNames
            // order.
            EXPECT_EQ(set->animationId, id);
            ASSERT_FALSE(set->children.empty());
            // Two moments of the set: a set with more than one key moves
            // something between them.
            model.setAnimation(id);
            gFrameDelta = 0.1;
            // Two animate calls of 0.1 s each give the two moments that are compared.
            model.animate();
            std::vector<Matrix> first;
            for (const auto& animation : set->children) {
                ASSERT_NE(animation->target, nullptr);
                first.push_back(animation->target->rotation);
            }
            model.animate();
            bool moved = false;
            for (size_t i = 0; i < set->children.size(); ++i) {
                const Matrix& now = set->children[i]->target->rotation;
                EXPECT_TRUE(finite(now));
                moved = moved || std::memcmp(&now, &first[i], sizeof now) != 0;
            }
            // A set of length 0 holds one pose and must not move; any longer set must change at
            // least one target.
            EXPECT_EQ(moved, set->maxKeyTime > 0);
            gfx::RecordingDevice& recording = scope.recording();
            // Clearing the recorded calls leaves only this render's draws to check.
            recording.forgetCalls();
            ASSERT_EQ(model.render(gfx::rotationY(0.3f), gfx::translation(10, 0, 20)), kModelOk);
            ASSERT_FALSE(recording.draws().empty());
            bool textured = false;
            for (const auto& draw : recording.draws()) {
                textured = textured || draw.state.textures[0] != nullptr;
                // A draw's vertex count is its byte count divided by its stride.
                for (uint32_t v = 0; v < draw.vertices.size() / draw.stride; ++v) {
                    const Vec3 p = gfx::RecordingDevice::position(draw, v);
                    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
                }
            }
            EXPECT_TRUE(textured) << "the skin's pictures come from the texture folder";
        }
    }
}

// A device reset unloads every pooled model and loads it again in place, so
// the borrowers' pointers stay valid.
TEST_F(GeneratedModels, APoolReloadKeepsTheModelPointers) {
    PooledModel* lent = scope.manager().acquireCharacterModel(eSkinModelTypeCat);
    // The cast succeeds only because the factory in SetUp made this model a SkinnedMeshModel.
    auto* model = dynamic_cast<SkinnedMeshModel*>(lent);
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->element(), nullptr);
    EXPECT_EQ(model->getFileName(), TString(u"cat.x"));
    model->setAnimation(eAnimWalk);

    scope.manager().invalidateDeviceObjects();
    // Invalidation unloads the element in place; the model object and the borrower's pointer
    // remain.
    EXPECT_EQ(model->element(), nullptr);
    EXPECT_EQ(model->render(Matrix{}, Matrix{}), kModelOk);  // draws nothing, fails nothing
    scope.manager().restoreDeviceObjects();
    ASSERT_NE(model->element(), nullptr);
    // The current animation survives the reload.
    EXPECT_EQ(model->currentAnimation(), eAnimWalk);
    scope.recording().forgetCalls();
    gFrameDelta = 0.1;
    model->animate();
    EXPECT_EQ(model->render(Matrix{}, Matrix{}), kModelOk);
    EXPECT_FALSE(scope.recording().draws().empty());

    // Release nulls the borrower's pointer and resets the model to the stand animation. The next
    // acquire of the same type hands back the same object.
    scope.manager().releaseCharacterModel(lent);
    EXPECT_EQ(lent, nullptr);
    EXPECT_EQ(model->currentAnimation(), eAnimStand);
    EXPECT_EQ(scope.manager().acquireCharacterModel(eSkinModelTypeCat), model);
    // A separate copy is used because releaseCharacterModel nulls the pointer it is given, and
    // model must stay usable for the comparison above.
    PooledModel* again = model;
    scope.manager().releaseCharacterModel(again);
}

}  // namespace
