#include "tutorial/lessons/ScriptedLesson.h"

#include <memory>
#include <utility>

#include "client/CLIGameInstance.h"
#include "client/CLIPlayer.h"
#include "core/OVLog.h"
#include "engine/ResourceManager.h"
#include "engine/scene/CLIStack.h"
#include "rules/CMNPlayer.h"
#include "tutorial/CLITutorial.h"

namespace lesson {

TString text(const char16_t* key) {
    return gResourceManager ? gResourceManager->getText(key) : TString();
}

}  // namespace lesson

using namespace lesson;

ScriptedLesson::ScriptedLesson(const char16_t* nameKey, Actor who, std::vector<Step> script)
    : steps(std::move(script)), actor(who) {
    setName(text(nameKey));
}

void ScriptedLesson::arrangeOn(GameType type, std::vector<CardPlace> cards) {
    dealType = type;
    arrangement = std::move(cards);
}

void ScriptedLesson::arrangeTable() {
    if (!dealType || !dealTable(*dealType)) {
        return;
    }
    for (const CardPlace& place : arrangement) {
        game->setCardAt(place.rank, place.suit, place.kind, place.index, place.position,
                        place.seat);
    }
    game->setState(GameState::Playing);
}

void ScriptedLesson::start() {
    CLILesson::start();
    if (!steps.empty()) {
        enterStep(1);
    }
}

void ScriptedLesson::endLesson() {
    finishScript(step);
    removeHint(hintLabelA);
    removeHint(hintLabelB);
    CLILesson::endLesson();
}

CLIStack* ScriptedLesson::pile(const PileRef& ref) const {
    if (!game) {
        return nullptr;
    }
    CMNCardStack* found = nullptr;
    if (ref.kind == PileKind::Common) {
        if (ref.index >= 0 && ref.index < game->getNumCommonStacks()) {
            found = game->getCommonStack(ref.index);
        }
    } else if (CMNPlayer* player = game->getLocalClientPlayer()) {
        switch (ref.kind) {
            case PileKind::Stock:
                found = player->getStock();
                break;
            case PileKind::Waste:
                found = player->getWaste();
                break;
            default:
                if (ref.index >= 0 && ref.index < player->getNumTableaus()) {
                    found = player->getTableau(ref.index);
                }
                break;
        }
    }
    return dynamic_cast<CLIStack*>(found);
}

void ScriptedLesson::placeHint(const Hint& hint, TextBubbleObject*& handle) {
    CLIStack* where = pile(hint.pile);
    if (!tutorial || !where) {
        return;
    }
    int32_t index = hint.offset;
    if (hint.base == At::Count) {
        index += where->getNumCards();
    } else if (hint.base == At::WasteCount) {
        CLIStack* waste = pile({PileKind::Waste, 0});
        index += waste ? waste->getNumCards() : 0;
    }
    tutorial->showHint(text(hint.key), handle, where, index, 0, hint.wasteFan);
}

void ScriptedLesson::enterStep(int32_t number) {
    const Step& entered = stepAt(number);
    if (tutorial && entered.goal) {
        setGoal(entered.goal(*tutorial));
    }
    if (entered.hintA.key) {
        placeHint(entered.hintA, hintLabelA);
    }
    if (entered.hintB.key) {
        placeHint(entered.hintB, hintLabelB);
    } else {
        removeHint(hintLabelB);
    }
    step = number;
}

void ScriptedLesson::advance() {
    if (step < stepCount()) {
        enterStep(step + 1);
    } else {
        completeLesson();
    }
}

void ScriptedLesson::completeLesson() {
    removeHint(hintLabelA);
    removeHint(hintLabelB);
    step = stepCount() + 1;
    isComplete = true;
}

bool ScriptedLesson::mayAct(CMNPlayer* player) const {
    if (!player) {
        return false;
    }
    if (actor == Actor::SeatZero) {
        return player->getSeat() == 0;
    }
    const CMNPlayer* local = game ? game->getLocalClientPlayer() : nullptr;
    return local && player->getID() == local->getID();
}

bool ScriptedLesson::checkMove(CMNPlayer* player, CMNCardStack* source, CMNCardStack* dest,
                               CMNCardStack* hand) {
    if (step < 1 || step > stepCount() || !mayAct(player) || !source || !dest || !hand) {
        return false;
    }
    const Expect& want = stepAt(step).expect;
    if (want.action != Action::Move) {
        return false;
    }
    if (want.rank != 0) {
        // A step that names a card needs exactly that one card in the hand.
        const CMNCard* card = hand->getNumCards() == 1 ? hand->getBottomCard() : nullptr;
        if (!card || card->getRank() != want.rank || card->getSuit() != want.suit) {
            return false;
        }
    }
    if ((want.sourceKind && source->getKind() != *want.sourceKind) ||
        (want.sourceIndex >= 0 && source->getIndex() != want.sourceIndex)) {
        return false;
    }
    if (want.destIsOwnPile) {
        if (dest != pile({want.destKind.value_or(PileKind::Tableau), want.destIndex})) {
            return false;
        }
    } else if ((want.destKind && dest->getKind() != *want.destKind) ||
               (want.destIndex >= 0 && dest->getIndex() != want.destIndex)) {
        return false;
    }
    advance();
    return true;
}

bool ScriptedLesson::checkStockClick(CMNPlayer* player) {
    if (step < 1 || step > stepCount() || !mayAct(player) ||
        stepAt(step).expect.action != Action::StockClick) {
        return false;
    }
    advance();
    return true;
}

void ScriptedLesson::finishScript(int32_t fromStep) {
    if (fromStep < 1) {
        return;
    }
    for (int32_t s = fromStep; s <= stepCount(); ++s) {
        for (const ScriptOp& op : stepAt(s).finish) {
            runOp(op);
        }
    }
    if (CLIStack* waste = pile({PileKind::Waste, 0})) {
        waste->layoutCards(true);
    }
}

void ScriptedLesson::runOp(const ScriptOp& op) {
    CLIStack* source = pile(op.from);
    CLIStack* dest = pile(op.to);
    if (!source || !dest) {
        gLog.logMessage(eLogLevelInfo, u"ScriptedLesson::runOp--> the table lacks a scripted pile");
        return;
    }
    const int32_t count = source->getNumCards();
    int32_t at = 0;
    switch (op.kind) {
        case ScriptOp::Kind::Move:
            at = op.position < 0 ? count - 1 : op.position;
            break;
        case ScriptOp::Kind::Deal:
            at = count - op.dealCount;
            break;
        case ScriptOp::Kind::Reload:
            at = 0;
            break;
    }
    if (at < 0 || at >= count) {
        // A script that meets a table other than the one it expects plays
        // nothing rather than a wrong card.
        gLog.logMessage(eLogLevelInfo, u"ScriptedLesson::runOp--> no card at the scripted place");
        return;
    }
    std::unique_ptr<CMNCardStack> moved = source->splitAt(at);
    if (!moved) {
        return;
    }
    if (op.kind != ScriptOp::Kind::Move) {
        moved->reverse(true);
    }
    dest->appendStack(*moved);
    if (op.turnSourceTop) {
        source->setTopCardFaceUp(true);
    }
}
