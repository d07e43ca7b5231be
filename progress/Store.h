// Store.h - keeps every outcome the statistics record counts, across runs,
// without making a frame wait on the disk.
//
// record() only queues the outcome; a worker thread of the store writes it,
// one transaction a row. Problems (a read-only folder, a locked or damaged
// file) never reach the game: the worker retries a locked file, keeps a
// damaged one aside and starts a fresh one, and drops rows it cannot write.
// Its log lines are written on the game's thread, by the next record(),
// flush() or the store's end, since the log is the game's.
//
//   progress::open(engine::Files::writablePath());  // app::start
//   progress::record(outcome);                       // the statistics record
//   progress::close();                               // app::shutdown
#pragma once

#include "progress/Outcome.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace progress {

class Store {
public:
    // The file dir + "progress.sqlite" (dir ends with '/'); opened by the
    // worker when the first outcome comes, so an unused store costs nothing.
    explicit Store(std::string dir);
    // Writes what is still queued (a locked file is waited for a few seconds
    // at most), then stops the worker.
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Queues one outcome; never waits on the disk.
    void record(const Outcome& o);
    // Waits until every outcome recorded so far is written or dropped, at
    // most timeoutMs; false when time ran out. For the report and tests.
    bool flush(int timeoutMs = 10000);
    // Deletes every kept row (after writing what is queued); false with why.
    bool forget(std::string& why);

    const std::string& path() const { return m_path; }
    uint64_t written() const;
    uint64_t dropped() const;

private:
    struct Writer;
    void run();
    void writeLogLines();
    // Takes the first queued row, writes it and drops it from the queue;
    // false when it must wait (a locked file) and stays queued.
    bool writeFirst(Writer& w, bool stopping);
#ifdef __EMSCRIPTEN__
    // The page has one thread: rows are written in a task of their own after
    // the frame, and the folder is copied to the browser's storage at most
    // once a second.
    static void writeQueued(void*);
    static void copyToStorage(void*);
    std::unique_ptr<Writer> m_writer;
    bool m_writeQueued = false, m_copyQueued = false;
    double m_lastCopyMs = -1e9;
#endif

    std::string m_path;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake, m_idle;
    std::deque<Outcome> m_queue;
    std::vector<std::string> m_logLines;  // from the worker, for the game's log
    uint64_t m_written = 0, m_dropped = 0;
    bool m_stopping = false;
    std::thread m_worker;
};

// ---- the store of the running game ------------------------------------------

// Opens the store of dataDir (the user's data folder, with a trailing '/');
// one already open is closed first.
void open(const std::string& dataDir);
// Writes what is queued and closes it; nothing when none is open.
void close();
// Hands one outcome to the open store; nothing when none is open.
void record(const Outcome& o);
// The open store, or null.
Store* current();

}  // namespace progress
