// Reading one reply of the tracker server from its bytes as they arrive: the status line, the header
// fields that frame the body (Content-Length, chunked transfer coding, or the server closing), and the
// markers in the body. No assumption is made about where one receive ends and the next begins.
#pragma once

#include "protocol/reply_decoding.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kalmo {

enum class ReplyKind : uint8_t {
    Records,    // retapps.php, reqresponce.php: records up to the stop marker
    Statement,  // execq.php: the success or the failure marker
};

enum class ReplyOutcome : uint8_t {
    Pending,          // more bytes are needed
    BadStatus,        // the status line is not "HTTP/1.1 200 OK", or no whole status line came
    PasswordRefused,  // records: the password-error marker outside a record
    Complete,         // records: the stop marker outside a record
    Cut,              // records: the body ended before the stop marker
    Succeeded,        // statement: the success marker
    Failed,           // statement: the failure marker, or the body ended without a marker
};

class ReplyReader {
public:
    explicit ReplyReader(ReplyKind kind) : kind_(kind) {}

    // Takes the next bytes of the reply. Once the outcome is no longer Pending, further bytes are ignored.
    ReplyOutcome Feed(std::string_view bytes);
    // The connection closed, broke or went silent: a pending reply is decided with what came.
    ReplyOutcome End();

    ReplyOutcome outcome() const { return outcome_; }
    // Records replies: the body without its transfer coding, up to its first zero byte and up to the
    // stop marker. This is the reply text whose records are decoded.
    std::string_view body() const { return body_; }

    // Records replies: hands the bytes of each record completed since the last call (between "REC:" and
    // "RECorDEnD") to take, in order, then lets go of the body up to the end of the last of them, so that
    // a reply can be decoded while it arrives without being held whole.
    template <typename Take>
    void TakeRecords(Take&& take) {
        if (completed_.empty()) return;
        for (const auto& [first, last] : completed_)
            take(std::string_view(body_).substr(first, last - first));
        DropBefore(completed_.back().second + kRecordCloserBytes.size());
        completed_.clear();
    }

private:
    enum class Stage : uint8_t { StatusLine, Headers, Body };
    enum class Framing : uint8_t { UntilClose, Length, Chunked };
    enum class ChunkStage : uint8_t { SizeLine, Data, DataEnd, Trailers };

    bool GatherLine(std::string_view& bytes);
    void TakeStatusLine();
    void TakeHeaderLine();
    void TakeFramedBytes(std::string_view& bytes);
    void TakeChunkLine();
    void TakeBodyBytes(std::string_view bytes);
    void ScanRecords();
    void ScanStatement();
    void EndEarly();
    void EndBody();
    void Decide(ReplyOutcome outcome);
    void DropBefore(size_t offset);

    ReplyKind kind_;
    ReplyOutcome outcome_ = ReplyOutcome::Pending;
    Stage stage_ = Stage::StatusLine;
    Framing framing_ = Framing::UntilClose;
    ChunkStage chunkStage_ = ChunkStage::SizeLine;
    // The line being gathered (status line, header line, chunk size line) and whether it is whole.
    std::string line_;
    bool lineComplete_ = false;
    bool chunked_ = false;
    bool lengthKnown_ = false;
    bool lengthBroken_ = false;
    uint64_t length_ = 0;
    // Bytes left in the body (Content-Length) or in the current chunk.
    uint64_t remaining_ = 0;

    // Records: the whole body so far. Statement: only its tail, as long as a marker split there needs.
    std::string body_;
    // Where the marker scan goes on; everything before it has been looked at once.
    size_t scan_ = 0;
    // Between a "REC:" and its "RECorDEnD": markers there are record text.
    bool insideRecord_ = false;
    size_t recordStart_ = 0;
    // Records completed and not yet taken: the offsets of their first byte and of their closer.
    std::vector<std::pair<size_t, size_t>> completed_;
};

}  // namespace kalmo
