/*
 * Seals each string under a subkey of its name and leaves only base64 text in the
 * PreferenceStore's secure maps. A write derives the subkey, draws a nonce, encrypts and encodes,
 * then updates both maps: secureValues answers reads at once, securePending waits for the store's
 * Flush. A read runs the same path backwards and turns a failure into nullopt. The PreferenceStore
 * is held by reference, so it must outlive this object.
 */
#include "engine/store/SecureStore.h"

#include <sodium.h>

#include <cassert>
#include <vector>

#include "engine/loop/Log.h"
#include "engine/store/PreferenceStore.h"

namespace engine {

namespace {

// Changing it makes every stored copy unreadable, so it carries a version.
constexpr std::string_view KEY_CONTEXT = "statuefall secure store v1";
constexpr int BASE64_VARIANT = sodium_base64_VARIANT_ORIGINAL;

// The context is used as a hash key in the constructor: its 26 characters meet libsodium's minimum
// of 16.
static_assert(KEY_CONTEXT.size() >= crypto_generichash_KEYBYTES_MIN);
static_assert(crypto_secretbox_KEYBYTES == 32 && crypto_generichash_BYTES_MIN <= 32);

const auto* Bytes(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

// Each key name gets its own subkey, so a copy moved to another key fails
// authentication instead of passing for that key's value.
void KeyFor(const unsigned char (&master)[32], std::string_view name, unsigned char (&subkey)[32]) {
    // The hash is deterministic, so a read rebuilds the subkey from the name and no subkey is ever
    // stored.
    crypto_generichash(subkey, sizeof subkey, Bytes(name), name.size(), master, sizeof master);
}

} // namespace

SecureStore::SecureStore(PreferenceStore& store, std::string_view keyMaterial) : store(store) {
    // sodium_init answers 1 when the library is already running, so constructing a second store
    // passes the check too.
    [[maybe_unused]] int ready = sodium_init();
    assert(ready >= 0 && "libsodium cannot start (no source of randomness)");
    // The context is the hash key, so this store's key differs from any other use of the same material.
    crypto_generichash(key, sizeof key, Bytes(keyMaterial), keyMaterial.size(), Bytes(KEY_CONTEXT),
                       KEY_CONTEXT.size());
}

SecureStore::~SecureStore() { sodium_memzero(key, sizeof key); }

void SecureStore::SetString(std::string_view name, std::string_view value) {
    unsigned char subkey[32];
    KeyFor(key, name, subkey);
    // Layout: nonce (24 bytes), MAC (16), then ciphertext as long as the value. A 5-byte value
    // seals to 45 bytes, or 60 base64 characters.
    std::vector<unsigned char> sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + value.size());
    randombytes_buf(sealed.data(), crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(sealed.data() + crypto_secretbox_NONCEBYTES, Bytes(value), value.size(), sealed.data(),
                          subkey);
    sodium_memzero(subkey, sizeof subkey);

    std::string text(sodium_base64_ENCODED_LEN(sealed.size(), BASE64_VARIANT), '\0');
    sodium_bin2base64(text.data(), text.size(), sealed.data(), sealed.size(), BASE64_VARIANT);
    text.pop_back(); // the terminating NUL
    // The pending map takes a copy first because the next line moves the text away.
    store.securePending.insert_or_assign(std::string(name), text);
    store.secureValues.insert_or_assign(std::string(name), std::move(text));
}

std::optional<std::string> SecureStore::GetString(std::string_view name) const {
    auto found = store.secureValues.find(name);
    if (found == store.secureValues.end()) return std::nullopt;
    const std::string& text = found->second;

    constexpr size_t OVERHEAD = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    std::vector<unsigned char> sealed(text.size());
    size_t sealedSize = 0;
    // The 40 bytes of overhead alone encode to 56 characters, so shorter text is refused before
    // decoding. Exactly 40 decoded bytes are valid and stand for an empty string.
    bool decoded = text.size() >= sodium_base64_ENCODED_LEN(OVERHEAD, BASE64_VARIANT) - 1 &&
                   sodium_base642bin(sealed.data(), sealed.size(), text.data(), text.size(), nullptr, &sealedSize,
                                     nullptr, BASE64_VARIANT) == 0 &&
                   sealedSize >= OVERHEAD;
    if (!decoded) {
        Log::Warning("secure store: the copy of key '", name, "' is not readable; counted as absent");
        return std::nullopt;
    }
    unsigned char subkey[32];
    KeyFor(key, name, subkey);
    std::string value(sealedSize - OVERHEAD, '\0');
    bool opened = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(value.data()),
                                             sealed.data() + crypto_secretbox_NONCEBYTES,
                                             sealedSize - crypto_secretbox_NONCEBYTES, sealed.data(), subkey) == 0;
    sodium_memzero(subkey, sizeof subkey);
    if (!opened) {
        Log::Warning("secure store: the copy of key '", name, "' fails authentication; counted as absent");
        return std::nullopt;
    }
    return value;
}

// Decrypts the whole value, so it agrees with GetString; a damaged copy answers false and logs
// again on each call.
bool SecureStore::HasKey(std::string_view name) const { return GetString(name).has_value(); }

void SecureStore::DeleteKey(std::string_view name) {
    if (auto found = store.secureValues.find(name); found != store.secureValues.end())
        store.secureValues.erase(found);
    // Recorded even when memory holds no such name; it also replaces an unflushed write of that
    // name.
    store.securePending.insert_or_assign(std::string(name), std::nullopt);
}

} // namespace engine
