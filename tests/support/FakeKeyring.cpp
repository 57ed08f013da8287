/*
 * Keeps passwords in a map and logs every call by account name, even while failing, so tests can
 * see attempts the keyring refused.
 */
#include "tests/support/FakeKeyring.h"

bool FakeKeyring::storePassword(std::string_view account, std::string_view password) {
    calls.push_back("store " + std::string(account));
    if (failing) {
        return false;
    }
    // Clearing first keeps a single remembered password: storing a second account drops the first.
    entries.clear();
    entries.emplace(std::string(account), std::string(password));
    return true;
}

plat::Keyring::Lookup FakeKeyring::lookupPassword(std::string_view account, std::string& password) {
    calls.push_back("lookup " + std::string(account));
    if (failing) {
        return Lookup::Unavailable;
    }
    const auto it = entries.find(account);
    if (it == entries.end()) {
        return Lookup::NotFound;
    }
    password = it->second;
    return Lookup::Found;
}

bool FakeKeyring::forgetPasswords() {
    calls.push_back("forget");
    if (failing) {
        return false;
    }
    entries.clear();
    return true;
}
