/*
 * Reads and writes the text form of an input recording and moves events between it and the live
 * input queue. ParseReplay checks the header, keeps passes in non-decreasing order and accepts one
 * optional end record. InputRecorder drains the queue each pass, writes one line per event and
 * pushes each event back. InputReplayer replaces the queue's events each pass with the recorded
 * ones and hands out that pass's commands.
 */
#include "app/Replay.h"

#include <charconv>
#include <sstream>

namespace quolis {

namespace {

// The whole field must be a number, so "12x" and "" fail, as does "+3"; "-3" is accepted and
// callers check the sign.
bool ParseInt(std::string_view s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Splits on spaces, tabs and carriage returns, so CRLF files parse and runs of separators give no
// empty fields.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> f;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
            ++i;
        }
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            ++i;
        }
        if (i > start) {
            f.push_back(line.substr(start, i - start));
        }
    }
    return f;
}

// Event kinds above this value are rejected as out of range.
constexpr int kLastKind = static_cast<int>(InputEventKind::CloseRequested);

} // namespace

// out is reset first; after a failure it keeps the records read so far. Blank lines are skipped
// but still counted in the line numbers given in errors.
bool ParseReplay(std::string_view text, ReplayScript& out, std::string* error) {
    out = ReplayScript{};
    int lineNo = 0;
    bool header = false;
    bool ended = false;
    auto fail = [&](const char* why) {
        *error = "replay line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (!text.empty()) {
        std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // A last line without a newline is still read.
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        ++lineNo;
        std::vector<std::string_view> f = Fields(line);
        if (f.empty()) {
            continue;
        }
        if (!header) {
            // The header must be the first non-blank line, and only versions 1 and 2 are accepted.
            if (f.size() != 2 || f[0] != "quolis-input" || (f[1] != "1" && f[1] != "2")) {
                return fail("not a quolis input recording");
            }
            out.version = f[1] == "1" ? 1 : 2;
            header = true;
            continue;
        }
        if (ended) {
            return fail("records after the end");
        }
        if (f[0] == "end") {
            if (f.size() != 2 || !ParseInt(f[1], out.passes) || out.passes < 0) {
                return fail("bad end record");
            }
            // The end pass may equal the last record's pass but must not be lower.
            if (!out.records.empty() && out.records.back().pass > out.passes) {
                return fail("end before the last record");
            }
            ended = true;
            continue;
        }
        ReplayRecord r;
        if (f.size() < 2 || !ParseInt(f[0], r.pass) || r.pass < 0) {
            return fail("bad pass number");
        }
        // Equal passes are allowed, so one pass can hold several records.
        if (!out.records.empty() && r.pass < out.records.back().pass) {
            return fail("passes out of order");
        }
        if (f[1] == "M") {
            if (f.size() != 3 || !ParseInt(f[2], r.commandId)) {
                return fail("bad command record");
            }
            r.command = true;
        } else if (f[1] == "E") {
            int v[7];
            if (f.size() != 9) {
                return fail("bad event record");
            }
            for (int i = 0; i < 7; ++i) {
                if (!ParseInt(f[2 + i], v[i])) {
                    return fail("bad event field");
                }
            }
            // Allowed ranges are kind 0..kLastKind, device 0..kInputDeviceCount-1, code 0..255 and
            // down 0 or 1; value, x and y are not checked.
            if (v[0] < 0 || v[0] > kLastKind || v[1] < 0 || v[1] >= kInputDeviceCount || v[2] < 0 ||
                v[2] > 255 || v[3] < 0 || v[3] > 1) {
                return fail("event field out of range");
            }
            r.event.kind = static_cast<InputEventKind>(v[0]);
            r.event.device = static_cast<InputDeviceIndex>(v[1]);
            r.event.code = v[2];
            r.event.down = v[3] != 0;
            r.event.value = v[4];
            r.event.x = v[5];
            r.event.y = v[6];
        } else {
            return fail("unknown record");
        }
        out.records.push_back(r);
    }
    if (!header) {
        *error = "replay: empty file";
        return false;
    }
    if (!ended) {
        // With no end record, passes becomes the last pass plus one, so a last record at pass 40
        // gives 41 and Finished turns true right after pass 40 is fed.
        out.passes = out.records.empty() ? 0 : out.records.back().pass + 1;
    }
    return true;
}

// Produces lines such as "12 M 5" or "12 E 1 0 65 1 0 0 0", each with its own newline.
std::string FormatReplayRecord(const ReplayRecord& r) {
    std::ostringstream s;
    if (r.command) {
        s << r.pass << " M " << r.commandId << "\n";
    } else {
        const InputEvent& e = r.event;
        s << r.pass << " E " << static_cast<int>(e.kind) << " " << static_cast<int>(e.device) << " "
          << e.code << " " << (e.down ? 1 : 0) << " " << e.value << " " << e.x << " " << e.y
          << "\n";
    }
    return s.str();
}

void InputRecorder::Capture(int pass, InputEventQueue& queue) {
    // scratch_ is reused from pass to pass; device queues are drained in device index order, then
    // the window events.
    scratch_.clear();
    InputEvent e;
    for (int d = 0; d < kInputDeviceCount; ++d) {
        while (queue.PopDevice(static_cast<InputDeviceIndex>(d), &e)) {
            scratch_.push_back(e);
        }
    }
    while (queue.PopWindow(&e)) {
        scratch_.push_back(e);
    }
    for (const InputEvent& ev : scratch_) {
        ReplayRecord r;
        r.pass = pass;
        r.event = ev;
        text_ += FormatReplayRecord(r);
        queue.Push(ev);
    }
}

void InputRecorder::NoteCommand(int pass, int id) {
    ReplayRecord r;
    r.pass = pass;
    r.command = true;
    r.commandId = id;
    text_ += FormatReplayRecord(r);
}

// The end line is added only to the returned copy, so text_ is unchanged and recording can go on
// afterwards.
std::string InputRecorder::Text(int passes) const {
    return text_ + "end " + std::to_string(passes) + "\n";
}

void InputReplayer::Feed(int pass, InputEventQueue& queue, std::vector<int>& commands) {
    // The presence flags are saved before Clear and set again after it. The queue then keeps the
    // live presence state while its events are the recorded ones.
    bool present[kInputDeviceCount];
    for (int d = 0; d < kInputDeviceCount; ++d) {
        present[d] = queue.Present(static_cast<InputDeviceIndex>(d));
    }
    queue.Clear();
    for (int d = 0; d < kInputDeviceCount; ++d) {
        queue.SetPresent(static_cast<InputDeviceIndex>(d), present[d]);
    }
    // next_ only moves forward. Records for passes earlier than `pass` are dropped, so if it is at
    // a pass 3 record and Feed(5) is called, the records of passes 3 and 4 are skipped and those
    // of pass 5 are fed.
    while (next_ < script_.records.size() && script_.records[next_].pass <= pass) {
        const ReplayRecord& r = script_.records[next_++];
        if (r.pass < pass) {
            continue; // a pass that was skipped
        }
        if (r.command) {
            commands.push_back(r.commandId);
        } else {
            queue.Push(r.event);
        }
    }
}

} // namespace quolis
