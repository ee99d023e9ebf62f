#pragma once
// An encrypted, authenticated copy of string values beside the plain preference
// store (libsodium secretbox under a key derived from key material that comes from
// a setting). A copy that fails authentication counts as absent and is logged;
// copies are bound to their key name, so one moved to another key fails as well.
// The copies live in the same database as the plain values, in their own table,
// and are made durable by the same PreferenceStore::Flush.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class PreferenceStore;

class SecureStore {
public:
    /// `keyMaterial` is the setting's text; the encryption key is derived from it.
    SecureStore(PreferenceStore& store, std::string_view keyMaterial);
    ~SecureStore();

    void SetString(std::string_view key, std::string_view value);
    /// The decrypted value; nullopt when absent or when the copy fails authentication.
    std::optional<std::string> GetString(std::string_view key) const;
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);

private:
    PreferenceStore& store;
    unsigned char key[32];
};

} // namespace engine
