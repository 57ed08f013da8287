#pragma once

#include <stdlib.h>

#include <optional>
#include <string>

// One environment variable as it was when the object was made, put back (or
// removed again, when it was unset) when the object goes.
class SavedEnvironmentVariable {
public:
    explicit SavedEnvironmentVariable(const char* variable) : name(variable) {
        if (const char* v = getenv(variable)) {
            value = v;
        }
    }
    ~SavedEnvironmentVariable() {
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }
    SavedEnvironmentVariable(const SavedEnvironmentVariable&) = delete;
    SavedEnvironmentVariable& operator=(const SavedEnvironmentVariable&) = delete;

private:
    std::string name;
    std::optional<std::string> value;
};
