/*
 * Exercises a key-value store of strings, 32-bit integers and floats kept in an SQLite file,
 * comparing what the store answers in memory with what a later open of the same file finds. A
 * typical test changes values, flushes or leaves the flush out, destroys the store and opens
 * `file` again, because reads from the live store alone would not prove that anything was saved.
 * Raw SQLite connections provide the lock conflicts and odd rows, forked children the sudden
 * deaths, and a table of damage functions the broken files. Log text is captured as well, since
 * several failures must be reported as well as survived.
 */
#include "engine/store/PreferenceStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <random>

#include "engine/loop/Log.h"
#include "engine/store/ChildProcess.h"
#include "engine/store/StoreTestFolder.h"

using engine::LogCapture;
using engine::PreferenceStore;
using storetest::Child;
using storetest::CHILD_TIMEOUT_MS;
using storetest::ReadFully;

namespace {

using Value = std::variant<std::string, int32_t, float>;

// Calls the setter that matches the alternative held, so an int32_t 5 goes to SetInt and never to
// SetFloat. The lambda is instantiated once per alternative, and `if constexpr` drops the other
// branches; without it the string instantiation would have to compile SetInt with a string.
void Set(PreferenceStore& store, const std::string& key, const Value& value) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) store.SetString(key, v);
            else if constexpr (std::is_same_v<T, int32_t>) store.SetInt(key, v);
            else store.SetFloat(key, v);
        },
        value);
}

// The fallbacks "fallback", 77 and 77.0f are absent from the values tested here, so a key that is
// missing or held as another type cannot pass by answering its fallback. A new case must avoid
// these three values.
void ExpectValue(const PreferenceStore& store, const std::string& key, const Value& value) {
    EXPECT_TRUE(store.HasKey(key)) << key;
    if (const auto* text = std::get_if<std::string>(&value)) {
        EXPECT_EQ(store.GetString(key, "fallback"), *text) << key;
    } else if (const auto* integer = std::get_if<int32_t>(&value)) {
        EXPECT_EQ(store.GetInt(key, 77), *integer) << key;
    } else {
        EXPECT_EQ(store.GetFloat(key, 77.0f), std::get<float>(value)) << key;
    }
}

// Runs `statement` on the file from outside the store, as a tool or a hand edit would.
void RunSql(const std::filesystem::path& file, const char* statement) {
    // A failed ASSERT in this helper returns from the helper only; the calling test records the
    // failure and goes on.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, statement, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // The message is allocated by SQLite and has to go back through its own free, which accepts
    // the null left by a successful statement.
    sqlite3_free(error);
    sqlite3_close(db);
}

} // namespace

class PreferenceStoreTest : public StoreTestFolder {};

TEST_F(PreferenceStoreTest, EachTypeRoundTripsAcrossReopen) {
    // Strings with an embedded nul are built with an explicit length, since a plain literal
    // conversion would stop at the nul: "key\0with nul" is 3 + 1 + 8 = 12 characters. The key with
    // the quote must be stored as text, not run as SQL. The numbers sit at the edges of their
    // types, where a detour through text or a narrower format would lose them.
    const std::vector<std::pair<std::string, Value>> cases = {
        {"empty string", std::string()},
        {"text", std::string("Statue of the north")},
        {"utf-8", std::string("gold \xe2\x9c\xa6 \xc3\xa9t\xc3\xa9")},
        {"embedded nul", std::string("a\0b", 3)},
        {"k'); DROP TABLE preferences; --", std::string("quoted ' \" text")},
        {std::string("key\0with nul", 12), 5},
        {"int zero", 0},
        {"int negative", -1},
        {"int min", std::numeric_limits<int32_t>::min()},
        {"int max", std::numeric_limits<int32_t>::max()},
        {"float whole", 2.0f},
        {"float tenth", 0.1f},
        {"float tiny", -3.5e-7f},
        {"float subnormal", std::numeric_limits<float>::denorm_min()},
        {"float max", FLT_MAX},
        {"float infinity", std::numeric_limits<float>::infinity()},
    };
    {
        // The inner block destroys this store before the second open, so the values checked there
        // can only come from the file.
        auto store = PreferenceStore::Open(file);
        for (const auto& [key, value] : cases) Set(*store, key, value);
        // Read back before the flush, so pending writes must already be visible to the store that
        // holds them.
        for (const auto& [key, value] : cases) ExpectValue(*store, key, value);
        EXPECT_TRUE(store->HasPendingWrites());
        ASSERT_TRUE(store->Flush());
        EXPECT_FALSE(store->HasPendingWrites());
        EXPECT_EQ(store->File(), file);
    }
    auto reopened = PreferenceStore::Open(file);
    for (const auto& [key, value] : cases) ExpectValue(*reopened, key, value);
    EXPECT_FALSE(reopened->HasPendingWrites());
}

TEST_F(PreferenceStoreTest, ReadingAsAnotherTypeAnswersTheFallback) {
    // The same checks run on the live store and on a reopened one, so a type mismatch has to
    // behave alike before and after a load. Each fallback differs from the stored value: "name"
    // holds the text "7", and GetInt must answer -4 rather than convert it to 7.
    auto check = [](const PreferenceStore& store) {
        EXPECT_EQ(store.GetInt("name", -4), -4);
        EXPECT_EQ(store.GetFloat("name", -4.0f), -4.0f);
        EXPECT_EQ(store.GetString("count", "none"), "none");
        EXPECT_EQ(store.GetFloat("count", -4.0f), -4.0f);
        EXPECT_EQ(store.GetInt("volume", -4), -4);
        EXPECT_EQ(store.GetString("volume", "none"), "none");
        EXPECT_EQ(store.GetInt("changed", -4), -4);
        EXPECT_EQ(store.GetString("changed"), "now text");
        EXPECT_EQ(store.GetInt("missing", 9), 9);
        EXPECT_FALSE(store.HasKey("missing"));
    };
    {
        auto store = PreferenceStore::Open(file);
        store->SetString("name", "7");
        store->SetInt("count", 7);
        store->SetFloat("volume", 0.5f);
        // The key changes type between two writes without a flush; the last write decides both
        // value and type, so GetInt no longer sees the 3.
        store->SetInt("changed", 3);
        store->SetString("changed", "now text");
        check(*store);
        ASSERT_TRUE(store->Flush());
    }
    // The type is kept on disk, not guessed from the value.
    check(*PreferenceStore::Open(file));
}

TEST_F(PreferenceStoreTest, NanIsRefusedAndLogged) {
    auto store = PreferenceStore::InMemory();
    store->SetFloat("speed", 1.5f);
    // Capture starts after the valid write, so the mention of 'speed' can only come from the
    // refused one. The refusal also has to leave the earlier 1.5 in place.
    LogCapture log;
    store->SetFloat("speed", std::nanf(""));
    EXPECT_EQ(store->GetFloat("speed"), 1.5f);
    EXPECT_TRUE(log.Contains("'speed'")) << log.Text();
}

TEST_F(PreferenceStoreTest, DeletionsArePendingUntilFlushAndSurviveReopen) {
    {
        auto store = PreferenceStore::Open(file);
        store->SetInt("a", 1);
        store->SetInt("b", 2);
        store->SetInt("c", 3);
        ASSERT_TRUE(store->Flush());
        // The row is already on disk, so the flush has to remove it there; dropping a pending
        // write would not be enough.
        store->DeleteKey("a");
        EXPECT_FALSE(store->HasKey("a"));
        EXPECT_TRUE(store->HasPendingWrites());
        ASSERT_TRUE(store->Flush());
    }
    {
        auto store = PreferenceStore::Open(file);
        EXPECT_FALSE(store->HasKey("a"));
        EXPECT_EQ(store->GetInt("b"), 2);
        EXPECT_EQ(store->GetInt("c"), 3);
        // Takes effect in memory at once, while the rows for "b" and "c" stay in the file until
        // the flush.
        store->DeleteAll();
        EXPECT_FALSE(store->HasKey("b"));
        store->SetInt("d", 4); // written after DeleteAll, so it must survive it
        ASSERT_TRUE(store->Flush());
    }
    auto store = PreferenceStore::Open(file);
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_FALSE(store->HasKey("c"));
    EXPECT_EQ(store->GetInt("d"), 4);
}

TEST_F(PreferenceStoreTest, ClosingWithoutFlushLosesTheUnflushedChanges) {
    {
        auto store = PreferenceStore::Open(file);
        store->SetString("kept", "yes");
        ASSERT_TRUE(store->Flush());
        // Three changes that stay in memory: a new key, an overwrite and a deletion. The block
        // ends without a flush, so the file must still hold "kept" as "yes".
        store->SetString("lost", "yes");
        store->SetString("kept", "changed");
        store->DeleteKey("kept");
    }
    {
        auto store = PreferenceStore::Open(file);
        EXPECT_EQ(store->GetString("kept"), "yes");
        EXPECT_FALSE(store->HasKey("lost"));
        // Clearing everything is a pending change like the others: without a flush the rows must
        // outlive this store.
        store->DeleteAll();
    }
    auto store = PreferenceStore::Open(file);
    EXPECT_EQ(store->GetString("kept"), "yes");
}

TEST_F(PreferenceStoreTest, FailedFlushKeepsTheWritesPendingForTheNextFlush) {
    auto store = PreferenceStore::Open(file);
    store->SetInt("score", 10);
    {
        // Another connection holding the write lock makes the flush fail.
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
        // IMMEDIATE takes the write lock right away. A plain BEGIN would wait for the first write
        // and leave the store free to save.
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        LogCapture log;
        EXPECT_FALSE(store->Flush());
        EXPECT_TRUE(store->HasPendingWrites());
        EXPECT_TRUE(log.Contains("cannot save to " + file.string())) << log.Text();
        // The lock must be gone before the second flush below, which has to succeed with the same
        // pending write and no new SetInt.
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    }
    EXPECT_EQ(store->GetInt("score"), 10);
    ASSERT_TRUE(store->Flush());
    EXPECT_FALSE(store->HasPendingWrites());
    // Closes the first store so the next open reads the saved file with no other store on it.
    store.reset();
    EXPECT_EQ(PreferenceStore::Open(file)->GetInt("score"), 10);
}

// What another process would find on disk right now.
std::map<std::string, int32_t> OnDisk(const std::filesystem::path& file, std::initializer_list<const char*> keys) {
    // A second store on the same file sees committed data only, not what the first one holds in
    // memory.
    auto reader = PreferenceStore::Open(file);
    std::map<std::string, int32_t> found;
    // Every requested key gets an entry, with -1 for one that is not on disk, so callers can
    // compare whole maps. Stored test values must therefore not be -1.
    for (const char* key : keys) found[key] = reader->GetInt(key, -1);
    return found;
}

TEST_F(PreferenceStoreTest, CommitScopeTurnsTheFlushesInsideItIntoOneCommitAtItsEnd) {
    auto store = PreferenceStore::Open(file);
    store->SetInt("gems", 100);
    ASSERT_TRUE(store->Flush());
    {
        // Nothing calls Commit on the outer scope; leaving the block is what commits, and the
        // checks after it depend on that.
        PreferenceStore::CommitScope outer(store.get());
        store->SetInt("gems", 40);
        // Inside a scope, true does not mean saved: the flush is only noted, and the file keeps
        // its old values until the outermost scope ends.
        EXPECT_TRUE(store->Flush());
        {
            PreferenceStore::CommitScope inner(store.get());
            store->SetInt("skin", 1);
            EXPECT_TRUE(store->Flush());
            EXPECT_TRUE(inner.Commit()); // the outer scope still holds the flush
        }
        EXPECT_TRUE(store->InCommitScope());
        EXPECT_TRUE(store->HasPendingWrites());
        // The disk still shows the state from before the scope: gems at 100 rather than 40, and no
        // skin, which OnDisk reports as -1.
        std::map<std::string, int32_t> before{{"gems", 100}, {"skin", -1}};
        EXPECT_EQ(OnDisk(file, {"gems", "skin"}), before);
    }
    EXPECT_FALSE(store->InCommitScope());
    EXPECT_FALSE(store->HasPendingWrites());
    // Both changes arrive together, although two flushes in two nested scopes asked for them.
    std::map<std::string, int32_t> after{{"gems", 40}, {"skin", 1}};
    EXPECT_EQ(OnDisk(file, {"gems", "skin"}), after);
}

TEST_F(PreferenceStoreTest, CommitScopeWithoutAFlushLeavesUnflushedWritesPending) {
    auto store = PreferenceStore::Open(file);
    store->SetInt("night", 3); // left for a later save on purpose
    {
        // A scope commits only what a flush inside it asked for. None was made here, so Commit
        // succeeds with nothing to do and "night" stays pending and off the disk.
        PreferenceStore::CommitScope scope(store.get());
        EXPECT_TRUE(scope.Commit());
        EXPECT_TRUE(scope.Commit()); // a second end is nothing
    }
    EXPECT_TRUE(store->HasPendingWrites());
    EXPECT_EQ(OnDisk(file, {"night"}).at("night"), -1);
    // A scope may be built without a store; its Commit then reports success, so callers need no
    // null check of their own.
    PreferenceStore::CommitScope none(nullptr);
    EXPECT_TRUE(none.Commit());
}

TEST_F(PreferenceStoreTest, CommitScopeReportsAFailedCommitAndKeepsTheWritesPending) {
    auto store = PreferenceStore::Open(file);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // The lock is held until after the scope has ended, so neither the explicit Commit nor the
    // scope's destructor can save anything.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        PreferenceStore::CommitScope scope(store.get());
        store->SetInt("a", 1);
        // The result is ignored on purpose: inside a scope the outcome is known only at Commit,
        // which must return false here.
        store->Flush();
        store->SetInt("b", 2);
        store->Flush();
        EXPECT_FALSE(scope.Commit());
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(store->HasPendingWrites());
    // One ordinary flush after the lock is released has to save both writes, including the one
    // made between the two flushes.
    ASSERT_TRUE(store->Flush());
    std::map<std::string, int32_t> both{{"a", 1}, {"b", 2}};
    EXPECT_EQ(OnDisk(file, {"a", "b"}), both);
}

TEST_F(PreferenceStoreTest, AStoreThatCannotSaveSaysSoOnceNotOnEveryFlush) {
    // A regular file where the folder should be: no user, root included, can create the database.
    std::ofstream(folder / "blocked") << "x";
    LogCapture log;
    auto store = PreferenceStore::Open(folder / "blocked" / "preferences.db");
    // Drops what opening the store logged, so the count below covers the five flushes alone.
    log.Clear();
    for (int i = 0; i < 5; ++i) {
        store->SetInt("level", i);
        EXPECT_FALSE(store->Flush());
    }
    // Every flush returns false, but only the first may log; a game that saves often would
    // otherwise fill its log with the same message.
    EXPECT_EQ(log.Count("cannot save"), 1u) << log.Text();
    EXPECT_EQ(store->GetInt("level"), 4);
}

TEST_F(PreferenceStoreTest, BadRowsAreLoggedAndSkippedWithoutSettingTheFileAside) {
    {
        auto store = PreferenceStore::Open(file);
        store->SetString("good", "yes");
        ASSERT_TRUE(store->Flush());
    }
    // Neither row fits a supported type: x'0102' is a blob, and 9000000000 is above the int32_t
    // maximum of 2147483647. The table and its columns stay valid, so this must count as bad rows
    // and not as a damaged file.
    RunSql(file, "INSERT INTO preferences VALUES ('blob', x'0102'), ('huge', 9000000000)");
    // Capture has to begin before the open, because the rows are reported while they are loaded.
    LogCapture log;
    auto store = PreferenceStore::Open(file);
    EXPECT_EQ(store->GetString("good"), "yes");
    EXPECT_FALSE(store->HasKey("blob"));
    EXPECT_FALSE(store->HasKey("huge"));
    // Skipped is not missing: a store must not write defaults over such a row.
    EXPECT_TRUE(store->HasUnreadableValue("blob"));
    EXPECT_TRUE(store->HasUnreadableValue("huge"));
    EXPECT_FALSE(store->HasUnreadableValue("good"));
    EXPECT_TRUE(log.Contains("'blob'")) << log.Text();
    EXPECT_TRUE(log.Contains("'huge'")) << log.Text();
    EXPECT_FALSE(log.Contains("damaged")) << log.Text();
    EXPECT_TRUE(FilesStartingWith("preferences.db.damaged-").empty());
    // A deletion reaches a row that was skipped on load.
    store->DeleteKey("blob");
    // Overwriting clears the unreadable mark just as deleting does, since the key then has a known
    // value.
    store->SetInt("huge", 1);
    EXPECT_FALSE(store->HasUnreadableValue("blob"));
    EXPECT_FALSE(store->HasUnreadableValue("huge"));
    ASSERT_TRUE(store->Flush());
    store.reset();
    log.Clear();
    // The temporary store loads the file and closes at once. Silence about 'blob' shows that the
    // deletion removed the row itself and not just the mark.
    PreferenceStore::Open(file);
    EXPECT_FALSE(log.Contains("'blob'")) << log.Text();
}

TEST_F(PreferenceStoreTest, InMemoryStoreNeverTouchesTheDisk) {
    auto store = PreferenceStore::InMemory();
    store->SetString("a", "b");
    EXPECT_TRUE(store->Flush());
    EXPECT_FALSE(store->HasPendingWrites());
    EXPECT_EQ(store->GetString("a"), "b");
    EXPECT_TRUE(store->File().empty());
}

TEST_F(PreferenceStoreTest, CurrentIsSetByTheApplicationAndClearedWhenThatStoreCloses) {
    EXPECT_EQ(PreferenceStore::Current(), nullptr);
    auto store = PreferenceStore::InMemory();
    PreferenceStore::SetCurrent(store.get());
    EXPECT_EQ(PreferenceStore::Current(), store.get());
    // The temporary is destroyed at the end of this statement, so its closing must clear the
    // current store only if that store is itself.
    PreferenceStore::InMemory(); // another store closing leaves it alone
    EXPECT_EQ(PreferenceStore::Current(), store.get());
    // Destroying the registered store resets the pointer to null, so Current() does not dangle.
    store.reset();
    EXPECT_EQ(PreferenceStore::Current(), nullptr);
}

TEST_F(PreferenceStoreTest, UnwritableFolderKeepsValuesInMemoryAndFlushFails) {
    // Replaces the folder's mode with read and search for its owner, so no database can be created
    // in it.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    if (access(folder.c_str(), W_OK) == 0) GTEST_SKIP() << "the folder stays writable (running as root)";
    LogCapture log;
    auto store = PreferenceStore::Open(file);
    EXPECT_TRUE(log.Contains("cannot open " + file.string())) << log.Text();
    // Opening failed, yet the store is usable: values live in memory and only the flush reports
    // the failure.
    store->SetInt("level", 3);
    EXPECT_EQ(store->GetInt("level"), 3);
    log.Clear();
    EXPECT_FALSE(store->Flush());
    EXPECT_TRUE(store->HasPendingWrites());
    EXPECT_TRUE(log.Contains(file.string())) << log.Text();
}

// The child flushes A, reports, writes B without flushing and waits to be killed.
TEST_F(PreferenceStoreTest, KilledProcessKeepsTheFlushedValueAndLosesTheUnflushedOne) {
    // report[0] is the reading end and report[1] the writing end; each process closes the one it
    // does not use.
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(report[0]);
        auto store = PreferenceStore::Open(file);
        store->SetString("a", "A");
        char flushed = store->Flush() ? 1 : 0;
        // The child is a copy of the whole test process, so it must leave through _exit; returning
        // would run the fixture and the remaining tests a second time.
        if (write(report[1], &flushed, 1) != 1) _exit(2);
        store->SetString("b", "B");
        // The wait is bounded, 1000 sleeps of 10 ms or about ten seconds, so the child does not
        // linger if the parent dies first.
        for (int i = 0; i < CHILD_TIMEOUT_MS / 10; ++i) usleep(10000);
        _exit(0);
    }
    Child child(pid);
    // With the parent's copy of the writing end closed, a child that dies early gives end of file
    // at once; otherwise the read would last until its timeout.
    close(report[1]);
    char flushed = 0;
    bool reported = ReadFully(report[0], &flushed, 1, CHILD_TIMEOUT_MS);
    close(report[0]);
    ASSERT_TRUE(reported);
    ASSERT_EQ(flushed, 1);
    // True only if SIGKILL ended the child, which rules out a normal exit that could have closed
    // the store in an orderly way.
    ASSERT_TRUE(child.Kill());

    auto store = PreferenceStore::Open(file);
    EXPECT_EQ(store->GetString("a"), "A");
    EXPECT_FALSE(store->HasKey("b"));
}

// The child flushes as fast as it can; wherever the kill lands, the file holds one
// whole flush: both counters equal, and no older than the last one reported.
TEST_F(PreferenceStoreTest, KilledProcessNeverLeavesHalfAFlush) {
    // Three kill points, so the signal meets the database at different stages of its growth.
    for (int killAfter : {3, 20, 60}) {
        SCOPED_TRACE("killed after " + std::to_string(killAfter) + " reported flushes");
        // Removes the last round's database with its write-ahead log and shared-memory file; old
        // counters could otherwise pass for this round's.
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(report[0]);
            auto store = PreferenceStore::Open(file);
            for (int32_t counter = 1; counter < 1000000; ++counter) {
                // "left" and "right" are written around a large value with the same counter, so a
                // flush saved only in part would show as two different numbers.
                store->SetInt("left", counter);
                // Spans several pages, so a flush is more than one page write.
                store->SetString("middle", std::string(10000, static_cast<char>('a' + counter % 26)));
                store->SetInt("right", counter);
                if (!store->Flush()) _exit(2);
                // Four bytes are within the size a pipe writes atomically, so a kill cannot leave
                // half a counter for the parent to read.
                if (write(report[1], &counter, sizeof counter) != sizeof counter) _exit(3);
            }
            _exit(0);
        }
        Child child(pid);
        close(report[1]);
        int32_t last = 0;
        int reports = 0;
        while (reports < killAfter && ReadFully(report[0], &last, sizeof last, CHILD_TIMEOUT_MS)) ++reports;
        // The kill comes before the pipe is drained, so no further reports can arrive and `last`
        // ends up as the final one sent.
        bool killed = child.Kill();
        // What the child reported before it died is still in the pipe.
        for (int32_t counter = 0; ReadFully(report[0], &counter, sizeof counter, 0);) last = std::max(last, counter);
        close(report[0]);
        ASSERT_EQ(reports, killAfter);
        ASSERT_TRUE(killed);

        auto store = PreferenceStore::Open(file);
        // The fallbacks -1 and -2 differ, so two missing counters would not compare equal below.
        int32_t left = store->GetInt("left", -1);
        EXPECT_EQ(store->GetInt("right", -2), left);
        // Rebuilds the filler that belongs to the counter found: 27 % 26 = 1 gives 10000 times
        // 'b'.
        EXPECT_EQ(store->GetString("middle"), std::string(10000, static_cast<char>('a' + left % 26)));
        // The flush under way when the kill came may have committed without being reported.
        EXPECT_GE(left, last);
        // The child reports each flush before it starts the next, so at most one commit can go
        // unreported: with 20 as the last report, the file may hold 20 or 21.
        EXPECT_LE(left, last + 1);
    }
}

namespace {

// Writes a real database of several pages through the store.
void WriteRealDatabase(const std::filesystem::path& file) {
    // 300 values of 200 bytes make 60000 bytes, more than fourteen pages of 4096, so there are
    // pages to cut off or overwrite. The store closes on return, before the caller damages the
    // file.
    auto store = PreferenceStore::Open(file);
    for (int i = 0; i < 300; ++i) store->SetString("value-" + std::to_string(i), std::string(200, 'v'));
    ASSERT_TRUE(store->Flush());
}

void WriteBytes(const std::filesystem::path& file, const std::string& bytes, std::streamoff at = 0) {
    // Opening for both reading and writing keeps the existing content, so only the bytes from `at`
    // on change. It fails when there is no file, and the second open then creates one.
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    if (!out) out.open(file, std::ios::binary | std::ios::out);
    out.seekp(at);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Garbage(size_t size) {
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(1234);
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    return bytes;
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
// `damage` is a plain function pointer, which only lambdas without captures convert to.
struct DamageCase {
    const char* name;
    void (*damage)(const std::filesystem::path& file);
};

// Each entry leaves its damage at `file`. The first two never were databases, the next two are
// real ones broken afterwards, and the last is a valid SQLite file whose `preferences` table has
// the wrong columns.
const DamageCase DAMAGE_CASES[] = {
    {"Garbage", [](const std::filesystem::path& file) { WriteBytes(file, Garbage(8192)); }},
    {"ShortText", [](const std::filesystem::path& file) { WriteBytes(file, "this is not a database\n"); }},
    {"Truncated",
     [](const std::filesystem::path& file) {
         WriteRealDatabase(file);
         // Keeps the first half, so the file still begins like a database and the damage shows
         // only in the missing pages.
         std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
     }},
    {"OverwrittenPage",
     [](const std::filesystem::path& file) {
         WriteRealDatabase(file);
         auto pages = static_cast<std::streamoff>(std::filesystem::file_size(file) / 4096);
         // Dividing before multiplying puts the offset on a page boundary: 21 pages give 10 * 4096
         // = 40960. The start of the file, with its header, stays intact.
         WriteBytes(file, Garbage(4096), pages / 2 * 4096);
     }},
    {"WrongSchema",
     [](const std::filesystem::path& file) { RunSql(file, "CREATE TABLE preferences (name, a, b)"); }},
};

} // namespace

class PreferenceStoreDamageTest : public StoreTestFolder, public testing::WithParamInterface<DamageCase> {};

TEST_P(PreferenceStoreDamageTest, DamagedFileIsSetAsideAndTheStoreStartsEmpty) {
    GetParam().damage(file);
    // Taken before the open, which moves the file away; the copy set aside is compared with these
    // bytes.
    std::string damagedBytes = DatabaseBytes();
    LogCapture log;
    auto store = PreferenceStore::Open(file);

    std::vector<std::string> aside = FilesStartingWith("preferences.db.damaged-");
    // Exactly one match is asserted, not just expected, because aside[0] is used below.
    ASSERT_EQ(aside.size(), 1u) << log.Text();
    std::ifstream in(folder / aside[0], std::ios::binary);
    // Set aside as it was found: nothing was written into it first.
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) == damagedBytes);
    EXPECT_TRUE(log.Contains(file.string() + " is damaged")) << log.Text();
    EXPECT_TRUE(log.Contains(aside[0])) << log.Text();
    EXPECT_FALSE(store->HasKey("value-0"));
    // Starting over empty is not a change to save, so nothing may be pending yet.
    EXPECT_FALSE(store->HasPendingWrites());

    store->SetString("fresh", "start");
    ASSERT_TRUE(store->Flush());
    store.reset();
    log.Clear();
    // The second open has to accept the replacement file; otherwise each start would set another
    // file aside and lose the saved values.
    EXPECT_EQ(PreferenceStore::Open(file)->GetString("fresh"), "start");
    EXPECT_FALSE(log.Contains("damaged")) << log.Text();
}

// Names each instance after its case, such as
// Cases/PreferenceStoreDamageTest.DamagedFileIsSetAsideAndTheStoreStartsEmpty/Garbage, instead of
// by index.
INSTANTIATE_TEST_SUITE_P(Cases, PreferenceStoreDamageTest, testing::ValuesIn(DAMAGE_CASES),
                         [](const testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

TEST_F(PreferenceStoreTest, EachSetAsideFileGetsItsOwnName) {
    LogCapture log;
    for (int round = 0; round < 3; ++round) {
        WriteBytes(file, "not a database, round " + std::to_string(round));
        PreferenceStore::Open(file);
        // Clears whatever the open left at this path, so the next round starts from a new bad
        // file. A reused name would replace an earlier copy and leave fewer than three.
        std::filesystem::remove(file);
    }
    EXPECT_EQ(FilesStartingWith("preferences.db.damaged-").size(), 3u) << log.Text();
}
