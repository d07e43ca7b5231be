// Database.cpp - opening, migrating, writing and reading the progress file.
//
// Every statement with a value in it is prepared and bound: nothing the file
// or the game holds is ever spliced into SQL text.
#include "progress/Database.h"

#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace progress {

namespace {

// A writer waits this long for another instance's transaction.
constexpr int kBusyWaitMs = 2000;

// The first schema: the outcome as the record counts it.
constexpr const char* kSchema1 =
    "CREATE TABLE outcome("
    " id INTEGER PRIMARY KEY,"
    " at TEXT NOT NULL,"  // local date and time, 'YYYY-MM-DD HH:MM:SS'
    " mode INTEGER NOT NULL, kind INTEGER NOT NULL,"
    " a INTEGER NOT NULL, b INTEGER NOT NULL,"
    " right_answer INTEGER NOT NULL,"
    " chosen_answer INTEGER,"     // NULL for a tip or an abandoned exercise
    " outcome INTEGER NOT NULL,"  // 1 right, 2 wrong, 3 tip, 4 abandoned
    " ms INTEGER NOT NULL,"
    " speed REAL NOT NULL);";

// Version 2: the clock in ms since 1970 beside the local time (local times
// repeat when the clocks go back, and a report asks for the last days by
// it), and an index for reading by day.
constexpr const char* kMigrate1To2 =
    "ALTER TABLE outcome ADD COLUMN utc_ms INTEGER;"
    "UPDATE outcome SET utc_ms = CAST(strftime('%s', at, 'utc') AS INTEGER) * 1000;"
    "CREATE INDEX outcome_at ON outcome(at);";

bool isDamage(int rc)
{
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

bool isBusy(int rc)
{
    rc &= 0xff;
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

Database::Result resultOf(int rc)
{
    if (isDamage(rc)) return Database::Result::Damaged;
    if (isBusy(rc)) return Database::Result::Busy;
    return Database::Result::Failed;
}

// Runs SQL without values; the result of the first failing statement.
int exec(sqlite3* db, const char* sql, std::string* why = nullptr)
{
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK && why) *why = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    return rc;
}

// The first column of the first row of a query without values.
int queryInt(sqlite3* db, const char* sql, int& out)
{
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            out = sqlite3_column_int(st, 0);
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(st);
    return rc;
}

}  // namespace

std::string localDateTime(int64_t ms)
{
    const std::time_t t = static_cast<std::time_t>(ms / 1000 - (ms % 1000 < 0 ? 1 : 0));
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

std::unique_ptr<Database> Database::openForWriting(const std::string& path, Result& status,
                                                   std::string& why)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 nullptr);
        std::unique_ptr<Database> db(new Database(raw));
        if (rc != SQLITE_OK) {
            why = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
            status = resultOf(rc);
            if (status != Result::Damaged) return nullptr;
        } else {
            sqlite3_busy_timeout(raw, kBusyWaitMs);
            status = db->prepare(why);
            if (status == Result::Ok) return db;
            if (status != Result::Damaged) return nullptr;
        }
        db.reset();
        if (attempt == 0) {
            const std::string aside = moveAside(path);
            if (aside.empty()) {
                why = "damaged (" + why + ") and cannot be moved aside";
                status = Result::Failed;
                return nullptr;
            }
            why = "damaged (" + why + "), kept as " + aside;
        }
    }
    status = Result::Failed;
    return nullptr;
}

Database::Result Database::prepare(std::string& why)
{
    // WAL: a kill or a crash never leaves a half-written row, readers never
    // block the writer, and two instances can share the file.
    sqlite3_stmt* st = nullptr;
#ifdef __EMSCRIPTEN__
    // The page's file system shares no memory between connections: WAL
    // keeps its index in this one's, and the store closes it before another
    // connection reads.
    exec(m_db, "PRAGMA locking_mode=EXCLUSIVE");
#endif
    int rc = sqlite3_prepare_v2(m_db, "PRAGMA journal_mode=WAL", -1, &st, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        why = sqlite3_errmsg(m_db);
        return resultOf(rc);
    }
    // Each row reaches the disk before the next is taken: a power cut loses
    // no answer that was written.
    exec(m_db, "PRAGMA synchronous=FULL");

    int check = 0;
    sqlite3_stmt* qc = nullptr;
    rc = sqlite3_prepare_v2(m_db, "PRAGMA quick_check", -1, &qc, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(qc);
        if (rc == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(qc, 0);
            check = t && std::string(reinterpret_cast<const char*>(t)) == "ok" ? 1 : 2;
            if (check == 2) why = reinterpret_cast<const char*>(t);
        }
    }
    sqlite3_finalize(qc);
    if (check == 2) return Result::Damaged;
    if (check == 0) {
        why = sqlite3_errmsg(m_db);
        return resultOf(rc);
    }

    if (Result r = migrate(why); r != Result::Ok) return r;
    rc = sqlite3_prepare_v3(m_db,
                            "INSERT INTO outcome(at, mode, kind, a, b, right_answer, "
                            "chosen_answer, outcome, ms, speed, utc_ms) "
                            "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                            -1, SQLITE_PREPARE_PERSISTENT, &m_insert, nullptr);
    if (rc != SQLITE_OK) {
        why = sqlite3_errmsg(m_db);
        return resultOf(rc);
    }
    return Result::Ok;
}

Database::Result Database::migrate(std::string& why)
{
    int version = 0;
    int rc = queryInt(m_db, "PRAGMA user_version", version);
    if (rc != SQLITE_OK) {
        why = sqlite3_errmsg(m_db);
        return resultOf(rc);
    }
    if (version == kSchemaVersion) return Result::Ok;
    if (version > kSchemaVersion) {
        why = "written by a newer game (schema " + std::to_string(version) + ")";
        return Result::Failed;
    }
    // Another instance may be migrating too: decide inside the transaction.
    rc = exec(m_db, "BEGIN IMMEDIATE", &why);
    if (rc != SQLITE_OK) return resultOf(rc);
    rc = queryInt(m_db, "PRAGMA user_version", version);
    int tables = 0;
    if (rc == SQLITE_OK)
        rc = queryInt(m_db, "SELECT count(*) FROM sqlite_master WHERE name = 'outcome'", tables);
    if (rc == SQLITE_OK && version == 0 && tables != 0) {
        why = "an outcome table without a schema version";
        rc = SQLITE_CORRUPT;
    }
    const bool change = version < kSchemaVersion;
    if (rc == SQLITE_OK && version == 0) {
        rc = exec(m_db, kSchema1, &why);
        version = 1;
    }
    if (rc == SQLITE_OK && version == 1) rc = exec(m_db, kMigrate1To2, &why);
    if (rc == SQLITE_OK && change) {
        // Not a value from outside: the constant of this build.
        const std::string set = "PRAGMA user_version = " + std::to_string(kSchemaVersion);
        rc = exec(m_db, set.c_str(), &why);
    }
    if (rc == SQLITE_OK) rc = exec(m_db, "COMMIT", &why);
    if (rc != SQLITE_OK) {
        exec(m_db, "ROLLBACK");
        return resultOf(rc);
    }
    return Result::Ok;
}

std::unique_ptr<Database> Database::openForReading(const std::string& path, std::string& why)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        why = "no progress kept yet";
        return nullptr;
    }
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    std::unique_ptr<Database> db(new Database(raw));
    if (rc != SQLITE_OK) {
        why = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        return nullptr;
    }
    sqlite3_busy_timeout(raw, kBusyWaitMs);
    return db;
}

std::string Database::moveAside(const std::string& path)
{
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = path + ".damaged-" + std::to_string(n);
        if (fs::exists(aside, ec)) continue;
        fs::rename(path, aside, ec);
        if (ec) return {};
        // The log belongs to the damaged file; the index of shared memory is
        // rebuilt from nothing.
        fs::rename(path + "-wal", aside + "-wal", ec);
        fs::remove(path + "-shm", ec);
        return aside;
    }
    return {};
}

Database::~Database()
{
    sqlite3_finalize(m_insert);
    sqlite3_close_v2(m_db);
}

Database::Result Database::insert(const Outcome& o)
{
    if (!m_insert) return Result::Failed;
    sqlite3_stmt* st = m_insert;
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    const std::string at = localDateTime(o.clockMs);
    sqlite3_bind_text(st, 1, at.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 2, o.mode);
    sqlite3_bind_int(st, 3, o.kind);
    sqlite3_bind_int(st, 4, o.a);
    sqlite3_bind_int(st, 5, o.b);
    sqlite3_bind_int(st, 6, o.rightAnswer);
    if (o.outcome == kRight || o.outcome == kWrong)
        sqlite3_bind_int(st, 7, o.chosenAnswer);
    else
        sqlite3_bind_null(st, 7);
    sqlite3_bind_int(st, 8, o.outcome);
    sqlite3_bind_int(st, 9, o.ms);
    sqlite3_bind_double(st, 10, o.speed);
    sqlite3_bind_int64(st, 11, o.clockMs);
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    return rc == SQLITE_DONE ? Result::Ok : resultOf(rc);
}

bool Database::rows(std::vector<Row>& out, std::string& why)
{
    out.clear();
    // A file the writer has made but not yet given its table holds nothing yet.
    int tables = 0;
    if (queryInt(m_db, "SELECT count(*) FROM sqlite_master WHERE name = 'outcome'", tables) ==
            SQLITE_OK &&
        tables == 0)
        return true;
    sqlite3_stmt* st = nullptr;
    // The columns of every schema version, so an old file reads too.
    int rc = sqlite3_prepare_v2(m_db,
                                "SELECT id, at, mode, kind, a, b, right_answer, chosen_answer, "
                                "outcome, ms, speed FROM outcome ORDER BY id",
                                -1, &st, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        Row r;
        r.id = sqlite3_column_int64(st, 0);
        const unsigned char* at = sqlite3_column_text(st, 1);
        r.at = at ? reinterpret_cast<const char*>(at) : "";
        r.o.mode = sqlite3_column_int(st, 2);
        r.o.kind = sqlite3_column_int(st, 3);
        r.o.a = sqlite3_column_int(st, 4);
        r.o.b = sqlite3_column_int(st, 5);
        r.o.rightAnswer = sqlite3_column_int(st, 6);
        r.hasChosen = sqlite3_column_type(st, 7) != SQLITE_NULL;
        r.o.chosenAnswer = sqlite3_column_int(st, 7);
        r.o.outcome = sqlite3_column_int(st, 8);
        r.o.ms = sqlite3_column_int(st, 9);
        r.o.speed = static_cast<float>(sqlite3_column_double(st, 10));
        out.push_back(std::move(r));
        rc = SQLITE_OK;
    }
    if (rc != SQLITE_DONE) why = sqlite3_errmsg(m_db);
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

bool Database::forgetAll(std::string& why)
{
    if (exec(m_db, "DELETE FROM outcome", &why) != SQLITE_OK) return false;
    // Nothing of the rows stays in free pages or in the log.
    if (exec(m_db, "VACUUM", &why) != SQLITE_OK) return false;
    exec(m_db, "PRAGMA wal_checkpoint(TRUNCATE)");
    return true;
}

int Database::schemaVersion()
{
    int v = -1;
    queryInt(m_db, "PRAGMA user_version", v);
    return v;
}

bool Database::integrityOk()
{
    sqlite3_stmt* st = nullptr;
    bool ok = false;
    if (sqlite3_prepare_v2(m_db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(st, 0);
        ok = t && std::string(reinterpret_cast<const char*>(t)) == "ok";
    }
    sqlite3_finalize(st);
    return ok;
}

}  // namespace progress
