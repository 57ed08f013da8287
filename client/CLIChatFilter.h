#pragma once

#include <cstddef>
#include <vector>

#include "core/TString.h"

/*
================================================================================
CLIChatFilter

The two chat services of the application: a word filter that masks offensive
words in every chat line shown or sent, and a flood limit that refuses a send
when the player has sent too often lately. The application owns one and
forwards its own chat services to it; the callers show the refusal themselves.

Guarantees:
  buildChatWordList  fills the word list from the constant table below; the
                constructor calls it, and calling it again leaves the same list.
  filterChatText  every occurrence of a listed word, in any mixture of upper
                and lower case and inside longer words too, becomes '*'s; the
                text keeps its length and every character no word covered.
                Words are tried in list order, so a longer word is masked whole
                before its stem is searched. Any text is accepted.
  allowChatSend(now)  false, recording nothing, when four allowed sends lie
                less than 10 s before `now`; otherwise records `now` (keeping
                only the last 10 times) and answers true.

  CLIChatFilter chat;
  if (!chat.allowChatSend(gAppTime)) { ...show the refusal...; return; }
  TString shown = typed;
  chat.filterChatText(shown);

Window thread only; the word list is only read after construction.
================================================================================
*/
class CLIChatFilter {
public:
    // How many allowed sends may fall within one window, the window's length
    // in seconds, and how many send times are kept.
    static constexpr size_t kMaxSendsPerWindow = 4;
    static constexpr double kSendWindowSeconds = 10.0;
    static constexpr size_t kSendTimesKept = 10;

    CLIChatFilter();

    void buildChatWordList();
    void filterChatText(TString& text) const;
    bool allowChatSend(double now);

    const std::vector<TString>& words() const { return chatWords; }
    const std::vector<double>& sendTimes() const { return chatSendTimes; }

private:
    std::vector<TString> chatWords;
    // Times of the last allowed sends, oldest first.
    std::vector<double> chatSendTimes;
};
