// Database.h - the progress file: one SQLite database of every ended
// exercise, kept in the user's data folder beside the settings.
//
// One table, "outcome", one row an ended exercise. The schema's version is
// the file's user_version; opening for writing brings an older file up to
// date in one transaction. A file that is not a database, or fails SQLite's
// quick check, is kept aside under a new name and a fresh file made.
//
//   std::string why;
//   auto db = progress::Database::openForWriting(dir + "progress.sqlite", why);
//   if (db) db->insert(outcome);
#pragma once

#include "progress/Outcome.h"

#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace progress {

inline constexpr const char* kFileName = "progress.sqlite";

class Database {
public:
    static constexpr int kSchemaVersion = 2;

    enum class Result {
        Ok,
        Busy,     // another instance holds the file past the wait; try again later
        Damaged,  // the file is not a sound database
        Failed,   // cannot open or write (a read-only folder, a full disk...)
    };

    // Opens path for writing, creating it and bringing its schema up to date;
    // a damaged file is moved aside first (moveAside). Null with status and
    // why (one line) when it cannot: Busy, or Failed (also for a schema newer
    // than this game knows, which it leaves alone).
    static std::unique_ptr<Database> openForWriting(const std::string& path, Result& status,
                                                    std::string& why);
    // Opens an existing file read-only as it is (no migration); null with why
    // when there is none or it cannot be read.
    static std::unique_ptr<Database> openForReading(const std::string& path, std::string& why);
    // Renames path (with its -wal file) to path + ".damaged-N", the first N
    // free; the new name, or empty when it could not be moved.
    static std::string moveAside(const std::string& path);

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Writes one row in its own transaction.
    Result insert(const Outcome& o);
    // Every row in the order written; false with why when the read failed.
    bool rows(std::vector<Row>& out, std::string& why);
    // Deletes every row and compacts the file, so nothing of them is left in it.
    bool forgetAll(std::string& why);
    int schemaVersion();
    // SQLite's full integrity check says "ok".
    bool integrityOk();

    sqlite3* handle() { return m_db; }

private:
    explicit Database(sqlite3* db) : m_db(db) {}
    Result prepare(std::string& why);
    Result migrate(std::string& why);

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_insert = nullptr;
};

}  // namespace progress
