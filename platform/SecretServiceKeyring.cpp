#include <libsecret/secret.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/Keyring.h"
#include "platform/PlatformLog.h"

namespace plat {

namespace {

constexpr const char* kApplication = "trellane-tables";
constexpr const char* kLabel = "Trellane Tables Internet password";

// Every item the game keeps carries the application attribute, so clearing by
// it alone finds them all; the account attribute says whose password it is.
const SecretSchema* passwordSchema() {
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = "org.orvane.TrellaneTables.Password";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0].name = "application";
        s.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        s.attributes[1].name = "account";
        s.attributes[1].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        return s;
    }();
    return &schema;
}

// Cancels the call it guards when the call has not finished within the bound.
// libsecret's synchronous calls give up as soon as their cancellable fires,
// whether they wait on the bus, on a service being started or on a prompt.
class CallDeadline {
public:
    explicit CallDeadline(int timeoutMs) : cancellable(g_cancellable_new()) {
        watchdog = std::thread([this, timeoutMs] {
            std::unique_lock<std::mutex> hold(lock);
            if (!finished.wait_for(hold, std::chrono::milliseconds(timeoutMs),
                                   [this] { return done; })) {
                g_cancellable_cancel(cancellable);
            }
        });
    }
    ~CallDeadline() {
        {
            std::lock_guard<std::mutex> hold(lock);
            done = true;
        }
        finished.notify_one();
        watchdog.join();
        g_object_unref(cancellable);
    }
    CallDeadline(const CallDeadline&) = delete;
    CallDeadline& operator=(const CallDeadline&) = delete;

    GCancellable* get() const { return cancellable; }

private:
    GCancellable* cancellable;
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    std::thread watchdog;
};

// Logs the failure (never a secret: libsecret's messages name the service
// and the bus, not the values) and frees the error.
void logFailure(const char* operation, GError* error) {
    plat::logLine("Keyring::%s--> the desktop keyring did not answer: %s", operation,
                  error && error->message ? error->message : "unknown error");
    if (error) {
        g_error_free(error);
    }
}

class SecretServiceKeyring final : public Keyring {
public:
    explicit SecretServiceKeyring(int boundMs) : timeoutMs(boundMs) {}

    bool storePassword(std::string_view account, std::string_view password) override {
        if (!forgetPasswords()) {
            return false;
        }
        const std::string accountText(account);
        const std::string secret(password);
        GError* error = nullptr;
        CallDeadline deadline(timeoutMs);
        const gboolean stored = secret_password_store_sync(
            passwordSchema(), SECRET_COLLECTION_DEFAULT, kLabel, secret.c_str(), deadline.get(),
            &error, "application", kApplication, "account", accountText.c_str(), nullptr);
        if (!stored || error) {
            logFailure("storePassword", error);
            return false;
        }
        return true;
    }

    Lookup lookupPassword(std::string_view account, std::string& password) override {
        const std::string accountText(account);
        GError* error = nullptr;
        CallDeadline deadline(timeoutMs);
        gchar* found =
            secret_password_lookup_sync(passwordSchema(), deadline.get(), &error, "application",
                                        kApplication, "account", accountText.c_str(), nullptr);
        if (error) {
            logFailure("lookupPassword", error);
            secret_password_free(found);
            return Lookup::Unavailable;
        }
        if (!found) {
            return Lookup::NotFound;
        }
        password = found;
        secret_password_free(found);  // wipes the copy libsecret handed out
        return Lookup::Found;
    }

    bool forgetPasswords() override {
        GError* error = nullptr;
        CallDeadline deadline(timeoutMs);
        secret_password_clear_sync(passwordSchema(), deadline.get(), &error, "application",
                                   kApplication, nullptr);
        if (error) {
            logFailure("forgetPasswords", error);
            return false;
        }
        return true;
    }

private:
    int timeoutMs;
};

}  // namespace

std::unique_ptr<Keyring> makeDesktopKeyring(int timeoutMs) {
    return std::make_unique<SecretServiceKeyring>(timeoutMs);
}

}  // namespace plat
