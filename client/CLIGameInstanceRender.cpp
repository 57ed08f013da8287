// Everything the table shows that the scene objects do not draw themselves:
// labels over the seats, the Speed Frog deck timers, the countdown, the
// game-over texts, the result panels and the head-up display.
#include <algorithm>
#include <cmath>

#include "client/CLIApplication.h"
#include "client/CLIGameFigures.h"
#include "client/CLIGameInstance.h"
#include "client/CLIPlayer.h"
#include "core/AppClock.h"
#include "core/Constants.h"
#include "core/OVConfig.h"
#include "core/OVLog.h"
#include "core/OVTrace.h"
#include "core/TextUtils.h"
#include "engine/ResourceManager.h"
#include "engine/SoundManager.h"
#include "engine/scene/CLICard.h"
#include "engine/scene/CLIStack.h"
#include "engine/scene/CharacterObject.h"
#include "engine/scene/FrogObject.h"
#include "engine/scene/GameCamera.h"
#include "engine/scene/PlayerZone.h"
#include "net/CMNGameOverMessage.h"

namespace {

// Fallback size used by screenWidth and screenHeight when there is no application or the back
// buffer reports a width or height of zero or less.
constexpr int32_t kDefaultWidth = 1024;
constexpr int32_t kDefaultHeight = 768;
// Bitmap fonts cannot measure: their texts are measured in the small bold
// system font and widened by this factor.
constexpr float kBitmapWidthFactor = 1.584f;
constexpr uint32_t kYellowTranslucent = 0xC8FFFF00;
constexpr uint32_t kYellow = 0xFFFFFF00;
constexpr uint32_t kWhiteTranslucent = 0xC8FFFFFF;
constexpr uint32_t kNewEntryGreen = 0xFF02F813;
constexpr uint32_t kEntryCyan = 0xFF00FFFF;
constexpr uint32_t kAmbientWhite = 0xFFFFFFFF;
constexpr uint32_t kAmbientBlack = 0xFF000000;
// Pitch of the HUD player-list rows. rowTop centres each text at (row + 0.5) * 18 below the panel
// top, so row 2 is centred 45 pixels down.
constexpr int32_t kHudRowHeight = 18;

// Without a resource manager this yields an empty text, so callers still measure and draw, just
// with nothing to show.
TString lookUpText(std::u16string_view key) {
    return gResourceManager ? gResourceManager->getText(key) : TString();
}

// Brackets a section for the trace profiler.
class TraceSection {
public:
    explicit TraceSection(const char16_t* label) : name(label) { gTrace.beginSample(name, 20); }
    ~TraceSection() { gTrace.endSample(name); }
    TraceSection(const TraceSection&) = delete;
    TraceSection& operator=(const TraceSection&) = delete;

private:
    // Kept so that endSample receives the same label that beginSample got.
    TString name;
};

// With no font this returns a default-constructed extent, so centring arithmetic still runs.
FontExtent measure(const CD3DFont* font, const TString& text) {
    FontExtent extent;
    if (font != nullptr) {
        font->getTextExtent(text, extent);
    }
    return extent;
}

// Draws nothing when the font is missing, so a font that failed to load does not stop the rest of
// the frame.
void drawText(CD3DFont* font, float x, float y, uint32_t colour, const TString& text) {
    if (font != nullptr) {
        font->drawText(x, y, colour, text, 0);
    }
}

// Overload for fonts held in unique_ptr members; it forwards the raw pointer to the null-checked
// version.
void drawText(const std::unique_ptr<CD3DFont>& font, float x, float y, uint32_t colour,
              const TString& text) {
    drawText(font.get(), x, y, colour, text);
}

// Skipped silently when there is no sound manager.
void playEffect(int32_t id) {
    if (gSoundManager) {
        gSoundManager->playEffect(id);
    }
}

}  // namespace

// Example: a back buffer that reports 0 wide gives 1024.
int32_t CLIGameInstance::screenWidth() const {
    const int32_t width = app != nullptr ? app->getBackBufferWidth() : 0;
    return width > 0 ? width : kDefaultWidth;
}

int32_t CLIGameInstance::screenHeight() const {
    const int32_t height = app != nullptr ? app->getBackBufferHeight() : 0;
    return height > 0 ? height : kDefaultHeight;
}

// Maps the camera slot to the seat whose part of the table is highlighted: slot 1 gives seat 1,
// slot 2 gives seat 2 and slot 5 gives seat 3. Any other slot highlights the hovered player, but
// only while playing; otherwise it uses -1.
void CLIGameInstance::renderBoard() {
    TraceSection section(u"CLIGameInstance::render Render xBoardOwn");
    const int32_t slot = camera != nullptr ? camera->currentSlot : 0;
    switch (slot) {
        case 1:
            highlightedSeat = 1;
            break;
        case 2:
            highlightedSeat = 2;
            break;
        case 5:
            highlightedSeat = 3;
            break;
        default:
            highlightedSeat = getState() == GameState::Playing ? hoveredPlayer : -1;
            break;
    }
    // The terrain reads hoverSeat during its own render, so the seat must be stored before
    // terrain.render is called.
    terrain.hoverSeat = highlightedSeat;
    // The table covers most of the window: drawn first, it leaves the sky to
    // fill only what shows around it (the same pixels, a fraction of the work).
    if (device != nullptr) {
        skybox.setStatesAfterSky(*device);
    }
    terrain.render(device);
    skybox.renderBehind(device);
}

// Draws the 3D labels and timers before the scene objects, then the held card. The 2D overlays
// follow in this order: game over, countdown, HUD and finally the tutorial.
void CLIGameInstance::render() {
    // While the loader builds the table it writes the characters, frogs,
    // piles and the scene list: none of them is drawn until it has finished.
    if (isLoaded()) {
        {
            TraceSection section(u"CLIGameInstance::render Render player stats");
            for (const auto& player : players) {
                renderPlayerStats(player.get());
            }
        }
        if (settings.gameType == GameType::SpeedFrog) {
            renderSpeedFrogTimers();
        }
        // This section lives until the end of the loaded block, so its sample covers both the
        // scene objects and the held card plane.
        TraceSection section(u"CLIGameInstance::render Render objects");
        for (const SceneEntry& entry : sceneObjects) {
            // Null and disabled entries stay in the list but are not drawn.
            if (entry.object != nullptr && entry.object->enabled) {
                entry.object->render(device);
            }
        }
        // The card plane is moved to the held hand's position every frame before it is drawn, so
        // it follows the hand.
        if (heldHand != nullptr && cardPlane) {
            const gfx::Vec3& at = heldHand->getPosition();
            cardPlane->setPosition(at.x, at.y, at.z);
            cardPlane->render(device);
        }
    }
    // Runs whether or not the table has loaded, like the countdown and the HUD below it.
    if (getState() == GameState::Over) {
        renderGameOver();
    }
    renderCountdown();
    renderHud();
    if (tutorialMode) {
        getClientTutorial().onRender(device);
    }
}

// Builds the label's world matrix as a scale on x and y only, then a pitch toward the camera, then
// an optional yaw, then a translation to the anchor.
void CLIGameInstance::setLabelTransform(const gfx::Vec3& anchor, float labelScale, bool faceYaw) {
    if (device == nullptr) {
        return;
    }
    // With no camera both angles stay 0, so the label is only scaled and placed.
    float facingYaw = 0.0f, facingPitch = 0.0f;
    if (camera != nullptr) {
        camera->getFacingAngles(anchor.x, anchor.y, anchor.z, facingYaw, facingPitch);
    }
    gfx::Matrix world = gfx::scaling(labelScale, labelScale, 1.0f) *
                        gfx::rotationYawPitchRoll(0.0f, facingPitch, 0.0f);
    if (faceYaw) {
        world = world * gfx::rotationYawPitchRoll(-facingYaw, 0.0f, 0.0f);
    }
    world = world * gfx::translation(anchor);
    device->setTransform(gfx::TransformKind::World, world);
}

// Applies a material with the given colour channels and alpha to every following label draw.
void CLIGameInstance::setLabelMaterial(float r, float g, float b, float a) {
    if (device == nullptr) {
        return;
    }
    gfx::Material material;
    initMaterial(material, r, g, b, a);
    device->setMaterial(material);
}

// Nothing is drawn for a seat that is not a CLIPlayer, has no character, or whose character is
// falling. Past that check seat cannot be null, because the character came from it.
void CLIGameInstance::renderPlayerStats(CMNPlayer* player) {
    auto* seat = dynamic_cast<CLIPlayer*>(player);
    CharacterObject* character = seat != nullptr ? seat->getCharacterObject() : nullptr;
    if (character == nullptr || character->getState() == eCharacterFall || device == nullptr) {
        return;
    }
    const bool over = getState() == GameState::Over;
    const gfx::Vec3& at = character->getPosition();
    gfx::Vec3 anchor;
    // Three placements: after the game the label sits 30 above the character. Other players'
    // labels sit at a fixed height of 40, shifted -20 on x and -29 on z. The local player's label
    // sits 70 above and 9 back.
    if (over) {
        anchor = {at.x, at.y + 30.0f, at.z + 1.0f};
    } else if (seat != localPlayer) {
        anchor = {at.x - 20.0f, 40.0f, at.z - 29.0f};
    } else {
        anchor = {at.x, at.y + 70.0f, at.z - 9.0f};
    }
    // Labels are drawn at scale 2 after the game and at scale 8 during it. They turn toward the
    // camera's yaw only after the game, and only when the view is not frozen.
    const float labelScale = over ? 2.0f : 8.0f;
    const bool faceYaw = over && !isViewFrozen();
    setFirstLight(true);
    setLabelMaterial(1, 1, 1, 1);
    device->setRenderState(gfx::RenderState::Ambient, kAmbientWhite);
    {
        TraceSection section(u"CLIGameInstance::renderPlayerStats render 3d text");
        TString label = clientfig::cutLabelName(player->getName());
        // In Thirteen the pile count follows the name after a space, for example a name with 7
        // piles shows "<name> 7".
        if (settings.gameType == GameType::Thirteen) {
            label += u' ';
            label += intToTString(getThirteenPileCount(player));
        }
        setLabelTransform(anchor, labelScale, faceYaw);
        if (fontBauhaus) {
            fontBauhaus->renderBitmap3DText(label, false);
        }
    }
    // For any player whose state is not active, a red state text is drawn 40 units above the name,
    // at the same scale and facing.
    if (player->getPlayerState() != ePlayerStateActive) {
        setLabelTransform({anchor.x, anchor.y + 40.0f, anchor.z}, labelScale, faceYaw);
        setLabelMaterial(1, 0, 0, 1);
        if (fontBauhaus) {
            fontBauhaus->renderBitmap3DText(getPlayerStateText(player->getPlayerState()), true);
        }
    }
    // The frog's name label is shifted left by 3 units for each seat number. For example seat 2
    // moves 6 units, so names over frogs at the same spot are offset from each other.
    if (settings.gameType == GameType::SpeedFrog && seat->getFrog() != nullptr) {
        const gfx::Vec3& frog = seat->getFrog()->getPosition();
        setLabelTransform(
            {frog.x - 3.0f * static_cast<float>(player->getSeat()), frog.y + 35.0f, frog.z}, 4.0f,
            false);
        setLabelMaterial(1, 1, 1, 1);
        if (fontBauhaus) {
            fontBauhaus->renderBitmap3DText(clientfig::cutLabelName(player->getName()), false);
        }
    }
    device->setRenderState(gfx::RenderState::Ambient, kAmbientBlack);
}

// Returns the interval minus the time since the deck last changed. Example: an interval of 10 with
// a change at time 100 and now at 104 gives 6. Past the interval the value goes negative.
double CLIGameInstance::speedFrogSecondsLeft(const CMNCardStack& stack) {
    // The deck's own interval (an Internet server sets it), so the timer
    // reaches 0 when the deck plays.
    const double interval = settings.speedFrogIdleTime;
    // Outside play the timer shows one second less than the full interval.
    if (getState() != GameState::Playing) {
        return interval - 1.0;
    }
    // While the clock is frozen, the elapsed time is measured up to the pile's pauseTime, so the
    // timer holds still. A stack that is not a CLIStack falls back to the current time.
    if (isClockFrozen()) {
        const auto* pile = dynamic_cast<const CLIStack*>(&stack);
        const double pausedAt = pile != nullptr ? pile->pauseTime : gAppTime.load();
        return interval - (pausedAt - stack.getChangeTime());
    }
    return interval - (gAppTime.load() - stack.getChangeTime());
}

// Converts the raw seconds left into the number printed over the pile, using the same interval.
int32_t CLIGameInstance::speedFrogTimerShown(const CMNCardStack& stack) {
    return clientfig::speedFrogTimerSeconds(speedFrogSecondsLeft(stack),
                                            settings.speedFrogIdleTime);
}

// Timers are drawn in cyan at alpha 0.4 with white ambient and the first light off. The end of the
// method restores black ambient and turns the light back on.
void CLIGameInstance::renderSpeedFrogTimers() {
    if (device == nullptr) {
        return;
    }
    setLabelMaterial(0, 1, 1, 0.4f);
    device->setRenderState(gfx::RenderState::Ambient, kAmbientWhite);
    setFirstLight(false);
    // In the tutorial, the tutorial decides whether time left is shown; outside it the timers are
    // always shown.
    const bool shown = !tutorialMode || getClientTutorial().showsTimeLeft();
    for (const auto& stack : speedFrogCommonStacks) {
        // Once the deck is missing or empty, the loop stops before the first pile, so no timer is
        // drawn at all.
        if (speedFrogDeck == nullptr || speedFrogDeck->isEmpty()) {
            break;
        }
        const auto* pile = dynamic_cast<const SceneObject*>(stack.get());
        if (pile == nullptr || !shown) {
            continue;
        }
        const gfx::Vec3& at = pile->getPosition();
        // Each timer is placed 11 units left of its pile, 20 above it and 50 toward z.
        setLabelTransform({at.x - 11.0f, at.y + 20.0f, at.z + 50.0f}, 4.0f, false);
        if (largeFont != nullptr) {
            largeFont->render3DText(intToTString(speedFrogTimerShown(*stack)),
                                    kFont3DTwoSided | kFont3DFilterAnisotropic);
        }
    }
    device->setRenderState(gfx::RenderState::Ambient, kAmbientBlack);
    setFirstLight(true);
}

// Measures in the small bold font and widens by kBitmapWidthFactor. A double-height text gets
// twice the measured height.
FontExtent CLIGameInstance::measureBitmapText(const TString& text, bool doubleHeight) const {
    FontExtent extent = measure(smallBoldFont, text);
    extent.cx = static_cast<int>(static_cast<float>(extent.cx) * kBitmapWidthFactor);
    if (doubleHeight) {
        extent.cy *= 2;
    }
    return extent;
}

// Centres the title horizontally around a quarter of the screen height. Example: a height of 768
// and a title 40 high put its top at 172. The text below starts 20 pixels under the title.
void CLIGameInstance::renderGameOver() {
    const float cx = static_cast<float>(screenWidth()) / 2.0f;
    const float height = static_cast<float>(screenHeight());
    // Stage 7 uses a fixed title; any other stage uses the resource text. Only stages 5 and 7 draw
    // anything past the title.
    const TString title = endStage == 7 ? TString(u"SERIES OVER") : lookUpText(u"cliGame.gameOver");
    // The title is measured in largeFont but drawn in fontF2F.
    const FontExtent titleExtent = measure(largeFont, title);
    const float titleTop = height / 4.0f - static_cast<float>(titleExtent.cy) / 2.0f;
    drawText(fontF2F, cx - static_cast<float>(titleExtent.cx) / 2.0f, titleTop, kYellowTranslucent,
             title);
    const float y1 = titleTop + static_cast<float>(titleExtent.cy) + 20.0f;

    // Prompts are centred horizontally and vertically around 80% of the screen height.
    auto drawPrompt = [&](std::u16string_view key) {
        const TString prompt = lookUpText(key);
        const FontExtent extent = measureBitmapText(prompt, false);
        drawText(fontMetroblackWhite, cx - static_cast<float>(extent.cx) / 2.0f,
                 0.8f * height - static_cast<float>(extent.cy) / 2.0f, kYellow, prompt);
    };
    // With no winner the winner text is built from an empty name.
    auto winnerLine = [&]() {
        const CMNPlayer* winner = getWinner();
        return getWinnerText(winner != nullptr ? winner->getName() : TString());
    };

    // Stage 5 stacks the end reason and then the winner, 15 pixels below the reason.
    // renderHighScores may open the name entry or commit the entered name, and while the entry is
    // open renderSeriesStats draws nothing.
    if (endStage == 5) {
        const TString reason = getEndReasonText();
        const FontExtent reasonExtent = measureBitmapText(reason, true);
        drawText(fontMetroblack, cx - static_cast<float>(reasonExtent.cx) / 2.0f, y1,
                 kYellowTranslucent, reason);
        const float y2 = y1 + static_cast<float>(reasonExtent.cy) + 15.0f;
        const TString winner = winnerLine();
        const FontExtent winnerExtent = measureBitmapText(winner, true);
        drawText(fontMetroblack, cx - static_cast<float>(winnerExtent.cx) / 2.0f, y2, kYellow,
                 winner);
        renderHighScores();
        // The prompt only appears once continuePromptShown is set, for example by
        // commitHighScoreName. Its key depends on whether the series is over.
        if (continuePromptShown) {
            drawPrompt(seriesResults.isSeriesOver() ? u"cliGame.pressKeyToContinue"
                                                    : u"cliGame.pressKeyToStart");
        }
        renderSeriesStats();
    } else if (endStage == 7) {
        const TString winner = winnerLine();
        const FontExtent winnerExtent = measureBitmapText(winner, true);
        drawText(fontMetroblack, cx - static_cast<float>(winnerExtent.cx) / 2.0f, y1 + 15.0f,
                 kYellow, winner);
        renderSeriesStats();
        if (continuePromptShown) {
            drawPrompt(u"cliGame.pressKeyToEndSeries");
        }
    }
}

// Picks the banner from the time since countdownStart: up to 1 second nothing, up to 2 "three"
// (stage 3), up to 3 "two", and after that "one". Example: 2.5 seconds gives stage 2. Stage 4,
// "go", covers the first second of play outside the tutorial.
void CLIGameInstance::renderCountdown() {
    const double now = gAppTime.load();
    int32_t stage = -1;
    // A frozen view leaves the stage at -1, so no banner is drawn and no sound plays.
    if (!isViewFrozen()) {
        if (getState() == GameState::Countdown) {
            const double elapsed = now - countdownStart;
            if (elapsed <= 1.0) {
                stage = -1;
            } else if (elapsed <= 2.0) {
                stage = 3;
            } else if (elapsed <= 3.0) {
                stage = 2;
            } else {
                stage = 1;
            }
        } else if (getState() == GameState::Playing && !tutorialMode &&
                   now - getPlayStartTime() < 1.0) {
            stage = 4;
        }
    }
    // A sound plays only when the stage changes, so each number beeps once. Storing -1 between
    // countdowns lets the next countdown beep again.
    if (stage != countdownStage) {
        countdownStage = stage;
        if (stage >= 1 && stage <= 3) {
            playEffect(eSoundCountdownBeep);
        } else if (stage == 4) {
            playEffect(eSoundCountdownGo);
        }
    }
    if (stage < 0) {
        return;
    }
    // Indexed by stage: 1 to 3 are the numbers and 4 is the start banner. Index 0 is never read,
    // because negative stages return above and stage is never 0.
    static constexpr const char16_t* kBannerKeys[] = {
        nullptr, u"chooseGameDlg.one", u"chooseGameDlg.two", u"chooseGameDlg.three", u"cliGame.go"};
    const TString banner = lookUpText(kBannerKeys[stage]);
    FontExtent extent;
    // The start banner is centred on a fixed box instead of on its measured size.
    if (stage == 4) {
        extent = {100, 70};  // the start banner's fixed box
    } else {
        extent = measure(largeFont, banner);
    }
    // The banner is centred horizontally and around a third of the screen height.
    drawText(fontF2F,
             static_cast<float>(screenWidth()) / 2.0f - static_cast<float>(extent.cx) / 2.0f,
             static_cast<float>(screenHeight()) / 3.0f - static_cast<float>(extent.cy) / 2.0f,
             kYellowTranslucent, banner);
}

// A local player whose name contains the guest name gets a leading "*". The name is then cut to
// the HUD width, measured in the small bold font.
TString CLIGameInstance::hudName(const CMNPlayer& player) const {
    TString name = player.getName();
    if (&player == localPlayer && name.find(std::u16string_view(kGuestUserName)) != TString::npos) {
        TString marked(u"*");
        marked += name;
        name = marked;
    }
    return clientfig::cutHudName(name, clientfig::kHudNameWidth, [this](const TString& text) {
        return measure(smallBoldFont, text).cx;
    });
}

// Draws the HUD quads first, then the texts over them. The game type is centred 54 pixels from the
// right edge. The time left, clamped at 0, starts 124 pixels from the right edge.
void CLIGameInstance::renderHud() {
    hudQuads[kHudStrip].render();
    hudQuads[kHudPlayerList].render();
    const float width = static_cast<float>(screenWidth());

    const TString typeName =
        gResourceManager != nullptr
            ? gResourceManager->getGameTypeName(static_cast<int>(settings.gameType))
            : TString();
    const FontExtent typeExtent = measure(smallBoldFont, typeName);
    drawText(smallBoldFont, width - 54.0f - static_cast<float>(typeExtent.cx) / 2.0f, 1.0f,
             kWhiteTranslucent, typeName);
    const int32_t secondsLeft = std::max(getTimeLeft(), 0);
    drawText(smallBoldFont, width - 124.0f, 1.0f, kWhiteTranslucent, intToTString(secondsLeft));

    // All names are built and measured before any row is drawn, so the extra column can start past
    // the widest name.
    std::vector<TString> names;
    int32_t widest = 0;
    for (const auto& player : players) {
        names.push_back(hudName(*player));
        widest = std::max(widest, measure(smallBoldFont, names.back()).cx);
    }
    const float panelTop = hudQuads[kHudPlayerList].getTop();
    const float panelRight = hudQuads[kHudPlayerList].getRight();
    // Two widths of a blank separate the widest name from the extra column.
    const float blank = static_cast<float>(measure(smallBoldFont, TString(u" ")).cx);
    auto rowTop = [&](size_t row, const TString& text) {
        const float centre =
            panelTop + (static_cast<float>(row) + 0.5f) * static_cast<float>(kHudRowHeight);
        return centre - static_cast<float>(measure(smallBoldFont, text).cy) / 2.0f;
    };
    // Right-aligns a text 4 pixels inside the player panel's right edge.
    auto rightAligned = [&](size_t row, const TString& text) {
        const float x = panelRight - 4.0f - static_cast<float>(measure(smallBoldFont, text).cx);
        drawText(smallBoldFont, x, rowTop(row, text), kWhiteTranslucent, text);
    };
    // names was filled in the same order as players, so index i refers to the same player in both.
    for (size_t i = 0; i < players.size(); ++i) {
        CMNPlayer* player = players[i].get();
        drawText(smallBoldFont, width - 124.0f, rowTop(i, names[i]), kWhiteTranslucent, names[i]);
        rightAligned(i, intToTString(player->getPoints()));
        TString extra;
        // The extra column holds the pile count in Thirteen and the whole-number progress in Speed
        // Frog. In other game types it stays empty and is not drawn.
        if (settings.gameType == GameType::Thirteen) {
            extra = intToTString(getThirteenPileCount(player));
        } else if (settings.gameType == GameType::SpeedFrog) {
            extra = intToTString(static_cast<int32_t>(player->getProgress()));
        }
        if (!extra.empty()) {
            drawText(smallBoldFont, width - 124.0f + static_cast<float>(widest) + 2.0f * blank,
                     rowTop(i, extra), kWhiteTranslucent, extra);
        }
    }
    // The bonus row takes the row after the last player.
    const TString bonus = lookUpText(u"cliGame.bonus");
    drawText(smallBoldFont, width - 124.0f, rowTop(players.size(), bonus), kWhiteTranslucent,
             bonus);
    rightAligned(players.size(), intToTString(getCommonStackBonus()));
}

// End reasons 1 to 5 map to keys in array order; for example reason 2 uses the shot clock key. A
// missing message counts as reason 0, and 0 or any out-of-range value returns the fixed unknown
// text.
TString CLIGameInstance::getEndReasonText() {
    static constexpr const char16_t* kReasonKeys[] = {
        u"cliGame.endReasonWentOut", u"cliGame.endReasonShotClock", u"cliGame.endReasonVote",
        u"cliGame.endReasonEveryoneQuit", u"cliGame.endReasonCheated"};
    const CMNGameOverMessage* message = getGameOverMessage();
    const int32_t reason = message != nullptr ? message->endReason : 0;
    if (reason < 1 || reason > 5) {
        return TString(u"Unknown end game reason");
    }
    return lookUpText(kReasonKeys[reason - 1]);
}

// Closes the entry and gives the entered name to the local player and the winner entry. It then
// writes the scores and saves the name as the configured player name. Finally it starts the
// continue prompt and lays out the result panels again.
void CLIGameInstance::commitHighScoreName() {
    highScoreEntryShown = false;
    if (localPlayer != nullptr) {
        localPlayer->setName(highScoreName);
    }
    winnerEntry.setName(highScoreName.view());
    writeHighScores();
    gConfig.setConfigValue(u"playername", highScoreName);
    gConfig.saveConfigValue(u"playername");
    continuePromptShown = true;
    continuePromptTime = gAppTime.load();
    layoutResultPanels();
}

// True only for a local game whose message reports an entry with rank below 10.
bool CLIGameInstance::winnerNamesHighScore() {
    // Computer players never enter the table, so in a local game the entry
    // is the local player's.
    const CMNGameOverMessage* message = getGameOverMessage();
    return isLocalGame() && message != nullptr && message->entered != 0 && message->rank < 10;
}

// The high score state runs one step per frame. While the entry dialog is up, nothing is drawn
// until a name is entered; the name is then committed. Because highScoreNameEntered stays set, the
// next frame skips the dialog and draws the table.
void CLIGameInstance::renderHighScores() {
    if (highScoreEntryShown) {
        if (highScoreNameEntered) {
            commitHighScoreName();
        }
        return;
    }
    CMNGameOverMessage* message = getGameOverMessage();
    if (message == nullptr) {
        return;
    }
    const CMNPlayer* winner = getWinner();
    // The entry dialog is requested once; after that highScoreEntryShown routes every frame to the
    // check above.
    if (winnerNamesHighScore() && !highScoreNameEntered) {
        highScoreEntryShown = true;
        if (app != nullptr) {
            app->showHighScoreEntry();
        }
        return;
    }
    hudQuads[kHudHighScoreTitle].render();
    hudQuads[kHudHighScoreRows].render();
    hudQuads[kHudHighScoreFooter].render();
    const TString title = lookUpText(u"cliGame.highScores");
    const FontExtent titleExtent = measure(smallBoldFont, title);
    drawText(fontArial, 148.0f - static_cast<float>(titleExtent.cx) / 2.0f,
             120.0f - static_cast<float>(titleExtent.cy) / 2.0f, kYellow, title);
    // The row count is capped at kHighScoreEntries, so a larger numEntries never reads past the
    // table.
    const int32_t rows = std::min<int32_t>(message->highScoreTable.numEntries, kHighScoreEntries);
    const float rowsTop = hudQuads[kHudHighScoreRows].getTop();
    const bool localWinner = winner != nullptr && winner == localPlayer;
    for (int32_t i = 0; i < rows; ++i) {
        const CMNHighScoreEntry& entry = message->highScoreTable.entries[i];
        // The local winner's new entry is drawn green. rank is zero-based here, so a rank of 0
        // colours the first row.
        const uint32_t colour = localWinner && message->entered != 0 && message->rank == i
                                    ? kNewEntryGreen
                                    : kEntryCyan;
        const TString rank = intToTString(i + 1);
        // Rows are 30 pixels apart, and the first is centred 15 pixels below the top of the rows
        // quad.
        const float centre = rowsTop + 15.0f + 30.0f * static_cast<float>(i);
        const float top = centre - static_cast<float>(measure(smallBoldFont, rank).cy) / 2.0f;
        drawText(smallBoldFont, 50.0f, top, colour, rank);
        drawText(smallBoldFont, 80.0f, top, colour, clientfig::cutLabelName(entry.getName()));
        drawText(smallBoldFont, 200.0f, top, colour, intToTString(entry.points));
    }
}

// Hidden while the high score name is being entered.
void CLIGameInstance::renderSeriesStats() {
    if (highScoreEntryShown) {
        return;
    }
    hudQuads[kHudSeriesTitle].render();
    hudQuads[kHudSeriesRows].render();
    const TString title = lookUpText(u"cliGame.seriesStats");
    const FontExtent titleExtent = measure(smallBoldFont, title);
    // The title font cannot measure: its width is estimated from the count.
    const int32_t estimated = static_cast<int32_t>(static_cast<double>(title.size()) * 2.2 +
                                                   static_cast<double>(titleExtent.cx));
    drawText(fontArial, 848.0f - static_cast<float>(estimated) / 2.0f,
             259.0f - static_cast<float>(titleExtent.cy) / 2.0f, kYellow, title);
    drawText(smallBoldFont, 738.0f, 298.0f, kYellow, lookUpText(u"cliGame.name"));
    drawText(smallBoldFont, 828.0f, 298.0f, kYellow, lookUpText(u"cliGame.wins"));
    drawText(smallBoldFont, 918.0f, 298.0f, kYellow, lookUpText(u"cliGame.status"));
    const TString ready = lookUpText(u"cliGame.ready");
    const CMNGameResults& results = seriesResults;
    // Rows are 22 pixels apart, starting at y 320, one per seat name. A seat without a matching
    // wins entry shows 0, and the status column always shows the ready text.
    for (size_t i = 0; i < results.seatNames.size(); ++i) {
        const float y = 320.0f + 22.0f * static_cast<float>(i);
        drawText(smallBoldFont, 738.0f, y, kYellow, clientfig::cutLabelName(results.seatNames[i]));
        const int32_t wins = i < results.seatWins.size() ? results.seatWins[i] : 0;
        drawText(smallBoldFont, 828.0f, y, kYellow, intToTString(wins));
        drawText(smallBoldFont, 918.0f, y, kYellow, ready);
    }
}

// The high score rows quad gets the extra rows for the current entry count. The footer starts 30
// pixels lower for each extra row, plus one. Example: 2 extra rows put the footer at 230 to 270.
// The series rows quad is sized from the number of players.
void CLIGameInstance::layoutResultPanels() {
    const CMNGameOverMessage* message = getGameOverMessage();
    const int32_t entries = message != nullptr ? message->highScoreTable.numEntries : 0;
    const int32_t extraRows = clientfig::highScoreExtraRows(entries);
    hudQuads[kHudHighScoreRows].setRect(20, 276, 140, 170, extraRows);
    const float footerTop = 140.0f + (170.0f - 140.0f) * static_cast<float>(extraRows + 1);
    hudQuads[kHudHighScoreFooter].setRect(20, 276, footerTop, footerTop + 40.0f, 0);
    hudQuads[kHudSeriesRows].setRect(720, 976, 280, 310,
                                     clientfig::seriesExtraRows(seriesResults.numPlayers));
}

// Plays the win sound only when the winner is the local player; otherwise it plays the lose sound,
// with a cut music transition. It then sizes the result panels.
void CLIGameInstance::announceResults() {
    const CMNPlayer* winner = getWinner();
    const bool won = winner != nullptr && winner == localPlayer;
    if (gSoundManager) {
        gSoundManager->playSound(won ? eSoundYouWin : eSoundYouLose, 0, eMusicTransitionCut);
    }
    layoutResultPanels();
}

// Finds the player's result in the game-over message and moves each leftover card it names out of
// its pile. Each card goes to an offset from the first tableau, or from the origin when there is
// none. Nothing happens without the player, the message or a matching result.
void CLIGameInstance::layOutLeftoverCards(CMNPlayer* player) {
    const CMNGameOverMessage* message = getGameOverMessage();
    if (player == nullptr || message == nullptr) {
        return;
    }
    const CMNPlayerResult* result = nullptr;
    for (const CMNPlayerResult& entry : message->results) {
        if (entry.playerId == player->getID()) {
            result = &entry;
            break;
        }
    }
    if (result == nullptr) {
        return;
    }
    const auto* firstTableau = player->getNumTableaus() > 0
                                   ? dynamic_cast<const SceneObject*>(player->getTableau(0))
                                   : nullptr;
    const gfx::Vec3 origin = firstTableau != nullptr ? firstTableau->getPosition() : gfx::Vec3{};
    const bool local = player == localPlayer;
    const int32_t count = static_cast<int32_t>(result->pairs.size());
    const std::vector<clientfig::LeftoverPlace> places = clientfig::layOutLeftovers(count, local);
    const double now = gAppTime.load();

    // When the winner went out, the common stack bonus floats over the winner's seat marker, or
    // over the origin when there is no marker.
    const CMNPlayer* winner = getWinner();
    if (winner == player && message->endReason == static_cast<int32_t>(EndReason::WinnerWentOut)) {
        auto* seat = dynamic_cast<CLIPlayer*>(player);
        const SceneObject* marker = seat != nullptr ? seat->getSeatMarker() : nullptr;
        const gfx::Vec3 at = marker != nullptr ? marker->getPosition() : origin;
        showFloatingPoints(message->commonStackBonus, at, lookUpText(u"cliGame.goingOutBonus"));
    }

    for (int32_t k = 0; k < count; ++k) {
        // Each pair holds a card ID and the points that card settles.
        const auto [cardId, points] = result->pairs[static_cast<size_t>(k)];
        CMNCardStack* pile = player->findStackOfCard(cardId);
        auto* visiblePile = dynamic_cast<CLIStack*>(pile);
        // A card that no visible pile holds is logged and skipped.
        if (visiblePile == nullptr) {
            gLog.logMessage(eLogLevelInfo,
                            u"CLIGameInstance::layOutLeftoverCards--> no pile holds card [%d]",
                            cardId);
            continue;
        }
        // The named card leaves its pile, wherever it lies in it; the cards
        // above it close up.
        CLICard* card = nullptr;
        // Splitting after the found card makes it the top card, so removeTopCard takes it, and
        // appending the rest closes the gap. Example: in a pile of 5 with the card at index 1, the
        // split leaves 2 cards, the removal leaves 1, and the append makes 4.
        for (int32_t i = 0; i < visiblePile->getNumCards(); ++i) {
            if (visiblePile->getCard(i)->getID() == cardId) {
                std::unique_ptr<CMNCardStack> above = visiblePile->splitAt(i + 1);
                card = dynamic_cast<CLICard*>(visiblePile->removeTopCard());
                if (above) {
                    visiblePile->appendStack(*above);
                }
                break;
            }
        }
        if (card == nullptr) {
            continue;
        }
        // The pile is laid out again after the removal, and whatever card is now on top is turned
        // face up.
        visiblePile->layoutCards(true);
        if (CMNCard* top = visiblePile->getTopCard()) {
            top->setFaceUp(true);
        }
        card->setLastMoverId(player->getID());
        card->pointsToSettle = points;
        // Cards of other players are shrunk to 0.2 scale; the local player's cards keep their
        // scale.
        if (!local) {
            card->setScale(0.2f);
        }
        const clientfig::LeftoverPlace& place = places[static_cast<size_t>(k)];
        // Each card starts moving at its own delay after now, so the cards leave one by one as the
        // layout's delays set.
        card->startMove(origin.x + place.offset.x, origin.y + place.offset.y,
                        origin.z + place.offset.z, 4.712389f, 0.1f, now + place.startDelay);
        // Added to the scene list so the render loop draws the card while it moves.
        addSceneObject(static_cast<SceneObject*>(card));
    }
}

// Returns the first character, in player order, that is not falling and is not the chaser. Returns
// null when no such character exists.
CharacterObject* CLIGameInstance::findCharacterToFollow(const CharacterObject* chaser) {
    for (const auto& player : players) {
        auto* seat = dynamic_cast<CLIPlayer*>(player.get());
        CharacterObject* character = seat != nullptr ? seat->getCharacterObject() : nullptr;
        if (character != nullptr && character->getState() != eCharacterFall &&
            character != chaser) {
            return character;
        }
    }
    return nullptr;
}
