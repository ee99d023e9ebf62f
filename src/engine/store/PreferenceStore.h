#pragma once
// The key-value preference store of saved progress: string, integer and float
// values by key on one SQLite database (WAL). Writes go to memory at once and
// reach the disk on Flush, in one transaction with synchronous writes, so a crash
// loses at most what was written since the last flush, never a flushed value,
// and never leaves a half-written one. A damaged or unreadable database file is
// set aside (renamed, logged) and the store starts empty instead of failing.
//
// A value has one type: reading it as another type answers the default.
// Closing the store (its destructor) does NOT flush: whatever was not flushed is
// lost, exactly as in a crash, so callers flush at the points they want kept.
// An operation that changes several saved records holds a CommitScope around its
// writes and flushes: the flushes inside it are deferred to one transaction at its
// end, so a kill leaves all of the old records or all of the new ones.
// Not thread-safe: the main thread only. A NaN float cannot be stored (logged, ignored).
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;

namespace engine {

class PreferenceStore {
public:
    /// Opens (or creates) the database at `file` and loads every value; never fails:
    /// when nothing can be opened at all the store keeps values in memory only,
    /// logs why, and its Flush answers false.
    static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& file);
    /// A store that never touches the disk (tests, tools); its Flush always succeeds.
    static std::unique_ptr<PreferenceStore> InMemory();
    /// Closes without flushing; clears Current() when it points at this store.
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    void SetString(std::string_view key, std::string_view value);
    std::string GetString(std::string_view key, std::string_view fallback = "") const;
    void SetInt(std::string_view key, int32_t value);
    int32_t GetInt(std::string_view key, int32_t fallback = 0) const;
    void SetFloat(std::string_view key, float value);
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    bool HasKey(std::string_view key) const;
    /// True when the file holds a value under `key` that could not be loaded (another
    /// storage type, or a number beyond the types): HasKey answers false for it, yet a
    /// store must not take it for a missing record. Cleared when the key is written or deleted.
    bool HasUnreadableValue(std::string_view key) const;
    /// Deletions are pending until Flush, like writes.
    void DeleteKey(std::string_view key);
    /// Removes every value, the SecureStore copies included.
    void DeleteAll();

    /// Makes every earlier write durable; false (logged) when the disk refused it,
    /// in which case the writes stay pending for the next flush. Inside a CommitScope
    /// it only asks the scope to flush at its end, and answers true.
    bool Flush();
    /// Writes made since the last successful flush.
    bool HasPendingWrites() const;
    /// The file this store keeps, empty for an in-memory store.
    const std::filesystem::path& File() const { return file; }

    /// The process's store, set by the application at start; null before.
    static PreferenceStore* Current();
    static void SetCurrent(PreferenceStore* store);

    /// Makes the flushes of one multi-record operation one commit. Scopes nest: the
    /// outermost one flushes, once, and only when a flush was asked for inside it
    /// (writes left unflushed on purpose stay unflushed). A null store is allowed
    /// and does nothing. The store must outlive the scope.
    class CommitScope {
    public:
        explicit CommitScope(PreferenceStore* store);
        /// Commits, unless Commit already did.
        ~CommitScope();
        CommitScope(const CommitScope&) = delete;
        CommitScope& operator=(const CommitScope&) = delete;
        /// Ends the scope now; answers the flush's outcome (true when an outer scope
        /// still holds the flush, or when none was asked for).
        bool Commit();

    private:
        PreferenceStore* store;
        bool open;
    };

    /// How many flushes have written pending changes so far (tests check that an
    /// operation is one commit).
    int64_t Commits() const { return commits; }
    /// True while a CommitScope is open on this store.
    bool InCommitScope() const { return commitDepth > 0; }

private:
    PreferenceStore() = default;
    friend class SecureStore;

    using Value = std::variant<std::string, int32_t, float>;
    enum class OpenOutcome { OPENED, DAMAGED, UNAVAILABLE };

    OpenOutcome OpenDatabase(std::string& why);
    int LoadValues(std::string& why);
    bool WritePending(std::string& why);
    void CloseDatabase();
    void ForgetUnreadable(std::string_view key);

    std::map<std::string, Value, std::less<>> values;
    // Keys whose row on disk was skipped at load as bad data.
    std::set<std::string, std::less<>> unreadable;
    // Keys written or deleted since the last flush; nullopt marks a deletion.
    std::map<std::string, std::optional<Value>, std::less<>> pending;
    // SecureStore's copies (base64 of nonce and ciphertext), kept and flushed alike.
    std::map<std::string, std::string, std::less<>> secureValues;
    std::map<std::string, std::optional<std::string>, std::less<>> securePending;
    bool pendingDeleteAll = false;
    int commitDepth = 0;
    int64_t commits = 0;
    bool flushDeferred = false;
    // A folder that stays unwritable is reported once, not on every flush.
    bool reportedUnavailable = false;
    bool reportedWriteFailure = false;
    // Empty for InMemory(); set but without `db` when the file could not be opened.
    std::filesystem::path file;
    sqlite3* db = nullptr;
};

} // namespace engine
