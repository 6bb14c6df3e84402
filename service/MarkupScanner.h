#pragma once
// A linear pass over XML text, fed in pieces as it arrives, that counts what
// makes XML readers slow beyond linear time: the attributes of one start tag
// (readers look for duplicates among them), all attributes of the text (the
// SOAP engine keeps every attribute name it has seen in one list and walks
// it for each element), namespace declarations (each is looked up among the
// ones before it), and ids and references (resolved against each other). A
// reader fed only text within the limits stays fast.
//
// It follows XML's lexical states: start tags (a quote opens a value only
// after '='), end tags, comments (ended by "-->" only), processing
// instructions (by "?>" only), CDATA sections (by "]]>" only), references,
// and the document type declaration with its internal subset, its quoted
// literals, comments and processing instructions. Text counts for nothing.
//
// Two readers see the same markup: the Qt stream reader (tables) and the
// SOAP engine (replies), which is lenient where XML is strict: it skips
// blanks after '<', takes a name without '=' for an attribute, reads an
// unquoted value, ends a comment at the first '>' after the first "--" and
// a processing instruction at the first '>' after the first '?', counts the
// '<' and '>' of a document type declaration without regard to its quotes,
// and swallows up to seven characters after '&'. Where the markup leaves
// such room, the scanner cannot tell what a reader will make of the rest:
// it stops there and counts the text as past the limits, so no reader is
// ever fed markup the scanner did not count. Well-formed XML never has
// these. The document type declaration counts as one element whose
// attributes are its tokens, declarations, comments and processing
// instructions: a reader works through it before anything after it.
//
// Once the root element's end tag is read the scanner is done: what comes
// after (an attachment, say) is no markup a reader looks at. Characters are
// taken by code, so bytes (UTF-8, Latin-1, GBK) and UTF-16 both work.
#include <cstddef>

namespace fx {

class MarkupScanner {
public:
    struct Limits {
        int attributesPerElement;
        int namespaceDeclarations;
        int ids;
        int references;
        int attributes; // in the whole text
    };

    explicit MarkupScanner(const Limits& limits) : limits_(limits) {}

    // False once a limit was passed or the markup left room for more than
    // one reading (and from then on).
    bool feed(const char* text, std::size_t count);
    bool feed(const char16_t* text, std::size_t count);

    bool failed() const { return state_ == State::Failed; }
    // The failure was markup readers could read differently, not a count.
    bool unclear() const { return failed() && unclear_; }
    // A document type declaration was begun.
    bool sawDoctype() const { return sawDoctype_; }
    // The root element's end tag was read: the rest is no concern.
    bool done() const { return state_ == State::Done; }
    // Characters taken so far, the one that failed included.
    std::size_t consumed() const { return consumed_; }

private:
    enum class State {
        Text,
        Reference,
        Open,
        Bang,
        Keyword,
        Comment,
        Pi,
        CData,
        TagName,
        TagSpace,
        AttributeName,
        AfterName,
        AfterEquals,
        Value,
        AfterValue,
        EndTag,
        Doctype,
        DoctypeLiteral,
        DoctypeOpen,
        DoctypeBang,
        Done,
        Failed,
    };

    template <class Char> bool feedText(const Char* text, std::size_t count);
    void step(unsigned c);
    void enter(State next);
    void expect(const char* keyword, State then);
    void reference(State then);
    void fail(bool unclear);
    void endTag(unsigned c);
    void addNameChar(unsigned c);
    bool localNameIs(const char* word) const;
    void countAttribute();
    void countToken();
    bool countOne(int& counter, int limit);

    Limits limits_;
    State state_ = State::Text;
    State after_ = State::Text; // where a reference or keyword returns
    const char* keyword_ = nullptr;
    unsigned quote_ = 0;
    int referenceLength_ = 0;
    bool dash_ = false;    // the last character of a comment was '-'
    int brackets_ = 0;     // ']' just before, in a CDATA section
    int declarations_ = 0; // open '<' of a document type declaration, 0 outside
    bool inToken_ = false; // within a token of the document type declaration
    int depth_ = 0;        // open elements
    bool sawRoot_ = false; // a start tag was read
    bool sawDoctype_ = false;
    bool unclear_ = false;
    char head_[6] = {};  // the first characters of an attribute name
    char local_[4] = {}; // ... and of its part after the last ':'
    std::size_t nameLength_ = 0;
    std::size_t localLength_ = 0;
    std::size_t consumed_ = 0;
    int attributes_ = 0; // of the open start tag or document type declaration
    int allAttributes_ = 0;
    int namespaces_ = 0;
    int ids_ = 0;
    int references_ = 0;
};

} // namespace fx
