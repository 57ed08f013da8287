#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace plat {

/*
================================================================================
Keyring

Where the game remembers the player's Internet password: the desktop's
keyring, never a file of ours. The game remembers at most one password, for
one account; storing another replaces it. Texts are UTF-8.

Guarantees:
  - storePassword() forgets whatever was remembered before, for any account,
    then keeps this account's password. False, with a log line, when no
    keyring took it; the password is then not remembered at all.
  - lookupPassword() fills `password` only when it answers Found.
  - forgetPasswords() leaves no password of the game in the keyring; true
    when that is known to hold (also when there was none).
  - No operation logs a password, and none waits on the keyring for longer
    than the time bound its maker was given: a keyring that does not answer
    in time counts as unavailable.

The desktop keyring is the Secret Service (GNOME Keyring, KWallet and others)
reached over the session D-Bus through libsecret. Its calls are synchronous:
the player presses a button and waits at most the bound for the answer.

  auto keyring = plat::makeDesktopKeyring();
  std::string password;
  if (keyring->lookupPassword("ann", password) == plat::Keyring::Lookup::Found) { ... }
================================================================================
*/
class Keyring {
public:
    enum class Lookup { Found, NotFound, Unavailable };

    virtual ~Keyring() = default;

    virtual bool storePassword(std::string_view account, std::string_view password) = 0;
    virtual Lookup lookupPassword(std::string_view account, std::string& password) = 0;
    virtual bool forgetPasswords() = 0;
};

// How long one keyring call may take before it is given up.
inline constexpr int kKeyringTimeoutMs = 3000;

// The Secret Service keyring of the desktop session. Making it contacts
// nothing; the first call does.
std::unique_ptr<Keyring> makeDesktopKeyring(int timeoutMs = kKeyringTimeoutMs);

}  // namespace plat
