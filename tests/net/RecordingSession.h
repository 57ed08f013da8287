/*
 * Test double for OVNetSession: it records each connection event, the type of every handled
 * message and, when keep is set, the messages themselves, then passes each event on to the base
 * class so the session's own handling still runs. Readiness and the newest news id come from
 * public fields a test sets.
 */
#pragma once

#include <memory>
#include <vector>

#include "net/OVNetSession.h"

// A session that records what reaches it and falls back to the base handling.
class RecordingSession : public OVNetSession {
public:
    bool onConnecting(const TString& address) override {
        connectingTo.push_back(address);
        return OVNetSession::onConnecting(address);
    }
    bool onResolvingHost(const TString& host) override {
        resolving.push_back(host);
        return OVNetSession::onResolvingHost(host);
    }
    bool onConnectResult(int32_t code) override {
        results.push_back(code);
        return OVNetSession::onConnectResult(code);
    }
    bool onConnectionLost() override {
        ++lostCount;
        return OVNetSession::onConnectionLost();
    }
    bool isReadyForMessages() override { return ready; }
    int32_t getNewestNewsId() override { return newsId; }
    // Taking the message when keep is set leaves the caller's pointer empty; every message is
    // reported as handled.
    bool handleMessage(std::unique_ptr<CMNNetMessage>& message) override {
        handled.push_back(message->type);
        handleSessionMessage(*message);
        if (keep) {
            kept.push_back(std::move(message));
        }
        return true;
    }

    // Counts how many handled messages had the given type.
    size_t countHandled(uint8_t type) const {
        size_t n = 0;
        for (uint8_t t : handled) {
            n += t == type ? 1 : 0;
        }
        return n;
    }

    std::vector<TString> connectingTo;
    std::vector<TString> resolving;
    std::vector<int32_t> results;
    int lostCount = 0;
    bool ready = true;
    bool keep = false;
    int32_t newsId = 0;
    std::vector<uint8_t> handled;
    std::vector<std::unique_ptr<CMNNetMessage>> kept;
};
