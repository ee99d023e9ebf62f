// The merchandise claim of the gem store: the pending record's operations and the
// request that posts it to the merchandise service.
//
// The service's host and token are settings and private: neither is logged (the
// HTTP client is given a neutral name for the target), and the reply's body is never
// logged either, only its status and whether a confirmation came.
#include <cctype>
#include <memory>
#include <string>
#include <string_view>

#include "engine/content/Json.h"
#include "engine/loop/Log.h"
#include "engine/loop/Routine.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Settings.h"
#include "progress/ShopData.h"

namespace game {

namespace {

constexpr const char* REDEEM_PATH = "/reward/add";
constexpr const char* PLATFORM = "android";
constexpr const char* LOG_NAME = "merchandise service";
constexpr size_t MAX_EMAIL_BYTES = 254;
constexpr size_t MIN_EMAIL_BYTES = 3;

// The request in flight, shared by every panel: one claim is posted at a time, also
// when the panel that sent it is gone and another one opens before the reply.
std::weak_ptr<engine::HttpOperation> posting;

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

/// Each character outside ASCII (one UTF-8 sequence, or a stray byte) becomes "?".
std::string ToAscii(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        size_t length = 1;
        if ((c & 0xE0) == 0xC0) length = 2;
        else if ((c & 0xF0) == 0xE0) length = 3;
        else if ((c & 0xF8) == 0xF0) length = 4;
        size_t taken = 1;
        while (taken < length && i + taken < text.size() &&
               (static_cast<unsigned char>(text[i + taken]) & 0xC0) == 0x80)
            ++taken;
        out += '?';
        i += taken;
    }
    return out;
}

bool IsTokenText(const std::string& token) {
    for (const unsigned char c : token)
        if (!std::isalnum(c)) return false;
    return !token.empty();
}

/// The claim's address: the host setting with "https://" when it names no scheme.
std::string RedeemUrl(std::string host) {
    while (!host.empty() && host.back() == '/') host.pop_back();
    if (host.find("://") == std::string::npos) host = "https://" + host;
    return host + REDEEM_PATH;
}

/// The confirmation's text; empty when the body is not a JSON object holding a
/// non-empty text "confirmation_id".
std::string ConfirmationId(const std::string& body) {
    const auto parsed = engine::ParseJson(body);
    if (!parsed || !parsed->is_object()) return {};
    const auto member = parsed->find("confirmation_id");
    if (member == parsed->end() || !member->is_string()) return {};
    return member->get<std::string>();
}

} // namespace

void ShopData::IntensifyRedeemItem(const std::string& itemId, const std::string& transactionId) {
    Load();
    intensifyItemToRedeem = IntensifyItemToRedeem{"", transactionId, itemId, false};
    Save();
}

void ShopData::IntensifySetEmail(const std::string& email) {
    Load();
    if (!intensifyItemToRedeem) {
        engine::Log::Warning("ShopData.IntensifySetEmail: there is no merchandise claim");
        return;
    }
    intensifyItemToRedeem->email = email;
    Save();
}

std::string ShopData::getPlatform() { return PLATFORM; }

bool ShopData::IsIntensifyConfigured() {
    const engine::Settings& settings = engine::Settings::Current();
    return !settings.GetString(MERCHANDISE_HOST_SETTING).empty() &&
           !settings.GetString(MERCHANDISE_TOKEN_SETTING).empty();
}

bool ShopData::IsValidIntensifyEmail(const std::string& email) {
    if (email.size() < MIN_EMAIL_BYTES || email.size() > MAX_EMAIL_BYTES) return false;
    for (const unsigned char c : email)
        if (IsControl(c)) return false;
    const size_t at = email.find('@');
    return at != std::string::npos && at > 0 && at + 1 < email.size() && email.find('@', at + 1) == std::string::npos;
}

std::string ShopData::IntensifyRequestBody(const IntensifyItemToRedeem& claim, const std::string& token) {
    engine::Json body = engine::Json::object();
    body["authtoken"] = ToAscii(token);
    body["email"] = ToAscii(claim.email);
    body["transaction_id"] = ToAscii(claim.transactionId);
    body["transaction_platform"] = ToAscii(getPlatform());
    return body.dump();
}

bool ShopData::IsIntensifyPosting() {
    const auto operation = posting.lock();
    return operation && !operation->IsDone();
}

engine::Routine ShopData::ItensifyRequest() {
    engine::Log::Info("Send request to intensify");
    Load();
    if (IsIntensifyPosting()) {
        engine::Log::Info("A merchandise claim is already being sent");
        co_return;
    }
    if (!intensifyItemToRedeem || intensifyItemToRedeem->hasBeenRedeemed) {
        engine::Log::Info("There is no pending merchandise claim; nothing sent");
        co_return;
    }
    if (!IsIntensifyConfigured()) {
        engine::Log::Info("The merchandise service is not configured; nothing sent");
        co_return;
    }
    const engine::Settings& settings = engine::Settings::Current();
    const std::string token = settings.GetString(MERCHANDISE_TOKEN_SETTING);
    if (!IsTokenText(token)) {
        engine::Log::Warning("The merchandise token setting is not letters and digits; nothing sent");
        co_return;
    }
    if (!IsValidIntensifyEmail(intensifyItemToRedeem->email)) {
        engine::Log::Info("The merchandise claim's address is not a valid e-mail address; nothing sent");
        co_return;
    }

    engine::HttpRequest request;
    request.method = "POST";
    request.url = RedeemUrl(settings.GetString(MERCHANDISE_HOST_SETTING));
    request.headers = {{"Content-Type", "application/json"}};
    request.body = IntensifyRequestBody(*intensifyItemToRedeem, token);
    request.timeoutSeconds = settings.GetFloat(MERCHANDISE_TIMEOUT_SETTING, INTENSIFY_TIMEOUT_SECONDS);
    request.logName = LOG_NAME;
    const auto operation = engine::HttpClient::Send(std::move(request));
    posting = operation;
    co_await engine::WaitFor(operation);

    const engine::HttpReply& reply = operation->Reply();
    const std::string id = reply.status > 0 ? ConfirmationId(reply.body) : std::string();
    engine::Log::Info("Reply: status ", reply.status, ", confirmation_id ", id.empty() ? "missing" : "present");
    if (!reply.ok) {
        engine::Log::Info("The merchandise claim was not confirmed; it stays pending");
        co_return;
    }
    if (id.empty()) {
        engine::Log::Info("confirmation_id was not in return json");
        co_return;
    }
    engine::Log::Info("Sucess!! Transaction complete");
    IntensifyFinalizeRequest();
}

void ShopData::IntensifyFinalizeRequest() {
    Load();
    if (!intensifyItemToRedeem) return;
    intensifyItemToRedeem->hasBeenRedeemed = true;
    intensifyItemToRedeem->email.clear();
    Save();
}

} // namespace game
