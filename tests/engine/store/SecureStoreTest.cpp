/*
 * Exercises string values that are stored in unreadable form under a key material, in the same
 * SQLite file as a PreferenceStore. SecureStore works on a store it is given: its writes and
 * deletions become pending there, and that store's Flush puts them in the file. The tests reopen
 * the file with the same or another key material and check that altered copies count as absent.
 * ReadCopy and WriteCopy reach the `secure_values` table directly, and are used while no change to
 * the key is pending in an open store.
 */
#include "engine/store/SecureStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/loop/Log.h"
#include "engine/store/PreferenceStore.h"
#include "engine/store/StoreTestFolder.h"

using engine::LogCapture;
using engine::PreferenceStore;
using engine::SecureStore;

namespace {

constexpr const char* KEY_MATERIAL = "key-material-7f3a9c";

// The stored copy of `key`, read from outside the store.
std::string ReadCopy(const std::filesystem::path& file, const std::string& key) {
    // Answers an empty string when no row matches. The key is bound with length -1, up to its
    // first nul, so this suits only keys without one.
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM secure_values WHERE key = ?1", -1, &select, nullptr);
    sqlite3_bind_text(select, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    std::string copy;
    // The text belongs to the statement and is gone once that is finalized, so it is copied into a
    // string first.
    if (sqlite3_step(select) == SQLITE_ROW) copy = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    sqlite3_finalize(select);
    sqlite3_close(db);
    return copy;
}

// Changes an existing row only, so the key must have been flushed before. A failed ASSERT leaves
// this helper, not the calling test.
void WriteCopy(const std::filesystem::path& file, const std::string& key, const std::string& copy) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* update = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE secure_values SET value = ?2 WHERE key = ?1", -1, &update, nullptr),
              SQLITE_OK);
    sqlite3_bind_text(update, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(update, 2, copy.c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(update), SQLITE_DONE);
    // An UPDATE that matches no row also ends in SQLITE_DONE; the change count is what proves that
    // the copy was replaced.
    EXPECT_EQ(sqlite3_changes(db), 1);
    sqlite3_finalize(update);
    sqlite3_close(db);
}

} // namespace

class SecureStoreTest : public StoreTestFolder {};

TEST_F(SecureStoreTest, ValuesRoundTripAcrossReopen) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"gems", "12345"},
        {"empty", ""},
        {"nul", std::string("a\0b", 3)},
        {"long", std::string(5000, 'x')},
    };
    {
        auto store = PreferenceStore::Open(file);
        SecureStore secure(*store, KEY_MATERIAL);
        for (const auto& [key, value] : cases) secure.SetString(key, value);
        secure.SetString("dropped", "soon gone");
        store->SetString("gems", "plain"); // the plain value of the same name is another value
        EXPECT_TRUE(store->HasPendingWrites());
        ASSERT_TRUE(store->Flush());
        // The value was flushed just before, so this deletion has to remove a row from the file
        // and not merely cancel a pending write.
        secure.DeleteKey("dropped");
        EXPECT_FALSE(secure.HasKey("dropped"));
        EXPECT_TRUE(store->HasPendingWrites());
        ASSERT_TRUE(store->Flush());
    }
    auto store = PreferenceStore::Open(file);
    SecureStore secure(*store, KEY_MATERIAL);
    for (const auto& [key, value] : cases) {
        EXPECT_TRUE(secure.HasKey(key)) << key;
        // GetString answers an optional, so the stored empty string must come back as a value,
        // unlike "missing", which gives nullopt.
        EXPECT_EQ(secure.GetString(key), value) << key;
    }
    EXPECT_FALSE(secure.HasKey("dropped"));
    EXPECT_EQ(secure.GetString("missing"), std::nullopt);
    EXPECT_EQ(store->GetString("gems"), "plain");
}

TEST_F(SecureStoreTest, EachWriteUsesAFreshNonce) {
    auto store = PreferenceStore::Open(file);
    SecureStore secure(*store, KEY_MATERIAL);
    secure.SetString("gems", "same");
    ASSERT_TRUE(store->Flush());
    std::string first = ReadCopy(file, "gems");
    // Writes the same text under the same key again. Equal copies would reveal that the value had
    // not changed, so the second one must differ.
    secure.SetString("gems", "same");
    ASSERT_TRUE(store->Flush());
    EXPECT_NE(ReadCopy(file, "gems"), first);
}

TEST_F(SecureStoreTest, UnflushedCopiesAreLostAndDeleteAllRemovesCopies) {
    {
        auto store = PreferenceStore::Open(file);
        SecureStore secure(*store, KEY_MATERIAL);
        secure.SetString("kept", "1");
        ASSERT_TRUE(store->Flush());
        secure.SetString("lost", "2");
    }
    {
        auto store = PreferenceStore::Open(file);
        SecureStore secure(*store, KEY_MATERIAL);
        EXPECT_EQ(secure.GetString("kept"), "1");
        EXPECT_FALSE(secure.HasKey("lost"));
        // Called on the PreferenceStore, yet it has to clear the secure copies too, at once in
        // memory and in the file after the flush.
        store->DeleteAll();
        EXPECT_FALSE(secure.HasKey("kept"));
        ASSERT_TRUE(store->Flush());
    }
    auto store = PreferenceStore::Open(file);
    EXPECT_FALSE(SecureStore(*store, KEY_MATERIAL).HasKey("kept"));
}

TEST_F(SecureStoreTest, TamperedCopyCountsAsAbsentAndIsLogged) {
    // `change` receives the stored copies of "gems" and "coins" and returns the text to put in
    // place of the first.
    struct Tamper {
        const char* name;
        std::string (*change)(const std::string& copy, const std::string& otherCopy);
    };
    // The last case is the subtle one: the copy is genuine and written with the right key
    // material, but for "coins". It must be refused under "gems", so a copy has to be bound to its
    // key.
    const Tamper tampers[] = {
        {"one character changed",
         [](const std::string& copy, const std::string&) {
             std::string changed = copy;
             // Picks a letter that is sure to differ from the present one: 'A' becomes 'B',
             // anything else becomes 'A'.
             changed[10] = changed[10] == 'A' ? 'B' : 'A';
             return changed;
         }},
        {"shortened", [](const std::string& copy, const std::string&) { return copy.substr(0, 12); }},
        {"not base64", [](const std::string&, const std::string&) { return std::string("%%% not base64 %%%"); }},
        {"empty", [](const std::string&, const std::string&) { return std::string(); }},
        {"moved from another key", [](const std::string&, const std::string& otherCopy) { return otherCopy; }},
    };
    for (const Tamper& tamper : tampers) {
        SCOPED_TRACE(tamper.name);
        {
            // Each round writes both values anew, so the damage of the round before does not carry
            // over.
            auto store = PreferenceStore::Open(file);
            SecureStore secure(*store, KEY_MATERIAL);
            secure.SetString("gems", "12345");
            secure.SetString("coins", "67890");
            ASSERT_TRUE(store->Flush());
        }
        // Both copies are read before the row is changed, and the store is closed by then, so the
        // next open has to load the altered text.
        WriteCopy(file, "gems", tamper.change(ReadCopy(file, "gems"), ReadCopy(file, "coins")));

        LogCapture log;
        auto store = PreferenceStore::Open(file);
        SecureStore secure(*store, KEY_MATERIAL);
        EXPECT_EQ(secure.GetString("gems"), std::nullopt);
        EXPECT_TRUE(log.Contains("'gems'")) << log.Text();
        EXPECT_FALSE(secure.HasKey("gems"));
        // One bad copy must not affect its neighbours.
        EXPECT_EQ(secure.GetString("coins"), "67890");
        // The log may name the key but must not show a value or the key material, even when
        // reading fails.
        EXPECT_FALSE(log.Contains("12345")) << log.Text();
        EXPECT_FALSE(log.Contains("67890")) << log.Text();
        EXPECT_FALSE(log.Contains(KEY_MATERIAL)) << log.Text();
    }
}

TEST_F(SecureStoreTest, OtherKeyMaterialSeesNothing) {
    {
        auto store = PreferenceStore::Open(file);
        // The temporary SecureStore is gone after this statement, but its write stays pending in
        // `store`, so the flush still saves it.
        SecureStore(*store, KEY_MATERIAL).SetString("gems", "12345");
        ASSERT_TRUE(store->Flush());
    }
    LogCapture log;
    auto store = PreferenceStore::Open(file);
    SecureStore other(*store, "some other key material");
    EXPECT_EQ(other.GetString("gems"), std::nullopt);
    EXPECT_FALSE(other.HasKey("gems"));
    EXPECT_TRUE(log.Contains("'gems'")) << log.Text();
    // The right key material still reads the value, so the failed attempt must not have deleted or
    // replaced the copy.
    EXPECT_EQ(SecureStore(*store, KEY_MATERIAL).GetString("gems"), "12345");
}

TEST_F(SecureStoreTest, NeitherKeyMaterialNorPlaintextReachTheFile) {
    const std::string plaintext = "plaintext-secret-4d1e8b";
    auto store = PreferenceStore::Open(file);
    SecureStore(*store, KEY_MATERIAL).SetString("token", plaintext);
    ASSERT_TRUE(store->Flush());
    // While open the flush sits in the WAL; after closing it is in the main file.
    std::string whileOpen = DatabaseBytes();
    EXPECT_NE(whileOpen.find("token"), std::string::npos); // the check reads the right bytes
    EXPECT_EQ(whileOpen.find(plaintext), std::string::npos);
    EXPECT_EQ(whileOpen.find(KEY_MATERIAL), std::string::npos);
    // Closing moves the data from the log into the main file, so the search is repeated on the
    // bytes in their final place. The key name "token" is readable in both, which shows the search
    // can find text at all.
    store.reset();
    std::string closed = DatabaseBytes();
    EXPECT_NE(closed.find("token"), std::string::npos);
    EXPECT_EQ(closed.find(plaintext), std::string::npos);
    EXPECT_EQ(closed.find(KEY_MATERIAL), std::string::npos);
}

TEST_F(SecureStoreTest, WorksOnAnInMemoryStore) {
    auto store = PreferenceStore::InMemory();
    SecureStore secure(*store, KEY_MATERIAL);
    secure.SetString("gems", "1");
    // Without a file the value still goes through SetString and GetString of the secure layer, and
    // Flush reports success.
    EXPECT_EQ(secure.GetString("gems"), "1");
    EXPECT_TRUE(store->Flush());
}
