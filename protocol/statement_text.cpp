#include "protocol/statement_text.h"

namespace kalmo {

namespace {

// One left-to-right walk; no escape inserted here is looked at again, which is what replacing the
// characters one after the other, backslash first, gives.
WideText Escape(WideView text, WideView backslash) {
    WideText out;
    out.reserve(text.size() + text.size() / 8);
    for (char16_t unit : text) {
        switch (unit) {
            case u'\\':
                out += backslash;
                break;
            case u'\'':
                out += u"\\'";
                break;
            case u'\n':
                out += u"\\n";
                break;
            case u'\r':
                out += u"\\r";
                break;
            case u'\t':
                out += u"\\t";
                break;
            case u'"':
                out += u"\\\"";
                break;
            default:
                out += unit;
                break;
        }
    }
    return out;
}

}  // namespace

WideText EscapeSqlText(WideView text) {
    return Escape(text, u"\\\\");
}

WideText EscapeLikePattern(WideView text) {
    return Escape(text, u"\\\\\\\\");
}

}  // namespace kalmo
