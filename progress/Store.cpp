// Store.cpp - the worker that writes outcomes into the progress file.
#include "progress/Store.h"

#include "engine/Log.h"
#include "progress/Database.h"

#include <chrono>
#include <memory>

#include <pthread.h>
#include <sched.h>

namespace progress {

namespace {

// A file another instance holds past the database's own wait is tried again
// after this, and given up at the store's end after this many tries.
constexpr auto kBusyRetry = std::chrono::milliseconds(500);
constexpr int kBusyTriesAtEnd = 4;

std::unique_ptr<Store> g_store;

}  // namespace

Store::Store(std::string dir) : m_path(std::move(dir) + kFileName)
{
    m_worker = std::thread([this] { run(); });
}

Store::~Store()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_worker.join();
    writeLogLines();
}

void Store::record(const Outcome& o)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(o);
    }
    m_wake.notify_one();
    writeLogLines();
}

bool Store::flush(int timeoutMs)
{
    bool done;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        done = m_idle.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                               [this] { return m_queue.empty(); });
    }
    writeLogLines();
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

void Store::run()
{
    // The writer takes only time no frame wants: on a machine with one free
    // core it runs between frames, not in the middle of one.
    sched_param idle{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);

    std::unique_ptr<Database> db;
    std::string lastProblem;  // said once, until the store works again
    bool failing = false;
    int busyTries = 0;
    auto say = [&](const std::string& problem) {
        if (problem == lastProblem) return;
        lastProblem = problem;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_logLines.push_back("progress: " + m_path + ": " + problem);
    };

    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty()) break;
        const Outcome o = m_queue.front();
        const bool stopping = m_stopping;
        lock.unlock();

        Database::Result r = Database::Result::Failed;
        std::string why;
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!db) db = Database::openForWriting(m_path, r, why);
            if (db) r = db->insert(o);
            if (r == Database::Result::Damaged && db) {
                // Damaged while open: closed, kept aside, and a fresh file.
                db.reset();
                const std::string aside = Database::moveAside(m_path);
                say("damaged, kept as " + (aside.empty() ? std::string("(cannot move)") : aside));
                continue;
            }
            break;
        }
        if (!why.empty()) say(why);                     // a failure, or a damaged file kept aside
        if (r == Database::Result::Failed) db.reset();  // the next row opens it again

        if (r == Database::Result::Busy && !(stopping && ++busyTries >= kBusyTriesAtEnd)) {
            say("locked by another program; trying again");
            lock.lock();
            m_wake.wait_for(lock, kBusyRetry);
            continue;  // the row stays first in the queue
        }
        busyTries = 0;
        if (r == Database::Result::Ok && failing) {
            say("written again");
            lastProblem.clear();
        }
        failing = r != Database::Result::Ok;
        lock.lock();
        m_queue.pop_front();
        if (r == Database::Result::Ok)
            ++m_written;
        else
            ++m_dropped;
        if (m_queue.empty()) m_idle.notify_all();
    }
    lock.unlock();
    db.reset();
}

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
