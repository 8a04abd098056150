/*
 * Builds the MOR stream request, holds each reply's samples in a fixed ring until the plot takes
 * them, turns fields into numbers, measures the achieved sample period over the last second and
 * writes the status line. Write splits a reply at '&' into samples. Advance keeps write_, read_
 * and count_ in step and, once all kSlots are full, drops the oldest unplotted sample. Take hands
 * samples out oldest first. Reset leaves the overwritten and written counts alone until
 * ResetCounts.
 */
#include "monitoring/MonitorStream.h"

#include <charconv>
#include <cmath>
#include <cstdio>

std::string StreamRequestData(int timeSelect, std::span<const std::string> codes) {
    char time[8];
    // Pads to two digits, so 5 becomes "05"; the codes follow with no separator.
    std::snprintf(time, sizeof time, "%02d", timeSelect);
    std::string data = time;
    for (const std::string& code : codes) data += code;
    return data;
}

int StreamBudget(int intervalMs, int timeSelect) {
    // Example: a 100 ms tick at timeSelect 2 allows 50 + 10 = 60 samples. timeSelect 0 gives 10
    // and avoids dividing by zero.
    return timeSelect > 0 ? intervalMs / timeSelect + 10 : 10;
}

void StreamRing::Reset(int channels) {
    // Clamped to 1..2, the width of StreamSample.
    channels_ = channels < 1 ? 1 : (channels > 2 ? 2 : channels);
    write_ = read_ = count_ = 0;
    slots_[0] = {};
}

void StreamRing::ResetCounts() {
    overwritten_ = written_ = 0;
}

void StreamRing::Write(std::string_view value) {
    std::size_t channel = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = value.find('&', start);
        const std::string_view field =
            value.substr(start, end == std::string_view::npos ? end : end - start);
        slots_[static_cast<std::size_t>(write_)][channel] = std::string(field);
        if (end == std::string_view::npos) {
            // The last field completes a sample even when a channel of it is missing.
            for (std::size_t c = channel + 1; c < slots_[0].size(); ++c)
                slots_[static_cast<std::size_t>(write_)][c].clear();
            Advance();
            return;
        }
        // Example with two channels: "1&2&3&4" gives (1,2) and (3,4). "1&2&3" gives (1,2) and then
        // (3,"") through the clearing above.
        if (static_cast<int>(channel) + 1 >= channels_) {
            channel = 0;
            Advance();
        } else {
            ++channel;
        }
        start = end + 1;
    }
}

void StreamRing::Advance() {
    write_ = (write_ + 1) % kSlots;
    ++written_;
    // On a full ring read_ moves with write_, so count_ stays at kSlots.
    if (count_ == kSlots) {
        read_ = (read_ + 1) % kSlots;  // the oldest unplotted sample is gone
        ++overwritten_;
    } else {
        ++count_;
    }
}

StreamSample StreamRing::Take() {
    // An empty ring yields a sample of empty strings.
    if (count_ == 0) return {};
    StreamSample sample = std::move(slots_[static_cast<std::size_t>(read_)]);
    read_ = (read_ + 1) % kSlots;
    --count_;
    return sample;
}

std::optional<double> StreamValue(std::string_view field) {
    while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
    while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
    // from_chars takes no '+', so it is stripped here. " +12.5 " gives 12.5, while "", "12a" and
    // infinities give nothing.
    if (!field.empty() && field.front() == '+') field.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (field.empty() || error != std::errc{} || end != field.data() + field.size() ||
        !std::isfinite(value))
        return std::nullopt;
    return value;
}

void StreamRate::Arrived(std::int64_t ms, int samples) {
    if (samples > 0) arrivals_.emplace_back(ms, samples);
}

std::optional<double> StreamRate::PeriodMs(std::int64_t ms) {
    // Arrivals 1000 ms old or older leave the window. The last one dropped becomes since_, the
    // start of the timed span.
    while (!arrivals_.empty() && arrivals_.front().first <= ms - 1000) {
        since_ = arrivals_.front().first;
        arrivals_.pop_front();
    }
    long total = 0;
    for (const auto& arrival : arrivals_) total += arrival.second;
    const std::int64_t span = arrivals_.empty() ? 0 : arrivals_.back().first - since_;
    if (total == 0 || span <= 0) return std::nullopt;
    // Example: since_ 0 and arrivals (400 ms, 20) and (800 ms, 20) give 800 / 40 = 20 ms.
    return static_cast<double>(span) / static_cast<double>(total);
}

std::string StreamStatusText(std::optional<double> periodMs, int requestedMs,
                             std::int64_t overwritten, std::int64_t unplottable,
                             std::int64_t lostReplies) {
    // "-" stands while no period is known.
    char period[32] = "-";
    if (periodMs) std::snprintf(period, sizeof period, "%.2f ms", *periodMs);
    char text[160];
    std::snprintf(text, sizeof text,
                  "Sample period %s (requested %d ms)   Overwritten %lld   Unplottable %lld",
                  period, requestedMs, static_cast<long long>(overwritten),
                  static_cast<long long>(unplottable));
    if (lostReplies == 0) return text;
    return std::string(text) + "   Lost replies " + std::to_string(lostReplies);
}

int StreamPollDelayMs(int timeSelect) {
    // Ten sampling periods, so 5 gives 50 ms and 0 gives no pause.
    return timeSelect * 10;
}
