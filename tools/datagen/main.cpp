// Generates the game's data directory. Every file is made from our own code,
// the system's free fonts and the free SVG card decks; the output is the same
// on every run, whatever the number of threads.
//
//   tt_datagen --out DIR [--decks DIR] [--fonts DIR] [--threads N]
//
// The decks and fonts default to where Debian installs them.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tools/datagen/Cards.h"
#include "tools/datagen/Jobs.h"
#include "tools/datagen/Text.h"

namespace {

struct Options {
    std::string out;
    std::string decks = "/usr/share/aisleriot/cards";
    std::string fonts = "/usr/share/fonts/truetype";
    unsigned threads = 0;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string key = argv[i], value = argv[i + 1];
        if (key == "--out") {
            o.out = value;
        } else if (key == "--decks") {
            o.decks = value;
        } else if (key == "--fonts") {
            o.fonts = value;
        } else if (key == "--threads") {
            o.threads = unsigned(std::stoul(value));
        } else {
            return false;
        }
    }
    return !o.out.empty();
}

// Runs the jobs on a few threads; each job writes its own files, so the
// result does not depend on the order they finish in.
bool runAll(const std::vector<std::function<bool()>>& jobs, unsigned threads) {
    std::atomic<size_t> nextJob{0};
    std::atomic<bool> ok{true};
    auto worker = [&] {
        for (size_t i = nextJob++; i < jobs.size(); i = nextJob++) {
            if (!jobs[i]()) {
                ok = false;
            }
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) {
        pool.emplace_back(worker);
    }
    worker();
    for (auto& t : pool) {
        t.join();
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: tt_datagen --out DIR [--decks DIR] [--fonts DIR] [--threads N]\n");
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    std::error_code ec;
    std::filesystem::create_directories(o.out, ec);
    if (ec) {
        std::fprintf(stderr, "datagen: cannot create %s: %s\n", o.out.c_str(),
                     ec.message().c_str());
        return 1;
    }
    datagen::setFontDirectory(o.fonts);
    unsigned threads =
        o.threads ? o.threads : std::clamp(std::thread::hardware_concurrency(), 1u, 4u);

    datagen::Context ctx;
    ctx.out = o.out;
    ctx.decks = o.decks;
    // The decks come first: several interface pictures show real cards.
    bool ok = runAll(datagen::firstJobs(ctx), threads);
    ok = runAll(datagen::cardPictureJobs(ctx), threads) && ok;

    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("datagen: %s in %.1f s\n", ok ? "data directory written" : "FAILED", seconds);
    return ok ? 0 : 1;
}
