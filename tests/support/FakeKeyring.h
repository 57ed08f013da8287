#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Keyring.h"

// A keyring in memory that keeps the game's one remembered password as the
// desktop keyring does, records each call as a line of text without the
// password ("store ann", "lookup ann", "forget"), and can be told to fail
// every call the way a keyring that does not answer does.
class FakeKeyring : public plat::Keyring {
public:
    bool storePassword(std::string_view account, std::string_view password) override;
    Lookup lookupPassword(std::string_view account, std::string& password) override;
    bool forgetPasswords() override;

    // account -> password; at most one entry while the keyring works.
    std::map<std::string, std::string, std::less<>> entries;
    std::vector<std::string> calls;
    bool failing = false;
};
