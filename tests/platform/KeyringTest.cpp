#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/Keyring.h"
#include "tests/support/TempHome.h"

namespace {

// Points the session bus address at `address` for the life of the object.
class SessionBusScope {
public:
    explicit SessionBusScope(const std::string& address) {
        if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
            saved = old;
            hadOld = true;
        }
        setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    }
    ~SessionBusScope() {
        if (hadOld) {
            setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
        } else {
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
        }
    }

private:
    std::string saved;
    bool hadOld = false;
};

void expectNothingRemembered(plat::Keyring& keyring) {
    EXPECT_FALSE(keyring.storePassword("ann", "s3cret!"));
    std::string password = "untouched";
    EXPECT_EQ(keyring.lookupPassword("ann", password), plat::Keyring::Lookup::Unavailable);
    EXPECT_EQ(password, "untouched");
    EXPECT_FALSE(keyring.forgetPasswords());
}

// No session bus at all: every call is refused at once and the game goes on.
TEST(Keyring, WithoutASessionBusNothingIsRemembered) {
    TempHome home;
    SessionBusScope bus("unix:path=" + home.path() + "/no-such-bus");
    auto keyring = plat::makeDesktopKeyring();
    expectNothingRemembered(*keyring);
}

// A bus that takes the connection and never says a word: each call gives up
// when its time bound runs out instead of holding the window thread.
TEST(Keyring, ASilentBusIsGivenUpAfterTheTimeBound) {
    TempHome home;
    const std::string path = home.path() + "/silent-bus";
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof(address.sun_path));
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(listen(listener, 8), 0);
    {
        SessionBusScope bus("unix:path=" + path);
        auto keyring = plat::makeDesktopKeyring(200);
        expectNothingRemembered(*keyring);
    }
    close(listener);
}

}  // namespace
