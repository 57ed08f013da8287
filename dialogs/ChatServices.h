#pragma once

#include "core/TString.h"

/*
================================================================================
ChatServices

The application's two chat services as the chat boxes of the dialogs use
them: the flood limit, asked once per attempt to send (an allowed attempt
counts toward the limit), and the word filter, which masks offensive words
in place and keeps the text's length. The application implements it; a
dialog without it sends without limit and shows lines unfiltered.
================================================================================
*/
class ChatServices {
public:
    virtual ~ChatServices() = default;

    // False when the player sent too often lately; nothing is recorded then.
    virtual bool allowChatSend() = 0;
    virtual void filterChatText(TString& text) = 0;
};
