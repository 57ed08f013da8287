#pragma once

#include <memory>
#include <string>
#include <vector>

// Builds gSoundManager over a performance that plays nothing and keeps the
// name of every segment played, for the life of the object.
class SoundRecorder {
public:
    SoundRecorder();
    ~SoundRecorder();
    SoundRecorder(const SoundRecorder&) = delete;
    SoundRecorder& operator=(const SoundRecorder&) = delete;

    const std::vector<std::string>& played() const { return *plays; }
    void clear() { plays->clear(); }

private:
    std::shared_ptr<std::vector<std::string>> plays;
};
