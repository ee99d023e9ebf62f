#pragma once
// Opening an outside link in the user's browser or store app. Only two kinds of
// address open: https addresses, and store pages "market://details?id=<package>"
// (the rate prompt). Anything else is refused and logged. In journal-only mode
// (headless runs and tests) nothing opens: each request is appended as one JSON line
// {"time": UTC, "open": url} to links.jsonl in the state folder.
//
// Journal-only is on until the application turns it off for a windowed run, so a
// test or tool can never open a browser by accident. Main thread.
#include <string>

namespace engine {

class Links {
public:
    inline static const std::string JOURNAL_FILE = "links.jsonl";

    /// Opens (or journals) `url`; false when it was refused or could not be opened.
    static bool Open(const std::string& url);
    /// Whether `url` is an address Open would pass on.
    static bool IsAllowed(const std::string& url);

    static void SetJournalOnly(bool value) { journalOnly = value; }
    static bool JournalOnly() { return journalOnly; }

private:
    static inline bool journalOnly = true;
};

} // namespace engine
