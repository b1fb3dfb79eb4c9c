// Saves a growing record under one key as fast as it can and prints each sequence number once its write
// has returned, until it is killed. Usage: prefs_writer DATA_DIR KEY
//
// It carries on from the record already stored, so across many kills the stored sequence only grows.

#include <chrono>
#include <cstdio>
#include <string>

#include "engine/store/json.h"
#include "engine/store/prefs.h"
#include "tests/engine/prefs_writer_record.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DATA_DIR KEY\n", argv[0]);
        return 2;
    }
    engine::Prefs& prefs = engine::Prefs::Get();
    if (!prefs.Open(argv[1])) return 1;
    const std::string key = argv[2];

    test::WriterRecord stored;
    int seq = engine::ParseRecord(prefs.GetString(key), stored) ? stored.seq : 0;
    // Start-up time varies a lot (a sanitizer build on a loaded machine); the test times its kill from here.
    std::printf("ready\n");
    std::fflush(stdout);

    // Bounded, so a writer whose test died without killing it stops by itself.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        ++seq;
        prefs.SetString(key, engine::WriteRecord(test::MakeWriterRecord(seq)));
        // The test counts a printed number as acknowledged: that write must survive the kill.
        if (std::printf("%d\n", seq) < 0 || std::fflush(stdout) != 0) return 0;
    }
    return 0;
}
