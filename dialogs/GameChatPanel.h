#pragma once

#include <memory>

#include "core/TString.h"
#include "ui/OVCallback.h"
#include "ui/OVWidget.h"

/*
================================================================================
GameChatPanel

What the game screen asks of its in-game chat input (GameChatDlg): the typed
text and a callback for Send, which the panel owns. The game screen, above
the dialogs, owns the panel through its widget tree; while none is given an
Internet game has no chat input and the Chat button does nothing for a
registered user.
================================================================================
*/
class GameChatPanel : public OVWidget {
public:
    virtual TString getText() const = 0;
    virtual void setOnSend(std::unique_ptr<OVCallback> callback) = 0;
};
