// Any bytes as a reply: decoding must stay inside the reply and give the same records as a plain
// decoder built from the text operations alone (FindText, CopyRange, NextToken, TextToInt, TrimSpaces),
// and decoding the bytes record by record must give the same records as converting them whole first.
#include "protocol/reply_decoding.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace kalmo {
namespace {

// Aborts so the fuzzer keeps the input as a crash, printing which property failed.
void Check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "reply decoding broke: %s\n", what);
    std::abort();
}

// Reference splitter: each record is the text between an opener and the next closer after it. It
// stops at the first missing opener or closer.
std::vector<WideText> PlainRecordTexts(WideView reply) {
    std::vector<WideText> records;
    uint32_t position = 0;
    for (;;) {
        uint32_t body = position;
        if (FindText(reply, kRecordOpener, true, body) == kNotFound) break;
        uint32_t after = body;
        if (FindText(reply, kRecordCloser, true, after) == kNotFound) break;
        // FindText leaves after just past the closer, so this is where the closer starts.
        const uint32_t closer = after - static_cast<uint32_t>(kRecordCloser.size());
        WideText record;
        // The record is sized to leave out the single unit just before the closer. Body 10 and
        // closer 15 give four units; with fewer than two units between them, the record stays
        // empty.
        if (closer - body >= 2) {
            record.resize(closer - body - 1);
            CopyRange(&record, reply, body, closer - 2);
        }
        records.push_back(record);
        // The search resumes past the closer, so plain records never overlap.
        position = after;
    }
    return records;
}

// A missing field counts as zero.
int32_t Number(const TextResult& field) {
    return field ? TextToInt(WideView(*field)) : 0;
}
uint8_t Byte(const TextResult& field) {
    // Only the low eight bits of the number are kept, as the record fields are bytes.
    return static_cast<uint8_t>(Number(field));
}

struct PlainFields {
    WideView record;
    uint32_t position = 0;
    TextResult Next() { return NextToken(record, kFieldSeparator, position); }
};

AppRecord PlainApp(WideView record) {
    PlainFields fields{record};
    AppRecord app;
    app.id = Number(fields.Next());
    // A missing text field becomes empty text, here and in the issue fields below.
    app.name = fields.Next().value_or(WideText());
    return app;
}

IssueRecord PlainIssue(WideView record) {
    PlainFields fields{record};
    IssueRecord issue;
    issue.id = Number(fields.Next());
    issue.appId = Number(fields.Next());
    issue.appName = fields.Next().value_or(WideText());
    issue.type = Byte(fields.Next());
    issue.state = Byte(fields.Next());
    issue.title = fields.Next().value_or(WideText());
    issue.description = fields.Next().value_or(WideText());
    issue.info = fields.Next().value_or(WideText());
    issue.email = fields.Next().value_or(WideText());
    issue.tags = fields.Next().value_or(WideText());
    const TextResult stampText = fields.Next();
    // The stamp is split by its own separators: year and month end at '-', day at a space, hour
    // and minute at ':', and second is read with separator 0. For example, 2024-03-09 07:05:00
    // gives 2024, 3, 9, 7, 5, 0.
    const TextArg stamp = stampText ? TextArg(WideView(*stampText)) : std::nullopt;
    uint32_t at = 0;
    issue.year = Number(NextToken(stamp, u'-', at));
    issue.month = Byte(NextToken(stamp, u'-', at));
    issue.day = Byte(NextToken(stamp, u' ', at));
    const TextResult hour = NextToken(stamp, u':', at);
    // The hour is trimmed, so extra spaces after the day do not spoil it.
    issue.hour = Byte(hour ? TrimSpaces(WideView(*hour)) : std::nullopt);
    issue.minute = Byte(NextToken(stamp, u':', at));
    issue.second = Byte(NextToken(stamp, 0, at));
    return issue;
}

bool SameIssue(const IssueRecord& a, const IssueRecord& b) {
    return a.id == b.id && a.appId == b.appId && a.appName == b.appName && a.type == b.type &&
           a.state == b.state && a.title == b.title && a.description == b.description && a.info == b.info &&
           a.email == b.email && a.tags == b.tags && a.day == b.day && a.month == b.month &&
           a.year == b.year && a.hour == b.hour && a.minute == b.minute && a.second == b.second;
}

size_t CountOpeners(WideView reply) {
    size_t count = 0;
    // The search restarts one unit after each match, so overlapping openers are all counted; this
    // bounds how many records any decoder may find.
    for (size_t at = reply.find(kRecordOpener); at != WideView::npos; at = reply.find(kRecordOpener, at + 1))
        ++count;
    return count;
}

}  // namespace
}  // namespace kalmo

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kalmo;
    const WideText replyText = Utf8ToWide(std::string_view(reinterpret_cast<const char*>(data), size));
    const WideView reply = replyText;

    RecordStore store;
    // The same reply is decoded both as applications and as issues, so each list must hold one
    // entry per record text.
    ReplaceApps(store, reply);
    ReplaceIssues(store, reply);

    const std::vector<WideView> records = CollectRecordTexts(reply);
    Check(records.size() <= CountOpeners(reply), "more records than openers");
    const char16_t* previousEnd = reply.data();
    for (WideView record : records) {
        // Records must come in order, must not overlap, must end inside the reply and must stop
        // before their closer.
        Check(record.data() >= previousEnd, "record before the end of the previous one");
        Check(record.data() + record.size() <= reply.data() + reply.size(),
              "record past the end of the reply");
        Check(record.find(kRecordCloser) == WideView::npos, "record holding its closer");
        previousEnd = record.data() + record.size();
    }

    const std::vector<WideText> plain = PlainRecordTexts(reply);
    Check(plain.size() == records.size(), "record count differs from the plain decoder");
    // Every record must land in both lists, even a record whose fields are empty or missing.
    Check(store.apps.size() == records.size() && store.issues.size() == records.size(),
          "a list does not hold every record");
    for (size_t i = 0; i < records.size(); ++i) {
        Check(records[i] == plain[i], "record text differs from the plain decoder");
        const AppRecord app = PlainApp(plain[i]);
        Check(store.apps[i].id == app.id && store.apps[i].name == app.name, "application differs");
        Check(SameIssue(store.issues[i], PlainIssue(plain[i])), "issue differs");
    }

    // Decoding the bytes record by record gives exactly the records of the converted whole text.
    RecordStore fromBytes;
    // The raw bytes go to the UTF-8 decoders. Their results must match the converted-text results
    // exactly, invalid sequences included.
    ReplaceAppsFromUtf8(fromBytes, std::string_view(reinterpret_cast<const char*>(data), size));
    ReplaceIssuesFromUtf8(fromBytes, std::string_view(reinterpret_cast<const char*>(data), size));
    Check(fromBytes.apps.size() == store.apps.size() && fromBytes.issues.size() == store.issues.size(),
          "record count differs when decoding from bytes");
    for (size_t i = 0; i < store.apps.size(); ++i) {
        Check(fromBytes.apps[i].id == store.apps[i].id && fromBytes.apps[i].name == store.apps[i].name,
              "application differs when decoding from bytes");
        Check(SameIssue(fromBytes.issues[i], store.issues[i]), "issue differs when decoding from bytes");
    }
    return 0;
}
