#include "protocol/reply_decoding.h"

#include <bit>
#include <cstring>

namespace kalmo {

namespace {

// Index of the first unit equal to unit at or after from, or npos. Compares four units per step.
size_t FindUnit(WideView text, char16_t unit, size_t from) {
    const char16_t* data = text.data();
    const size_t size = text.size();
    size_t i = from;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr uint64_t kOnes = 0x0001000100010001ull;
        constexpr uint64_t kHighs = 0x8000800080008000ull;
        const uint64_t pattern = kOnes * unit;
        for (; i + 4 <= size; i += 4) {
            uint64_t word;
            std::memcpy(&word, data + i, sizeof word);
            const uint64_t x = word ^ pattern;
            // The lowest lane that is zero sets its high bit; lanes below it cannot borrow.
            const uint64_t zeros = (x - kOnes) & ~x & kHighs;
            if (zeros != 0) return i + std::countr_zero(zeros) / 16;
        }
    }
    for (; i < size; ++i)
        if (data[i] == unit) return i;
    return WideView::npos;
}

// Index of the first occurrence of marker at or after from, or npos.
size_t FindMarker(WideView text, WideView marker, size_t from) {
    while (from + marker.size() <= text.size()) {
        const size_t at = FindUnit(text, marker[0], from);
        if (at == WideView::npos || at + marker.size() > text.size()) return WideView::npos;
        if (text.compare(at, marker.size(), marker) == 0) return at;
        from = at + 1;
    }
    return WideView::npos;
}

// Cuts a text into fields one after the other as NextToken does, handing out views instead of copies.
struct FieldCutter {
    WideView text;
    size_t position = 0;

    // Up to the next delimiter or the end; none once the position is at or past the end.
    TextArg Next(char16_t delimiter) {
        if (position >= text.size()) return std::nullopt;
        size_t end = FindUnit(text, delimiter, position);
        if (end == WideView::npos) end = text.size();
        const WideView field = text.substr(position, end - position);
        position = end + 1;
        return field;
    }

    // Everything from the position on, as a zero delimiter takes it.
    TextArg Rest() {
        if (position >= text.size()) return std::nullopt;
        const WideView field = text.substr(position);
        position = text.size() + 1;
        return field;
    }
};

WideText ToText(TextArg field) {
    return WideText(field.value_or(WideView{}));
}

// Blanks (U+0020 only) off both ends, as TrimSpaces does.
TextArg TrimBlanks(TextArg field) {
    if (!field) return std::nullopt;
    const size_t first = field->find_first_not_of(u' ');
    if (first == WideView::npos) return WideView{};
    return field->substr(first, field->find_last_not_of(u' ') - first + 1);
}

// An 8-bit field keeps the low 8 bits of the number read.
uint8_t ToByte(TextArg field) {
    return static_cast<uint8_t>(TextToInt(field));
}

// The bytes between the next "REC:" at or after position and its "RECorDEnD"; position moves past the
// closer. The markers are ASCII and a UTF-8 sequence never takes an ASCII byte, so these are the bytes of
// the record that ExtractRecordText finds in the converted text, with the unit before the closer.
std::optional<std::string_view> NextRecordBytes(std::string_view reply, size_t& position) {
    const size_t opener = reply.find(kRecordOpenerBytes, position);
    if (opener == std::string_view::npos) return std::nullopt;
    const size_t body = opener + kRecordOpenerBytes.size();
    const size_t closer = reply.find(kRecordCloserBytes, body);
    if (closer == std::string_view::npos) return std::nullopt;
    position = closer + kRecordCloserBytes.size();
    return reply.substr(body, closer - body);
}

// The record text of a record's bytes: converted, then its last unit (the RS after the last field) dropped.
WideText RecordTextFromUtf8(std::string_view bytes) {
    WideText text = Utf8ToWide(bytes);
    if (text.size() > 1)
        text.pop_back();
    else
        text.clear();
    return text;
}

// The reply text ends at its first zero byte, as Utf8ToWide reads it.
std::string_view UpToZero(std::string_view reply) {
    return reply.substr(0, reply.find('\0'));
}

}  // namespace

std::optional<WideView> ExtractRecordText(WideView reply, uint32_t& position) {
    if (position >= reply.size()) return std::nullopt;
    const size_t opener = FindMarker(reply, kRecordOpener, position);
    if (opener == WideView::npos) return std::nullopt;
    const size_t body = opener + kRecordOpener.size();
    const size_t closer = FindMarker(reply, kRecordCloser, body);
    if (closer == WideView::npos) return std::nullopt;
    position = static_cast<uint32_t>(closer + kRecordCloser.size());
    // The unit just before the closer (the RS after the last field) is dropped unread.
    return reply.substr(body, closer - body > 1 ? closer - body - 1 : 0);
}

std::vector<WideView> CollectRecordTexts(WideView reply) {
    std::vector<WideView> records;
    records.reserve(100);
    uint32_t position = 0;
    while (const auto record = ExtractRecordText(reply, position)) records.push_back(*record);
    return records;
}

AppRecord ParseAppRecord(WideView record) {
    FieldCutter fields{record};
    AppRecord app;
    app.id = TextToInt(fields.Next(kFieldSeparator));
    app.name = ToText(fields.Next(kFieldSeparator));
    return app;
}

IssueRecord ParseIssueRecord(WideView record) {
    FieldCutter fields{record};
    IssueRecord issue;
    issue.id = TextToInt(fields.Next(kFieldSeparator));
    issue.appId = TextToInt(fields.Next(kFieldSeparator));
    issue.appName = ToText(fields.Next(kFieldSeparator));
    issue.type = ToByte(fields.Next(kFieldSeparator));
    issue.state = ToByte(fields.Next(kFieldSeparator));
    issue.title = ToText(fields.Next(kFieldSeparator));
    issue.description = ToText(fields.Next(kFieldSeparator));
    issue.info = ToText(fields.Next(kFieldSeparator));
    issue.email = ToText(fields.Next(kFieldSeparator));
    issue.tags = ToText(fields.Next(kFieldSeparator));

    // year-month-day hour:minute:second; a part that is missing or not a number reads 0.
    FieldCutter stamp{fields.Next(kFieldSeparator).value_or(WideView{})};
    issue.year = TextToInt(stamp.Next(u'-'));
    issue.month = ToByte(stamp.Next(u'-'));
    issue.day = ToByte(stamp.Next(u' '));
    issue.hour = ToByte(TrimBlanks(stamp.Next(u':')));
    issue.minute = ToByte(stamp.Next(u':'));
    issue.second = ToByte(stamp.Rest());
    return issue;
}

void ReplaceApps(RecordStore& store, WideView reply) {
    store.apps.clear();
    uint32_t position = 0;
    while (const auto record = ExtractRecordText(reply, position))
        store.apps.push_back(ParseAppRecord(*record));
}

void ReplaceIssues(RecordStore& store, WideView reply) {
    // Records are large: counting the closers first spares the list its regrowth copies.
    size_t closers = 0;
    for (size_t at = FindMarker(reply, kRecordCloser, 0); at != WideView::npos;
         at = FindMarker(reply, kRecordCloser, at + kRecordCloser.size()))
        ++closers;
    store.issues.clear();
    store.issues.reserve(closers);
    uint32_t position = 0;
    while (const auto record = ExtractRecordText(reply, position))
        store.issues.push_back(ParseIssueRecord(*record));
}

AppRecord ParseAppRecordFromUtf8(std::string_view recordBytes) {
    return ParseAppRecord(RecordTextFromUtf8(recordBytes));
}

IssueRecord ParseIssueRecordFromUtf8(std::string_view recordBytes) {
    return ParseIssueRecord(RecordTextFromUtf8(recordBytes));
}

void ReplaceAppsFromUtf8(RecordStore& store, std::string_view reply) {
    reply = UpToZero(reply);
    store.apps.clear();
    size_t position = 0;
    while (const auto record = NextRecordBytes(reply, position))
        store.apps.push_back(ParseAppRecord(RecordTextFromUtf8(*record)));
}

void ReplaceIssuesFromUtf8(RecordStore& store, std::string_view reply) {
    reply = UpToZero(reply);
    size_t closers = 0;
    for (size_t at = reply.find(kRecordCloserBytes); at != std::string_view::npos;
         at = reply.find(kRecordCloserBytes, at + kRecordCloserBytes.size()))
        ++closers;
    store.issues.clear();
    store.issues.reserve(closers);
    size_t position = 0;
    while (const auto record = NextRecordBytes(reply, position))
        store.issues.push_back(ParseIssueRecord(RecordTextFromUtf8(*record)));
}

}  // namespace kalmo
