#pragma once
// JSON as the engine reads and writes it: member order is kept (ordered_json), and
// text from outside (saved records, settings, remote configuration, content) is
// parsed with a depth limit, so a deeply nested document can never overflow the
// stack later when it is walked or dumped.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

using Json = nlohmann::ordered_json;

inline constexpr int JSON_MAX_DEPTH = 64;

/// The parsed document; nullopt for malformed text or nesting deeper than `maxDepth`
/// (`error`, when given, says which). Never throws.
std::optional<Json> ParseJson(std::string_view text, int maxDepth = JSON_MAX_DEPTH, std::string* error = nullptr);
/// Reads and parses a file; nullopt when unreadable or malformed (with `error`).
std::optional<Json> ReadJsonFile(const std::filesystem::path& file, int maxDepth = JSON_MAX_DEPTH,
                                 std::string* error = nullptr);

} // namespace engine
