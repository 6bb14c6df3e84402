#pragma once
// A linear pass over XML text, fed in pieces as it arrives, that counts what
// makes XML readers slow beyond linear time: the attributes of one start tag
// (readers look for duplicates among them), namespace declarations (each is
// looked up among the ones before it), and ids and references (resolved
// against each other). A reader fed only text within the limits stays fast.
//
// Markup only, no validation: comments, processing instructions and the
// like are passed over up to their first '>'; text between tags counts for
// nothing. Characters are taken by code, so bytes and UTF-16 both work.
#include <cstddef>

namespace fx {

class MarkupScanner {
public:
    struct Limits {
        int attributesPerElement;
        int namespaceDeclarations;
        int ids;
        int references;
    };

    explicit MarkupScanner(const Limits& limits) : limits_(limits) {}

    // False once any limit was passed (and from then on).
    template <class Char> bool feed(const Char* text, std::size_t count) {
        for (std::size_t i = 0; i < count && !exceeded_; ++i)
            step(static_cast<unsigned>(text[i]));
        return !exceeded_;
    }
    bool exceeded() const { return exceeded_; }

private:
    enum class State { Text, TagStart, Tag, Value, Other };

    void step(unsigned c) {
        switch (state_) {
        case State::Text:
            if (c == '<')
                state_ = State::TagStart;
            break;
        case State::TagStart:
            if (c == '!' || c == '?') {
                state_ = State::Other;
                break;
            }
            state_ = State::Tag;
            attributes_ = 0;
            nameLength_ = 0;
            step(c);
            break;
        case State::Tag:
            if (c == '>') {
                state_ = State::Text;
            } else if (c == '"' || c == '\'') {
                quote_ = c;
                state_ = State::Value;
            } else if (c == '=') {
                countAttribute();
                nameLength_ = 0;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/') {
                ended_ = true;
            } else {
                if (ended_)
                    nameLength_ = 0;
                ended_ = false;
                if (nameLength_ < sizeof name_)
                    name_[nameLength_] = c < 128 ? char(c) : '?';
                ++nameLength_;
            }
            break;
        case State::Value:
            if (c == quote_)
                state_ = State::Tag;
            break;
        case State::Other:
            if (c == '>')
                state_ = State::Text;
            break;
        }
    }

    bool nameIs(std::size_t from, const char* word) const {
        std::size_t i = 0;
        for (; word[i]; ++i)
            if (from + i >= nameLength_ || from + i >= sizeof name_ || name_[from + i] != word[i])
                return false;
        return from + i == nameLength_;
    }

    void countAttribute() {
        ended_ = false;
        if (++attributes_ > limits_.attributesPerElement)
            exceeded_ = true;
        const bool fits = nameLength_ <= sizeof name_;
        std::size_t local = 0;
        for (std::size_t i = 0; fits && i < nameLength_; ++i)
            if (name_[i] == ':')
                local = i + 1;
        if (fits && nameLength_ >= 5 && name_[0] == 'x' && name_[1] == 'm' && name_[2] == 'l' &&
            name_[3] == 'n' && name_[4] == 's' && (nameLength_ == 5 || name_[5] == ':')) {
            if (++namespaces_ > limits_.namespaceDeclarations)
                exceeded_ = true;
        } else if (fits && nameIs(local, "id")) {
            if (++ids_ > limits_.ids)
                exceeded_ = true;
        } else if (fits && (nameIs(local, "href") || nameIs(local, "ref"))) {
            if (++references_ > limits_.references)
                exceeded_ = true;
        }
    }

    Limits limits_;
    State state_ = State::Text;
    unsigned quote_ = 0;
    char name_[16] = {};
    std::size_t nameLength_ = 0;
    bool ended_ = false;
    bool exceeded_ = false;
    int attributes_ = 0;
    int namespaces_ = 0;
    int ids_ = 0;
    int references_ = 0;
};

} // namespace fx
