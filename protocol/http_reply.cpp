#include "protocol/http_reply.h"

#include "protocol/reply_decoding.h"
#include "protocol/server_exchange.h"

#include <algorithm>

namespace kalmo {
namespace {

// Longest status, header or chunk-size line taken; a longer one is not HTTP from the tracker server.
constexpr size_t kLineLimit = 16 * 1024;
// Hex digits of a chunk size and decimal digits of a length that fit 64 bits without overflow.
constexpr size_t kChunkSizeDigits = 15;
constexpr size_t kLengthDigits = 18;

constexpr size_t kStatementTail = std::max(kSuccessMarker.size(), kFailureMarker.size()) - 1;

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

std::string_view TrimBlanks(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// True when text may be the marker cut short by the end of the data so far: shorter, and its beginning.
bool BeginsMarker(std::string_view text, std::string_view marker) {
    return text.size() < marker.size() && marker.starts_with(text);
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    const char lower = LowerAscii(c);
    if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
    return -1;
}

}  // namespace

ReplyOutcome ReplyReader::Feed(std::string_view bytes) {
    while (outcome_ == ReplyOutcome::Pending && !bytes.empty()) {
        switch (stage_) {
            case Stage::StatusLine:
                if (GatherLine(bytes)) TakeStatusLine();
                break;
            case Stage::Headers:
                if (GatherLine(bytes)) TakeHeaderLine();
                break;
            case Stage::Body:
                TakeFramedBytes(bytes);
                break;
        }
    }
    return outcome_;
}

ReplyOutcome ReplyReader::End() {
    EndEarly();
    return outcome_;
}

// Adds bytes up to the next LF to line_; true once the line is whole (its CR LF or LF removed).
// A line over the limit ends the reply: no whole status line, or a body that never comes right.
bool ReplyReader::GatherLine(std::string_view& bytes) {
    if (lineComplete_) {
        line_.clear();
        lineComplete_ = false;
    }
    const size_t end = bytes.find('\n');
    const size_t taken = end == std::string_view::npos ? bytes.size() : end;
    if (line_.size() + taken > kLineLimit) {
        EndEarly();
        return false;
    }
    line_.append(bytes.substr(0, taken));
    if (end == std::string_view::npos) {
        bytes = {};
        return false;
    }
    bytes.remove_prefix(end + 1);
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    lineComplete_ = true;
    return true;
}

void ReplyReader::TakeStatusLine() {
    if (!std::string_view(line_).starts_with(kStatusOk)) {
        Decide(ReplyOutcome::BadStatus);
        return;
    }
    stage_ = Stage::Headers;
}

void ReplyReader::TakeHeaderLine() {
    if (!line_.empty()) {
        const std::string_view line = line_;
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) return;
        const std::string_view name = TrimBlanks(line.substr(0, colon));
        const std::string_view value = TrimBlanks(line.substr(colon + 1));
        if (SameIgnoringCase(name, "Transfer-Encoding")) {
            // Chunked when it is the last coding applied.
            const size_t comma = value.rfind(',');
            chunked_ = SameIgnoringCase(
                TrimBlanks(comma == std::string_view::npos ? value : value.substr(comma + 1)), "chunked");
        } else if (SameIgnoringCase(name, "Content-Length")) {
            uint64_t length = 0;
            const bool digits = !value.empty() && value.size() <= kLengthDigits &&
                                value.find_first_not_of("0123456789") == std::string_view::npos;
            for (char c : value) length = length * 10 + static_cast<uint64_t>(c - '0');
            if (!digits || (lengthKnown_ && length != length_)) lengthBroken_ = true;
            lengthKnown_ = true;
            length_ = length;
        }
        return;
    }

    // The blank line: the body begins.
    stage_ = Stage::Body;
    if (chunked_) {
        framing_ = Framing::Chunked;
    } else if (lengthBroken_) {
        EndBody();
    } else if (lengthKnown_) {
        framing_ = Framing::Length;
        remaining_ = length_;
        if (remaining_ == 0) EndBody();
    }
}

void ReplyReader::TakeFramedBytes(std::string_view& bytes) {
    if (framing_ == Framing::UntilClose) {
        TakeBodyBytes(bytes);
        bytes = {};
        return;
    }
    if (framing_ == Framing::Chunked && chunkStage_ != ChunkStage::Data) {
        if (GatherLine(bytes)) TakeChunkLine();
        return;
    }
    const size_t count = static_cast<size_t>(std::min<uint64_t>(remaining_, bytes.size()));
    TakeBodyBytes(bytes.substr(0, count));
    bytes.remove_prefix(count);
    remaining_ -= count;
    if (remaining_ > 0 || outcome_ != ReplyOutcome::Pending) return;
    if (framing_ == Framing::Length) {
        // Bytes past Content-Length belong to no reply of ours.
        bytes = {};
        EndBody();
    } else {
        chunkStage_ = ChunkStage::DataEnd;
    }
}

void ReplyReader::TakeChunkLine() {
    const std::string_view line = line_;
    switch (chunkStage_) {
        case ChunkStage::SizeLine: {
            // Hex digits, then possibly chunk extensions after ";", which are ignored.
            const std::string_view digits = TrimBlanks(line.substr(0, line.find(';')));
            if (digits.empty() || digits.size() > kChunkSizeDigits) {
                EndBody();
                return;
            }
            uint64_t size = 0;
            for (char c : digits) {
                const int value = HexValue(c);
                if (value < 0) {
                    EndBody();
                    return;
                }
                size = size * 16 + static_cast<uint64_t>(value);
            }
            remaining_ = size;
            chunkStage_ = size == 0 ? ChunkStage::Trailers : ChunkStage::Data;
            return;
        }
        case ChunkStage::DataEnd:
            // The CR LF after the chunk's data; anything else means the framing is lost.
            if (line.empty())
                chunkStage_ = ChunkStage::SizeLine;
            else
                EndBody();
            return;
        case ChunkStage::Trailers:
            if (line.empty()) EndBody();
            return;
        case ChunkStage::Data:
            return;
    }
}

void ReplyReader::TakeBodyBytes(std::string_view bytes) {
    // The reply text ends at its first zero byte.
    const size_t zero = bytes.find('\0');
    body_.append(bytes.substr(0, zero));
    if (kind_ == ReplyKind::Records)
        ScanRecords();
    else
        ScanStatement();
    if (zero != std::string_view::npos) EndBody();
}

// Walks the new bytes once, keeping inside/outside of records as the record decoding does: outside,
// "REC:" opens a record and the stop and password-error markers count; inside, only "RECorDEnD" counts.
// A marker that may be cut by the end of the bytes so far is looked at again when more come.
void ReplyReader::ScanRecords() {
    const std::string_view body = body_;
    while (scan_ < body.size()) {
        if (insideRecord_) {
            const size_t closer = body.find(kRecordCloserBytes, scan_);
            if (closer == std::string_view::npos) {
                scan_ = std::max(scan_, body.size() - std::min(body.size(), kRecordCloserBytes.size() - 1));
                return;
            }
            insideRecord_ = false;
            completed_.emplace_back(recordStart_, closer);
            scan_ = closer + kRecordCloserBytes.size();
            continue;
        }
        const size_t at = body.find_first_of("R\x1E", scan_);
        if (at == std::string_view::npos) {
            scan_ = body.size();
            return;
        }
        const std::string_view rest = body.substr(at);
        if (rest.starts_with(kRecordOpenerBytes)) {
            insideRecord_ = true;
            recordStart_ = at + kRecordOpenerBytes.size();
            scan_ = recordStart_;
            continue;
        }
        if (rest.starts_with(kStopMarker)) {
            body_.resize(at);
            Decide(ReplyOutcome::Complete);
            return;
        }
        if (rest.starts_with(kPasswordErrorMarker)) {
            Decide(ReplyOutcome::PasswordRefused);
            return;
        }
        if (BeginsMarker(rest, kRecordOpenerBytes) || BeginsMarker(rest, kStopMarker) ||
            BeginsMarker(rest, kPasswordErrorMarker)) {
            scan_ = at;
            return;
        }
        scan_ = at + 1;
    }
}

// The success marker is looked for first, so data holding both markers succeeds. Only a tail that may
// hold the beginning of a marker is kept between receives.
void ReplyReader::ScanStatement() {
    const std::string_view body = body_;
    if (body.find(kSuccessMarker) != std::string_view::npos) {
        Decide(ReplyOutcome::Succeeded);
    } else if (body.find(kFailureMarker) != std::string_view::npos) {
        Decide(ReplyOutcome::Failed);
    } else if (body.size() > kStatementTail) {
        body_.erase(0, body.size() - kStatementTail);
    }
}

// The reply stops before it is decided: without a whole status line nothing usable came.
void ReplyReader::EndEarly() {
    if (stage_ == Stage::StatusLine)
        Decide(ReplyOutcome::BadStatus);
    else
        EndBody();
}

// The body ended (framing, the server closing, a zero byte) before the reply was decided.
void ReplyReader::EndBody() {
    Decide(kind_ == ReplyKind::Records ? ReplyOutcome::Cut : ReplyOutcome::Failed);
}

void ReplyReader::DropBefore(size_t offset) {
    body_.erase(0, offset);
    scan_ -= offset;
    if (insideRecord_) recordStart_ -= offset;
}

void ReplyReader::Decide(ReplyOutcome outcome) {
    if (outcome_ != ReplyOutcome::Pending) return;
    outcome_ = outcome;
    // The body is decoded next: room reserved or grown beyond it is given back first.
    if (body_.capacity() - body_.size() > body_.size() / 4) body_.shrink_to_fit();
}

}  // namespace kalmo
