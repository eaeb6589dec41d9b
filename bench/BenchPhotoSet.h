#pragma once
// Folders of generated photos for the benchmarks that work on many files,
// and the process helpers they share: a child's peak memory and wall time.
#include "platform/codecs/ImageEncoder.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace benchset {

// A photo-like picture: smooth gradients, soft rings and a little noise, so
// encoded files have realistic entropy. `seed` varies the picture.
inline PixelBuffer photoPixels(int w, int h, std::uint32_t seed) {
    PixelBuffer p = PixelBuffer::allocate(w, h, PixelBuffer::Format::RGBA8);
    const int cx = w * int(3 + seed % 5) / 10, cy = h * int(2 + seed % 6) / 10;
    const int ringDiv = std::max(1, (w * w) / 1800);
    std::uint32_t s = seed * 2654435761u + 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            s = s * 1664525u + 1013904223u;
            const int n = int(s >> 29);
            std::uint8_t* d = p.data.data() + (std::size_t(y) * w + x) * 4;
            const int ring = ((x - cx) * (x - cx) + (y - cy) * (y - cy)) / ringDiv;
            d[0] = std::uint8_t(std::clamp(int(30 + seed * 7 % 40) + x * 180 / w + n, 0, 255));
            d[1] = std::uint8_t(std::clamp(60 + y * 150 / h + (ring & 31) + n, 0, 255));
            d[2] = std::uint8_t(std::clamp(200 - (x + y) * 120 / (w + h) + n, 0, 255));
            d[3] = 255;
        }
    return p;
}

inline bool writeBytes(const QString& path, const std::vector<std::uint8_t>& bytes) {
    QFile out(path);
    return out.open(QIODevice::WriteOnly) &&
           out.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) == qint64(bytes.size());
}

// Another name for the same bytes (a hard link), so large sets cost little disk.
inline bool linkOrCopy(const QString& from, const QString& to) {
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) return true;
    return QFile::copy(from, to);
}

inline long peakResidentKB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmHWM:") {
            status >> value;
            return value;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

inline long residentKB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

struct ChildRun {
    bool ok = false;
    double wallMs = 0;
    double peakMB = 0;     // the child's peak resident memory
    double floorMB = 0;    // this process's resident memory when it started
    std::string output;    // its standard output
};

// Runs a program (looked up on PATH) and waits for it; standard output is
// captured, standard error passes through.
inline ChildRun runChild(const QStringList& args) {
    ChildRun r;
    std::vector<QByteArray> bytes;
    for (const QString& a : args) bytes.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& b : bytes) argv.push_back(b.data());
    argv.push_back(nullptr);
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return r;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    // The spawned child shares this process's memory until it runs the
    // program, and the kernel counts that memory's peak as the child's: reset
    // the peak to what is resident now, so the child's figure is its own
    // (or at least this floor, which r.floorMB gives).
    if (FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
    r.floorMB = double(residentKB()) / 1024.0;
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        return r;
    }
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) r.output.append(buffer, std::size_t(n));
    ::close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid) return r;
    r.wallMs = double(timer.nsecsElapsed()) / 1e6;
    r.peakMB = double(usage.ru_maxrss) / 1024.0;
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

inline void printRatio(const char* what, double ours, const char* peer, double theirs, const char* unit) {
    if (ours <= 0 || theirs <= 0) {
        std::printf("ratio %-40s ours %9.2f %s / %s %9.2f %s = n/a\n", what, ours, unit, peer, theirs, unit);
        return;
    }
    std::printf("ratio %-40s ours %9.2f %s / %s %9.2f %s = %.2f\n", what, ours, unit, peer, theirs, unit,
                ours / theirs);
}

}  // namespace benchset
