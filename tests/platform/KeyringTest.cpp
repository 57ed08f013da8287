#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Keyring.h"
#include "tests/support/TempHome.h"

namespace {

// Points the session bus address at `address` for the life of the object.
class EnvironmentScope {
public:
    EnvironmentScope(const char* variable, const std::string& value) : name(variable) {
        if (const char* old = std::getenv(name)) {
            saved = old;
            hadOld = true;
        }
        setenv(name, value.c_str(), 1);
    }
    ~EnvironmentScope() {
        if (hadOld) {
            setenv(name, saved.c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    EnvironmentScope(const EnvironmentScope&) = delete;
    EnvironmentScope& operator=(const EnvironmentScope&) = delete;

private:
    const char* name;
    std::string saved;
    bool hadOld = false;
};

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

// Starts a program with its standard input and output on the descriptors
// given (-1: inherited). False when it could not be started.
bool start(const std::vector<std::string>& arguments, int input, int output, pid_t& pid) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input >= 0) {
        posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    }
    if (output >= 0) {
        posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    }
    std::vector<char*> argv;
    for (const std::string& a : arguments) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0;
}

// Reads up to the first line end (or the end of the stream).
std::string readLine(int fd) {
    std::string line;
    char c = 0;
    while (read(fd, &c, 1) == 1 && c != '\n') {
        line += c;
    }
    return line;
}

bool installed(const char* program) {
    for (const char* dir : {"/usr/bin", "/bin", "/usr/local/bin"}) {
        if (access((std::string(dir) + "/" + program).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

// The real thing: a private session bus with GNOME Keyring on it, its login
// collection made and unlocked with a throw-away password, all under a
// temporary home. One password goes in, comes back, is replaced and forgotten.
TEST(Keyring, RoundTripThroughGnomeKeyringOnAPrivateBus) {
    if (!installed("dbus-daemon") || !installed("gnome-keyring-daemon")) {
        GTEST_SKIP() << "dbus-daemon or gnome-keyring-daemon is not installed";
    }
    TempHome home;
    const std::string runtime = home.path() + "/run";
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    EnvironmentScope runtimeDir("XDG_RUNTIME_DIR", runtime);

    int busOut[2];
    ASSERT_EQ(pipe2(busOut, O_CLOEXEC), 0);
    pid_t bus = -1;
    ASSERT_TRUE(
        start({"dbus-daemon", "--session", "--nofork", "--print-address=1"}, -1, busOut[1], bus));
    close(busOut[1]);
    const std::string address = readLine(busOut[0]);
    close(busOut[0]);
    ASSERT_FALSE(address.empty());
    {
        SessionBusScope session(address);

        // It makes and unlocks the login collection, then leaves a daemon on
        // the bus and ends once that daemon answers.
        int keyIn[2];
        ASSERT_EQ(pipe2(keyIn, O_CLOEXEC), 0);
        pid_t starter = -1;
        ASSERT_TRUE(start({"gnome-keyring-daemon", "--unlock", "--components=secrets"}, keyIn[0],
                          -1, starter));
        close(keyIn[0]);
        const std::string unlock = "throw-away";
        ASSERT_EQ(write(keyIn[1], unlock.data(), unlock.size()),
                  static_cast<ssize_t>(unlock.size()));
        close(keyIn[1]);
        int status = 0;
        ASSERT_EQ(waitpid(starter, &status, 0), starter);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

        auto keyring = plat::makeDesktopKeyring();
        std::string password;
        EXPECT_EQ(keyring->lookupPassword("ann", password), plat::Keyring::Lookup::NotFound);
        ASSERT_TRUE(keyring->storePassword("ann", "s3cret!"));
        EXPECT_EQ(keyring->lookupPassword("ann", password), plat::Keyring::Lookup::Found);
        EXPECT_EQ(password, "s3cret!");
        EXPECT_EQ(keyring->lookupPassword("bob", password), plat::Keyring::Lookup::NotFound);

        // Another account's password replaces the first.
        ASSERT_TRUE(keyring->storePassword("bob", "other"));
        EXPECT_EQ(keyring->lookupPassword("ann", password), plat::Keyring::Lookup::NotFound);
        EXPECT_EQ(keyring->lookupPassword("bob", password), plat::Keyring::Lookup::Found);
        EXPECT_EQ(password, "other");

        // No file under the home holds it in the clear.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(home.path())) {
            if (entry.is_regular_file()) {
                EXPECT_EQ(readFileText(entry.path().string()).find("other"), std::string::npos)
                    << entry.path();
            }
        }

        EXPECT_TRUE(keyring->forgetPasswords());
        EXPECT_EQ(keyring->lookupPassword("bob", password), plat::Keyring::Lookup::NotFound);
    }
    // The keyring daemon leaves when its bus goes.
    kill(bus, SIGTERM);
    waitpid(bus, nullptr, 0);
}

}  // namespace
