#include "engine/store/PreferenceStore.h"

#include <sqlite3.h>

#include <chrono>
#include <cfloat>
#include <cmath>
#include <ctime>
#include <limits>
#include <system_error>

#include "engine/loop/Log.h"

namespace engine {

namespace {

/// Writes in place when the key is there: a counter written on every kill builds no
/// key string and no map node once it is held.
template <typename Map, typename V> void Put(Map& map, std::string_view key, V&& value) {
    if (auto it = map.find(key); it != map.end()) it->second = std::forward<V>(value);
    else map.emplace(std::string(key), std::forward<V>(value));
}

// A second writer (a tool looking at the file) may hold the lock briefly; a failed
// flush keeps its writes pending, so a short wait is enough.
constexpr int BUSY_TIMEOUT_MS = 200;

PreferenceStore* currentStore = nullptr;

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

Statement Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return nullptr;
    return Statement(statement);
}

bool BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) ==
           SQLITE_OK;
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

// Only these codes say the file's content is bad; anything else (permissions, a
// full disk, a lock) is the surroundings, and the file must not be touched.
bool IsDamage(int code) {
    switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_MISMATCH:
    case SQLITE_ERROR: return true;
    default: return false;
    }
}

std::string UtcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    return stamp;
}

// Renames a damaged file to a name no earlier set-aside file has; its WAL goes
// with it (a stale WAL would otherwise be replayed into the fresh database).
std::filesystem::path SetAside(const std::filesystem::path& file, std::error_code& error) {
    std::string base = file.string() + ".damaged-" + UtcStamp();
    std::filesystem::path aside = base;
    for (int n = 1; std::filesystem::exists(aside, error) || std::filesystem::exists(aside.string() + "-wal", error);
         ++n)
        aside = base + "-" + std::to_string(n);
    std::filesystem::rename(file, aside, error);
    if (error) return {};
    std::error_code ignored;
    std::filesystem::path wal = file.string() + "-wal";
    if (std::filesystem::exists(wal, ignored)) std::filesystem::rename(wal, aside.string() + "-wal", ignored);
    std::filesystem::remove(file.string() + "-shm", ignored);
    return aside;
}

// Calls `row` for each row of `select`, a query on `table`. A missing table has no
// rows (it is created later); one that exists must have our columns.
// Answers SQLITE_OK or the failure's code, with its message in `why`.
template <typename Row>
int ForEachRow(sqlite3* db, const char* table, const char* select, std::string& why, Row row) {
    // The code is read before the statements are finalised, which would reset it.
    auto failure = [&] {
        why = sqlite3_errmsg(db);
        return sqlite3_extended_errcode(db);
    };
    Statement exists = Prepare(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1");
    if (!exists || !BindText(exists.get(), 1, table)) return failure();
    int step = sqlite3_step(exists.get());
    if (step == SQLITE_DONE) return SQLITE_OK;
    if (step != SQLITE_ROW) return failure();
    Statement query = Prepare(db, select);
    if (!query) return failure();
    while ((step = sqlite3_step(query.get())) == SQLITE_ROW) row(query.get());
    return step == SQLITE_DONE ? SQLITE_OK : failure();
}

// The value as it was written: the column's own type says which; nullopt for
// anything the store never writes (a blob, an integer beyond 32 bits).
std::optional<std::variant<std::string, int32_t, float>> ReadValue(sqlite3_stmt* row, int column) {
    switch (sqlite3_column_type(row, column)) {
    case SQLITE_TEXT: return ColumnText(row, column);
    case SQLITE_INTEGER: {
        sqlite3_int64 number = sqlite3_column_int64(row, column);
        if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max()) break;
        return static_cast<int32_t>(number);
    }
    case SQLITE_FLOAT: {
        double number = sqlite3_column_double(row, column);
        if (std::isfinite(number) && std::fabs(number) > FLT_MAX) break;
        return static_cast<float>(number);
    }
    default: break;
    }
    return std::nullopt;
}

} // namespace

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const std::filesystem::path& file) {
    std::unique_ptr<PreferenceStore> store(new PreferenceStore());
    store->file = file;
    std::error_code ignored;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);

    std::string why;
    OpenOutcome outcome = store->OpenDatabase(why);
    if (outcome == OpenOutcome::DAMAGED) {
        std::error_code error;
        std::filesystem::path aside = SetAside(file, error);
        if (aside.empty()) {
            Log::Error("preference store: ", file.string(), " is damaged (", why, ") and cannot be set aside (",
                       error.message(), "); values are kept in memory only");
            return store;
        }
        Log::Error("preference store: ", file.string(), " is damaged (", why, "); set aside as ", aside.string(),
                   ", starting empty");
        outcome = store->OpenDatabase(why);
    }
    if (outcome != OpenOutcome::OPENED)
        Log::Error("preference store: cannot open ", file.string(), " (", why,
                   "); values are kept in memory only and will not be saved");
    return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::InMemory() {
    return std::unique_ptr<PreferenceStore>(new PreferenceStore());
}

PreferenceStore::~PreferenceStore() {
    if (currentStore == this) currentStore = nullptr;
    CloseDatabase();
}

PreferenceStore::OpenOutcome PreferenceStore::OpenDatabase(std::string& why) {
    CloseDatabase();
    values.clear();
    secureValues.clear();
    auto fail = [&](int code, std::string message) {
        why = std::move(message);
        CloseDatabase();
        values.clear();
        secureValues.clear();
        return IsDamage(code) ? OpenOutcome::DAMAGED : OpenOutcome::UNAVAILABLE;
    };
    // Read at the failing call, before a statement's finalisation resets the code.
    auto failHere = [&] { return fail(sqlite3_extended_errcode(db), sqlite3_errmsg(db)); };

    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return db ? failHere() : fail(SQLITE_NOMEM, "out of memory");
    // A file that opens read-only would only fail later, at the first flush.
    if (sqlite3_db_readonly(db, "main") == 1) return fail(SQLITE_READONLY, "the file is read-only");
    sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);

    // quick_check reads every page, so a damaged file is caught now and not on some later read.
    {
        Statement check = Prepare(db, "PRAGMA quick_check");
        if (!check) return failHere();
        std::string verdict;
        int step;
        while ((step = sqlite3_step(check.get())) == SQLITE_ROW)
            if (verdict.empty()) verdict = ColumnText(check.get(), 0);
        if (step != SQLITE_DONE) return failHere();
        if (verdict != "ok") return fail(SQLITE_CORRUPT, "integrity check: " + verdict);
    }
    // Loaded before anything is written, so a file with a foreign schema is set aside as it was found.
    if (int code = LoadValues(why); code != SQLITE_OK) return fail(code, why);
    {
        Statement mode = Prepare(db, "PRAGMA journal_mode=WAL");
        if (!mode || sqlite3_step(mode.get()) != SQLITE_ROW) return failHere();
        // Without WAL (a file system without shared memory) SQLite keeps a rollback
        // journal, which is as safe, only slower.
        if (ColumnText(mode.get(), 0) != "wal")
            Log::Warning("preference store: ", file.string(), " cannot use WAL; using a rollback journal");
    }
    // Values have no column type, so each keeps the type it was written with.
    const char* setup =
        "PRAGMA synchronous=FULL;"
        "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, value NOT NULL);"
        "CREATE TABLE IF NOT EXISTS secure_values (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);";
    if (sqlite3_exec(db, setup, nullptr, nullptr, nullptr) != SQLITE_OK) return failHere();
    return OpenOutcome::OPENED;
}

int PreferenceStore::LoadValues(std::string& why) {
    int code = ForEachRow(db, "preferences", "SELECT key, value FROM preferences", why, [&](sqlite3_stmt* row) {
        std::string key = ColumnText(row, 0);
        if (std::optional<Value> value = ReadValue(row, 1)) {
            values.insert_or_assign(std::move(key), std::move(*value));
        } else {
            unreadable.insert(key);
            Log::Warning("preference store: ", file.string(), ": the value of key '", key,
                         "' is not a string, int or float; ignored");
        }
    });
    if (code != SQLITE_OK) return code;
    return ForEachRow(db, "secure_values", "SELECT key, value FROM secure_values", why, [&](sqlite3_stmt* row) {
        secureValues.insert_or_assign(ColumnText(row, 0), ColumnText(row, 1));
    });
}

void PreferenceStore::CloseDatabase() {
    // close_v2: a statement still alive on an error path finishes the close when it is finalised.
    if (db) sqlite3_close_v2(db);
    db = nullptr;
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    ForgetUnreadable(key);
    values.insert_or_assign(std::string(key), std::string(value));
    pending.insert_or_assign(std::string(key), Value(std::string(value)));
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view fallback) const {
    auto found = values.find(key);
    if (found == values.end()) return std::string(fallback);
    const auto* text = std::get_if<std::string>(&found->second);
    return text ? *text : std::string(fallback);
}

void PreferenceStore::SetInt(std::string_view key, int32_t value) {
    ForgetUnreadable(key);
    Put(values, key, Value(value));
    Put(pending, key, std::optional<Value>(value));
}

int32_t PreferenceStore::GetInt(std::string_view key, int32_t fallback) const {
    auto found = values.find(key);
    if (found == values.end()) return fallback;
    const auto* number = std::get_if<int32_t>(&found->second);
    return number ? *number : fallback;
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
    // SQLite stores a NaN as NULL, so it could not be read back as a float.
    if (std::isnan(value)) {
        Log::Warning("preference store: key '", key, "' cannot hold NaN; the write is ignored");
        return;
    }
    ForgetUnreadable(key);
    Put(values, key, Value(value));
    Put(pending, key, std::optional<Value>(value));
}

float PreferenceStore::GetFloat(std::string_view key, float fallback) const {
    auto found = values.find(key);
    if (found == values.end()) return fallback;
    const auto* number = std::get_if<float>(&found->second);
    return number ? *number : fallback;
}

bool PreferenceStore::HasKey(std::string_view key) const { return values.find(key) != values.end(); }

bool PreferenceStore::HasUnreadableValue(std::string_view key) const { return unreadable.find(key) != unreadable.end(); }

void PreferenceStore::ForgetUnreadable(std::string_view key) {
    if (auto found = unreadable.find(key); found != unreadable.end()) unreadable.erase(found);
}

void PreferenceStore::DeleteKey(std::string_view key) {
    ForgetUnreadable(key);
    // Pending even for a key not in memory: a row skipped as bad data is still on disk.
    if (auto found = values.find(key); found != values.end()) values.erase(found);
    pending.insert_or_assign(std::string(key), std::nullopt);
}

void PreferenceStore::DeleteAll() {
    values.clear();
    unreadable.clear();
    pending.clear();
    secureValues.clear();
    securePending.clear();
    pendingDeleteAll = true;
}

bool PreferenceStore::Flush() {
    if (commitDepth > 0) {
        flushDeferred = true;
        return true;
    }
    if (!db && file.empty()) {
        if (HasPendingWrites()) ++commits;
        pending.clear();
        securePending.clear();
        pendingDeleteAll = false;
        return true;
    }
    if (!db) {
        if (!reportedUnavailable)
            Log::Error("preference store: cannot save to ", file.string(),
                       ": the database could not be opened; the writes stay in memory");
        reportedUnavailable = true;
        return false;
    }
    if (!HasPendingWrites()) return true;
    std::string why;
    if (!WritePending(why)) {
        if (!reportedWriteFailure)
            Log::Error("preference store: cannot save to ", file.string(), " (", why, "); the writes stay pending");
        reportedWriteFailure = true;
        return false;
    }
    if (reportedWriteFailure) Log::Info("preference store: saving to ", file.string(), " works again");
    reportedWriteFailure = false;
    ++commits;
    pending.clear();
    securePending.clear();
    pendingDeleteAll = false;
    return true;
}

PreferenceStore::CommitScope::CommitScope(PreferenceStore* store) : store(store), open(store != nullptr) {
    if (store) ++store->commitDepth;
}

PreferenceStore::CommitScope::~CommitScope() { Commit(); }

bool PreferenceStore::CommitScope::Commit() {
    if (!open) return true;
    open = false;
    if (--store->commitDepth > 0 || !store->flushDeferred) return true;
    store->flushDeferred = false;
    return store->Flush();
}

bool PreferenceStore::WritePending(std::string& why) {
    auto fail = [&] {
        why = sqlite3_errmsg(db);
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    // IMMEDIATE takes the write lock up front, so a busy database fails here and
    // not halfway through the writes.
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    if (pendingDeleteAll &&
        sqlite3_exec(db, "DELETE FROM preferences; DELETE FROM secure_values;", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail();

    // Each block's statements are finalised before COMMIT, so none holds the transaction.
    {
        Statement put = Prepare(db, "INSERT OR REPLACE INTO preferences (key, value) VALUES (?1, ?2)");
        Statement remove = Prepare(db, "DELETE FROM preferences WHERE key = ?1");
        if (!put || !remove) return fail();
        for (const auto& [key, change] : pending) {
            sqlite3_stmt* statement = change ? put.get() : remove.get();
            sqlite3_reset(statement);
            bool bound = BindText(statement, 1, key);
            if (change) {
                if (const auto* text = std::get_if<std::string>(&*change))
                    bound = bound && BindText(statement, 2, *text);
                else if (const auto* integer = std::get_if<int32_t>(&*change))
                    bound = bound && sqlite3_bind_int(statement, 2, *integer) == SQLITE_OK;
                else
                    bound = bound && sqlite3_bind_double(statement, 2, std::get<float>(*change)) == SQLITE_OK;
            }
            if (!bound || sqlite3_step(statement) != SQLITE_DONE) return fail();
        }
    }
    {
        Statement put = Prepare(db, "INSERT OR REPLACE INTO secure_values (key, value) VALUES (?1, ?2)");
        Statement remove = Prepare(db, "DELETE FROM secure_values WHERE key = ?1");
        if (!put || !remove) return fail();
        for (const auto& [key, change] : securePending) {
            sqlite3_stmt* statement = change ? put.get() : remove.get();
            sqlite3_reset(statement);
            bool bound = BindText(statement, 1, key) && (!change || BindText(statement, 2, *change));
            if (!bound || sqlite3_step(statement) != SQLITE_DONE) return fail();
        }
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    return true;
}

bool PreferenceStore::HasPendingWrites() const {
    return pendingDeleteAll || !pending.empty() || !securePending.empty();
}

PreferenceStore* PreferenceStore::Current() { return currentStore; }

void PreferenceStore::SetCurrent(PreferenceStore* store) { currentStore = store; }

} // namespace engine
