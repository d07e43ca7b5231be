// Store.cpp - the worker that writes outcomes into the progress file.
#include "progress/Store.h"

#include "engine/Log.h"
#include "progress/Database.h"

#include <algorithm>
#include <chrono>
#include <memory>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#else
#include <pthread.h>
#include <sched.h>
#endif

namespace progress {

namespace {

// A file another instance holds past the database's own wait is tried again
// after this, and given up at the store's end after this many tries.
constexpr auto kBusyRetry = std::chrono::milliseconds(500);
constexpr int kBusyTriesAtEnd = 4;

std::unique_ptr<Store> g_store;

}  // namespace

// What the writer keeps between rows: the open file and what it last said.
struct Store::Writer {
    std::unique_ptr<Database> db;
    std::string lastProblem;  // said once, until the store works again
    bool failing = false;
    int busyTries = 0;
};

Store::Store(std::string dir) : m_path(std::move(dir) + kFileName)
{
#ifdef __EMSCRIPTEN__
    m_writer = std::make_unique<Writer>();
#else
    m_worker = std::thread([this] { run(); });
#endif
}

Store::~Store()
{
#ifdef __EMSCRIPTEN__
    flush();
    copyToStorage(nullptr);
#else
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_worker.join();
#endif
    writeLogLines();
}

void Store::record(const Outcome& o)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(o);
    }
#ifdef __EMSCRIPTEN__
    if (!m_writeQueued) {
        m_writeQueued = true;
        emscripten_async_call(writeQueued, nullptr, 0);
    }
#else
    m_wake.notify_one();
#endif
    writeLogLines();
}

bool Store::flush(int timeoutMs)
{
    bool done;
#ifdef __EMSCRIPTEN__
    (void)timeoutMs;
    while (!m_queue.empty() && writeFirst(*m_writer, true)) {
    }
    done = m_queue.empty();
    m_writer->db.reset();  // another connection may read now; the next row opens it again
#else
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        done = m_idle.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                               [this] { return m_queue.empty(); });
    }
#endif
    writeLogLines();
    return done;
}

bool Store::forget(std::string& why)
{
    flush();
    Database::Result status;
    auto db = Database::openForWriting(m_path, status, why);
    const bool done = db && db->forgetAll(why);
    db.reset();
#ifdef __EMSCRIPTEN__
    copyToStorage(nullptr);
#endif
    return done;
}

uint64_t Store::written() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_written;
}

uint64_t Store::dropped() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dropped;
}

void Store::writeLogLines()
{
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        lines.swap(m_logLines);
    }
    for (const std::string& l : lines) engine::log("%s", l.c_str());
}

bool Store::writeFirst(Writer& w, bool stopping)
{
    auto say = [&](const std::string& problem) {
        if (problem == w.lastProblem) return;
        w.lastProblem = problem;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_logLines.push_back("progress: " + m_path + ": " + problem);
    };
    Outcome o;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        o = m_queue.front();
    }

    Database::Result r = Database::Result::Failed;
    std::string why;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!w.db) w.db = Database::openForWriting(m_path, r, why);
        if (w.db) r = w.db->insert(o);
        if (r == Database::Result::Damaged && w.db) {
            // Damaged while open: closed, kept aside, and a fresh file.
            w.db.reset();
            const std::string aside = Database::moveAside(m_path);
            say("damaged, kept as " + (aside.empty() ? std::string("(cannot move)") : aside));
            continue;
        }
        break;
    }
    if (!why.empty()) say(why);                       // a failure, or a damaged file kept aside
    if (r == Database::Result::Failed) w.db.reset();  // the next row opens it again

    if (r == Database::Result::Busy && !(stopping && ++w.busyTries >= kBusyTriesAtEnd)) {
        say("locked by another program; trying again");
        return false;  // the row stays first in the queue
    }
    w.busyTries = 0;
    if (r == Database::Result::Ok && w.failing) {
        say("written again");
        w.lastProblem.clear();
    }
    w.failing = r != Database::Result::Ok;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.pop_front();
    if (r == Database::Result::Ok)
        ++m_written;
    else
        ++m_dropped;
    if (m_queue.empty()) m_idle.notify_all();
    return true;
}

#ifdef __EMSCRIPTEN__
void Store::writeQueued(void*)
{
    Store* s = g_store.get();
    if (!s) return;
    s->m_writeQueued = false;
    while (!s->m_queue.empty() && s->writeFirst(*s->m_writer, false)) {
    }
    if (!s->m_queue.empty() && !s->m_writeQueued) {  // locked: again later
        s->m_writeQueued = true;
        emscripten_async_call(writeQueued, nullptr, static_cast<int>(kBusyRetry.count()));
    }
    if (!s->m_copyQueued) {
        s->m_copyQueued = true;
        const double wait = std::max(0.0, s->m_lastCopyMs + 1000 - emscripten_get_now());
        emscripten_async_call(copyToStorage, nullptr, static_cast<int>(wait));
    }
    s->writeLogLines();
}

void Store::copyToStorage(void*)
{
    if (Store* s = g_store.get()) {
        s->m_copyQueued = false;
        s->m_lastCopyMs = emscripten_get_now();
    }
    // pre.js keeps the data folder in IndexedDB; one copy at a time.
    EM_ASM({
        if (Module['tallyvoxSync']) Module['tallyvoxSync']();
    });
}
#else
void Store::run()
{
    // The writer takes only time no frame wants: on a machine with one free
    // core it runs between frames, not in the middle of one.
    sched_param idle{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);

    Writer w;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty()) break;
        const bool stopping = m_stopping;
        lock.unlock();
        const bool written = writeFirst(w, stopping);
        lock.lock();
        if (!written) m_wake.wait_for(lock, kBusyRetry);
    }
}
#endif

void open(const std::string& dataDir)
{
    g_store.reset();
    g_store = std::make_unique<Store>(dataDir);
}

void close() { g_store.reset(); }

void record(const Outcome& o)
{
    if (g_store) g_store->record(o);
}

Store* current() { return g_store.get(); }

}  // namespace progress
